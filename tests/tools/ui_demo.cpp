// A small window application on the window runner, driven by its arguments: the runner's
// window tests start it, and it serves to measure what an idle window costs.
//
//   velka_ui_demo [--title T] [--size WxH] [--fullscreen] [--undecorated] [--clear RRGGBB]
//                 [--rect X,Y,W,H,RRGGBB] [--opaque-texture X,Y,W,H] [--texture X,Y,W,H]
//                 [--face FILE]... [--text T]
//                 [--text-size N] [--zoom Z] [--repaint MS] [--screenshot FILE.png]
//                 [--log FILE] [--close-from-thread] [--hide-until-signal] [--button]
//                 [--text-field T] [--popup]
//
// The rectangle, the opaque texture and the texture are drawn in this order, each over the
// one before. Geometry is in logical units. --repaint 0 asks for frames continuously, MS > 0 for a
// frame MS after each one; without it the window paints on input only. The log file gets
// one line per event: "focused true", "minimized true", "key Escape down", "click X Y"
// (logical units), "button" (its ImGui button at (50, 30) to (150, 70) was clicked),
// "button hovered true|false" (the pointer came onto it or left it), "hidden",
// "screenshot WxH", "exit frames=N seconds=S cpu_seconds=C". --text-field shows the launcher's
// text field in its theme at (20, 20), 320 wide, empty and focused from the second frame; the
// third frame types T into it, which leaves the caret on, after the text. --popup keeps an
// empty pop-up open over the logical rectangle (100, 50) to (220, 130), in the theme.
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ui/runner.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace {

using velka::RgbaImage;
using namespace velka::ui;

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
};

struct DemoOptions {
  WindowOptions window{.title = "Velka UI demo", .width = 640, .height = 360, .icon = {}};
  std::array<float, 4> clear{0, 0, 0, 1};
  std::optional<Rect> rect;
  ImU32 rect_color = IM_COL32_WHITE;
  std::optional<Rect> opaque_texture_rect;
  std::optional<Rect> texture_rect;
  std::vector<std::string> face_files;
  std::string text;
  std::optional<std::string> text_field;
  float text_size = 32;
  float zoom = 1;
  std::optional<int> repaint_ms;
  std::string screenshot_file;
  std::string log_file;
  bool close_from_thread = false;
  bool hide_until_signal = false;
  bool button = false;
  bool popup = false;
};

std::optional<float> parse_number(std::string_view text) {
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == separator) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

std::optional<std::array<std::uint8_t, 3>> parse_rgb(const std::string& hex) {
  if (hex.size() != 6) return std::nullopt;
  std::array<std::uint8_t, 3> rgb{};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto [end, error] = std::from_chars(hex.data() + i * 2, hex.data() + i * 2 + 2, rgb[i], 16);
    if (error != std::errc() || end != hex.data() + i * 2 + 2) return std::nullopt;
  }
  return rgb;
}

std::optional<Rect> parse_rect(const std::vector<std::string>& parts) {
  if (parts.size() < 4) return std::nullopt;
  const auto x = parse_number(parts[0]), y = parse_number(parts[1]);
  const auto width = parse_number(parts[2]), height = parse_number(parts[3]);
  if (!x || !y || !width || !height) return std::nullopt;
  return Rect{*x, *y, *width, *height};
}

bool parse_size(const std::string& text, WindowOptions& window) {
  const auto parts = split(text, 'x');
  if (parts.size() != 2) return false;
  const auto width = parse_number(parts[0]), height = parse_number(parts[1]);
  if (!width || !height) return false;
  window.width = static_cast<int>(*width);
  window.height = static_cast<int>(*height);
  return true;
}

bool parse_clear(const std::string& text, DemoOptions& options) {
  const auto rgb = parse_rgb(text);
  if (!rgb) return false;
  for (std::size_t i = 0; i < 3; ++i) options.clear[i] = static_cast<float>((*rgb)[i]) / 255.f;
  return true;
}

bool parse_colored_rect(const std::string& text, DemoOptions& options) {
  const auto parts = split(text, ',');
  const auto rect = parse_rect(parts);
  const auto rgb = parts.size() == 5 ? parse_rgb(parts[4]) : std::nullopt;
  if (!rect || !rgb) return false;
  options.rect = rect;
  options.rect_color = IM_COL32((*rgb)[0], (*rgb)[1], (*rgb)[2], 255);
  return true;
}

bool read_number(const std::string& text, float& target) {
  const auto value = parse_number(text);
  if (value) target = *value;
  return value.has_value();
}

bool read_rect(const std::string& text, std::optional<Rect>& target) {
  target = parse_rect(split(text, ','));
  return target.has_value();
}

bool read_milliseconds(const std::string& text, std::optional<int>& target) {
  float milliseconds = 0;
  if (!read_number(text, milliseconds)) return false;
  target = static_cast<int>(milliseconds);
  return true;
}

bool parse_value(const std::string& name, const std::string& value, DemoOptions& options) {
  if (name == "--size") return parse_size(value, options.window);
  if (name == "--clear") return parse_clear(value, options);
  if (name == "--rect") return parse_colored_rect(value, options);
  if (name == "--text-size") return read_number(value, options.text_size);
  if (name == "--zoom") return read_number(value, options.zoom);
  if (name == "--repaint") return read_milliseconds(value, options.repaint_ms);
  if (name == "--texture") return read_rect(value, options.texture_rect);
  if (name == "--opaque-texture") return read_rect(value, options.opaque_texture_rect);
  if (name == "--title") options.window.title = value;
  else if (name == "--face") options.face_files.push_back(value);
  else if (name == "--text") options.text = value;
  else if (name == "--text-field") options.text_field = value;
  else if (name == "--screenshot") options.screenshot_file = value;
  else if (name == "--log") options.log_file = value;
  else return false;
  return true;
}

std::optional<DemoOptions> parse_arguments(int argc, char** argv) {
  DemoOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--fullscreen") options.window.fullscreen = true;
    else if (name == "--undecorated") options.window.decorated = false;
    else if (name == "--close-from-thread") options.close_from_thread = true;
    else if (name == "--hide-until-signal") options.hide_until_signal = true;
    else if (name == "--button") options.button = true;
    else if (name == "--popup") options.popup = true;
    else if (i + 1 >= argc || !parse_value(name, argv[++i], options)) return std::nullopt;
  }
  return options;
}

// One line per event, flushed at once: the tests read the file while the window runs.
class EventLog {
 public:
  explicit EventLog(const std::string& file) {
    if (!file.empty()) stream_.open(file, std::ios::app);
  }
  void write(const std::string& line) {
    if (stream_.is_open()) stream_ << line << std::endl;
  }

 private:
  std::ofstream stream_;
};

std::vector<unsigned char> read_file(const std::string& file) {
  std::ifstream stream(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), {}};
}

// Every face in one family, in the order given: the first sets the metrics.
FontDefinitions font_definitions(const std::vector<std::vector<unsigned char>>& faces) {
  FontDefinitions definitions;
  auto& family = definitions.families[FontFamily::proportional];
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const std::string name = "face" + std::to_string(i);
    definitions.faces.push_back({name, faces[i], {}});
    family.push_back(name);
  }
  return definitions;
}

// Four premultiplied pixels: red, green / blue, white at half coverage.
RgbaImage test_texture() {
  return {2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 128, 128, 128, 128}};
}

// Four opaque pixels: yellow, cyan / magenta, white.
RgbaImage opaque_test_texture() {
  return {2, 2, {255, 255, 0, 255, 0, 255, 255, 255, 255, 0, 255, 255, 255, 255, 255, 255}};
}

std::string key_name(ImGuiKey key) {
  switch (key) {
    case ImGuiKey_Escape: return "Escape";
    case ImGuiKey_Enter: return "Enter";
    case ImGuiKey_Space: return "Space";
    default: return std::to_string(key);
  }
}

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Waits for SIGUSR1 (blocked in every thread) and then shows and focuses the window.
class ShowOnSignal {
 public:
  explicit ShowOnSignal(Waker waker)
      : thread_([waker] {
          sigset_t signals;
          sigemptyset(&signals);
          sigaddset(&signals, SIGUSR1);
          int signal = 0;
          sigwait(&signals, &signal);
          waker.send(ViewportCommand::show);
          waker.send(ViewportCommand::focus);
        }) {}
  ~ShowOnSignal() {
    pthread_kill(thread_.native_handle(), SIGUSR1);
    thread_.join();
  }

 private:
  std::thread thread_;
};

class DemoApp final : public App {
 public:
  DemoApp(UiContext& ctx, const DemoOptions& options, FontDefinitions definitions)
      : options_(options), log_(options.log_file) {
    ctx.set_zoom(options.zoom);
    ctx.set_fonts(std::move(definitions));
    if (options.text_field || options.popup) apply_base_style(ctx);
    if (options.texture_rect) texture_ = ctx.load_texture(test_texture(), TextureFilter::nearest);
    if (options.opaque_texture_rect) {
      opaque_texture_ = ctx.load_texture(opaque_test_texture(), TextureFilter::nearest);
    }
    if (options.hide_until_signal) show_on_signal_.emplace(ctx.waker());
  }

  void update(UiContext& ctx) override {
    ++frames_;
    log_changes(ctx);
    draw(ctx);
    handle_screenshot(ctx);
    if (frames_ == 1 && options_.close_from_thread) start_closer(ctx.waker());
    if (options_.hide_until_signal && !hidden_ && ctx.focused() == true) {
      ctx.send(ViewportCommand::hide);
      hidden_ = true;
      log_.write("hidden");
    }
    ask_for_next_frame(ctx);
  }

  void on_exit() override {
    if (closer_.joinable()) closer_.join();
    show_on_signal_.reset();
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - started_;
    log_.write("exit frames=" + std::to_string(frames_) + " seconds=" +
               std::to_string(seconds.count()) + " cpu_seconds=" + std::to_string(cpu_seconds()));
  }

  std::array<float, 4> clear_color() const override { return options_.clear; }

 private:
  void log_changes(const UiContext& ctx) {
    if (ctx.focused() != focused_) {
      focused_ = ctx.focused();
      log_.write(std::string("focused ") + (focused_ == true ? "true" : "false"));
    }
    if (ctx.minimized() != minimized_) {
      minimized_ = ctx.minimized();
      log_.write(std::string("minimized ") + (minimized_ ? "true" : "false"));
    }
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
      const ImVec2 pointer = ImGui::GetIO().MousePos;
      log_.write("click " + std::to_string(std::lround(pointer.x)) + " " +
                 std::to_string(std::lround(pointer.y)));
    }
    for (const KeyEvent& key : ctx.key_events()) {
      log_.write("key " + key_name(key.key) + (key.pressed ? " down" : " up") +
                 (key.repeat ? " repeat" : ""));
    }
  }

  void draw(UiContext& ctx) {
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    if (const auto& r = options_.rect) {
      list.AddRectFilled(ImVec2(r->x, r->y), ImVec2(r->x + r->width, r->y + r->height),
                         options_.rect_color);
    }
    if (const auto& r = options_.opaque_texture_rect) {
      draw_opaque_texture(list, opaque_texture_, ImVec2(r->x, r->y),
                          ImVec2(r->x + r->width, r->y + r->height), ImVec2(0, 0), ImVec2(1, 1));
    }
    if (const auto& r = options_.texture_rect) {
      draw_texture(list, texture_, ImVec2(r->x, r->y), ImVec2(r->x + r->width, r->y + r->height));
    }
    if (options_.button) draw_button();
    if (options_.text_field) draw_text_field(ctx);
    if (options_.popup) draw_popup();
    if (!options_.text.empty()) {
      ImFont* font = ctx.font(FontFamily::proportional, options_.text_size);
      list.AddText(font, options_.text_size, ImVec2(16, 16), IM_COL32_WHITE,
                   options_.text.data(), options_.text.data() + options_.text.size());
    }
  }

  // An ImGui button over the logical rectangle (50, 30) to (150, 70).
  void draw_button() {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(200, 100));
    ImGui::Begin("demo", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
    ImGui::SetCursorPos(ImVec2(50, 30));
    if (ImGui::Button("Press", ImVec2(100, 40))) log_.write("button");
    if (ImGui::IsItemHovered() != button_hovered_) {
      button_hovered_ = !button_hovered_;
      log_.write(std::string("button hovered ") + (button_hovered_ ? "true" : "false"));
    }
    ImGui::End();
  }

  void draw_text_field(UiContext& ctx) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 100));
    ImGui::Begin("field", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
    ImGui::SetCursorPos(ImVec2(20, 20));
    if (frames_ == 1) ImGui::SetKeyboardFocusHere();
    if (frames_ == 3) ImGui::GetIO().AddInputCharactersUTF8(options_.text_field->c_str());
    text_field(ctx, field_text_, 320, "");
    ImGui::End();
  }

  static void draw_popup() {
    ImGui::OpenPopup("popup");
    ImGui::SetNextWindowPos(ImVec2(100, 50));
    ImGui::SetNextWindowSize(ImVec2(120, 80));
    if (ImGui::BeginPopup("popup")) ImGui::EndPopup();
  }

  // Sent on the third frame: the first asks for the font, the second draws with it.
  void handle_screenshot(UiContext& ctx) {
    if (options_.screenshot_file.empty()) return;
    if (frames_ == 3) ctx.send(ViewportCommand::screenshot);
    const auto shot = ctx.take_screenshot();
    if (!shot) return;
    (void)velka::write_png(*shot, options_.screenshot_file);
    log_.write("screenshot " + std::to_string(shot->width) + "x" + std::to_string(shot->height));
  }

  void start_closer(Waker waker) {
    closer_ = std::thread([waker] {
      // Long enough for the loop to be waiting for input when the command arrives.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      waker.send(ViewportCommand::close);
    });
  }

  void ask_for_next_frame(UiContext& ctx) {
    if (!options_.screenshot_file.empty() && frames_ < 3) ctx.request_repaint();
    if (!options_.repaint_ms) return;
    if (*options_.repaint_ms == 0) {
      ctx.request_repaint();
    } else {
      ctx.request_repaint_after(std::chrono::milliseconds(*options_.repaint_ms));
    }
  }

  const DemoOptions& options_;
  EventLog log_;
  Texture texture_;
  Texture opaque_texture_;
  std::optional<ShowOnSignal> show_on_signal_;
  std::thread closer_;
  std::string field_text_;
  std::uint64_t frames_ = 0;
  std::optional<bool> focused_;
  bool minimized_ = false;
  bool button_hovered_ = false;
  bool hidden_ = false;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace

int main(int argc, char** argv) {
  const auto options = parse_arguments(argc, argv);
  if (!options) {
    std::cerr << "usage: see the comment at the top of tests/tools/ui_demo.cpp\n";
    return 2;
  }
  // Blocked before SDL starts any thread, so only the waiting thread ever takes it.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  std::vector<std::vector<unsigned char>> faces;
  for (const auto& file : options->face_files) faces.push_back(read_file(file));
  const auto status = velka::ui::run_window(options->window, [&](UiContext& ctx) {
    return std::make_unique<DemoApp>(ctx, *options, font_definitions(faces));
  });
  if (!status) {
    std::cerr << "error " << status.error() << "\n";
    return 1;
  }
  return 0;
}
