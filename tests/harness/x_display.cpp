/*
 * Runs a private Xvfb server with openbox on it, and lets tests find, measure, close and click
 * windows and read the screen. The constructor learns the display number through a pipe that Xvfb
 * writes to, then starts openbox and waits until it really frames a window. Later queries go
 * either through wmctrl and xdotool, run with tool_environment, or through a fresh Xlib connection
 * opened for each call. Windows are looked up by exact title and optional owner pid, and each
 * wait_for_ method polls until its deadline. The destructor ends openbox before Xvfb.
 */
#include "harness/x_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "harness/unique_fd.h"

namespace velka::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Every wmctrl run gets no input and 5 seconds.
const RunOptions tool_run{.stdin_text = std::nullopt, .timeout = 5s};

// Xvfb writes its display number followed by a newline once it accepts connections; an
// end of file before that means it gave up.
std::optional<std::string> read_display_number(int fd, Clock::time_point deadline) {
  std::string text;
  while (text.find('\n') == std::string::npos) {
    // ceil turns a remaining 0.4 ms into 1 ms, so poll is not handed 0, which would return at once
    // while time is left.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left <= 0ms) return std::nullopt;
    pollfd poll_fd{fd, POLLIN, 0};
    const int ready = poll(&poll_fd, 1, static_cast<int>(left.count()));
    // A signal during poll retries with whatever time is left.
    if (ready < 0 && errno == EINTR) continue;
    // 0 means the deadline passed with nothing to read.
    if (ready <= 0) return std::nullopt;
    char buffer[64];
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    // 0 is end of file: Xvfb closed the pipe or ended before writing a whole line.
    if (count <= 0) return std::nullopt;
    text.append(buffer, static_cast<std::size_t>(count));
  }
  // Anything after the newline is dropped: "99\n" gives "99".
  return text.substr(0, text.find('\n'));
}

// One line of `wmctrl -l`: id, desktop, client machine, then the title after one space.
struct ListedWindow {
  unsigned long id = 0;
  // The owning process id, read from the column that wmctrl's -p adds.
  pid_t pid = 0;
  std::string title;
};

std::optional<ListedWindow> parse_window_line(const std::string& line) {
  std::istringstream fields(line);
  std::string id;
  std::string desktop;
  long pid = 0;
  std::string machine;
  // The fields are read in the order id, desktop, pid, machine; a line missing any of them gives
  // no window.
  if (!(fields >> id >> desktop >> pid >> machine)) return std::nullopt;
  // Base 16 accepts a 0x prefix; an id that is not hex makes stoul throw.
  ListedWindow window{std::stoul(id, nullptr, 16), static_cast<pid_t>(pid), ""};
  // Only the one space after the machine is taken, so a title keeps any further spaces, and a line
  // ending at the machine gives an empty title.
  if (fields.get() == ' ') std::getline(fields, window.title);
  return window;
}

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

// Xlib's default error handler ends the process; a window that vanished between two
// requests must only make the helper report nothing.
int ignore_x_error(Display* /*display*/, XErrorEvent* /*event*/) {
  return 0;
}

DisplayHandle open_display(const std::string& name) {
  // The handler is process-wide, so setting it again on each open keeps it in place.
  XSetErrorHandler(ignore_x_error);
  DisplayHandle display(XOpenDisplay(name.c_str()));
  if (!display) throw std::runtime_error("cannot open X display " + name);
  return display;
}

// Whether the window manager has put the window into a frame of its own.
bool framed(Display* display, Window window) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  // A window that cannot be queried counts as not framed.
  if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return false;
  // The list of children is not used but must still be freed.
  if (children != nullptr) XFree(children);
  // An unmanaged top-level window has the root as its parent; openbox moves a window it manages
  // into a frame window.
  return parent != root;
}

bool unmapped(Display* display, Window window) {
  XWindowAttributes attributes;
  // A window that cannot be queried does not count as unmapped, so it is not mapped again.
  return XGetWindowAttributes(display, window, &attributes) != 0 &&
         attributes.map_state == IsUnmapped;
}

int channel_shift(unsigned long mask) {
  // Counts the zero bits below the mask: 0xFF0000 gives 16. A zero mask gives 0, since ctz of zero
  // is undefined.
  return mask == 0 ? 0 : __builtin_ctzl(mask);
}

std::uint8_t channel(unsigned long pixel, unsigned long mask) {
  // With mask 0xFF0000, pixel 0x12AB34 gives 0x12.
  return static_cast<std::uint8_t>((pixel & mask) >> channel_shift(mask));
}

}  // namespace

XDisplay::XDisplay() {
  int fds[2];
  // -displayfd 3 tells Xvfb to write its number on descriptor 3; the write end is passed to
  // RunningProcess for that.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  UniqueFd read_end(fds[0]);
  UniqueFd write_end(fds[1]);
  // Xvfb's environment holds only HOME, set to this display's own temporary folder.
  const CleanEnvironment server_env = CleanEnvironment().set("HOME", home_.path().string());
  xvfb_ = std::make_unique<RunningProcess>(
      std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0",
                               std::to_string(width) + "x" + std::to_string(height) + "x24",
                               "-nolisten", "tcp", "-noreset"},
      server_env, write_end.get());
  // The parent's copy of the write end must close, or a dead Xvfb would never show end of file and
  // the read would wait the whole 60 s.
  write_end.reset();
  const auto number = read_display_number(read_end.get(), Clock::now() + 60s);
  // An empty number, a bare newline, fails just as no number does.
  if (!number || number->empty()) {
    throw std::runtime_error("Xvfb did not start: " + xvfb_->stderr_text());
  }
  // A number "99" gives ":99".
  name_ = ":" + *number;

  // name_ must already be set, since tool_environment gives openbox its DISPLAY from it;
  // --sm-disable keeps openbox from seeking a session manager.
  window_manager_ = std::make_unique<RunningProcess>(
      std::vector<std::string>{"openbox", "--sm-disable"}, tool_environment());
  wait_for_window_manager();
}

XDisplay::~XDisplay() {
  // Ended politely, so Xvfb removes its lock file and socket.
  for (auto* process : {window_manager_.get(), xvfb_.get()}) {
    // Both pointers are set here, because the destructor runs only for a fully built XDisplay;
    // each process gets up to 5 s to end.
    process->terminate();
    process->wait_for_exit(5s);
  }
}

CleanEnvironment XDisplay::tool_environment() const {
  // HOME is the private folder, so these tools read no settings from the real home folder.
  return CleanEnvironment().set("HOME", home_.path().string()).set("DISPLAY", name_);
}

// Openbox announces itself before it has finished starting, and a window that asks to be
// shown in between is never managed. A probe window that asks again until openbox frames it
// shows that every window from now on will be.
void XDisplay::wait_for_window_manager() {
  const auto deadline = Clock::now() + 60s;
  const auto display = open_display(name_);
  // A 1x1 window at the corner, never drawn on.
  const Window probe =
      XCreateSimpleWindow(display.get(), DefaultRootWindow(display.get()), 0, 0, 1, 1, 0, 0, 0);
  // Starts at the clock's epoch, so the first pass maps the window at once.
  auto asked_at = Clock::time_point{};
  while (!framed(display.get(), probe)) {
    // A 0 ms wait only looks whether openbox has ended; a status means it has.
    if (auto status = window_manager_->wait_for_exit(0ms)) {
      std::ostringstream reason;
      reason << "openbox ended (" << *status << "): " << window_manager_->stderr_text();
      throw std::runtime_error(reason.str());
    }
    if (Clock::now() >= deadline) {
      throw std::runtime_error("openbox did not manage a window within 60 s: " +
                               window_manager_->stderr_text());
    }
    // Asks again at most every 500 ms, and only while the window is still unmapped; once it is
    // mapped, the loop just waits for the frame.
    if (Clock::now() - asked_at >= 500ms && unmapped(display.get(), probe)) {
      XMapWindow(display.get(), probe);
      // XSync sends the request now and waits for the server, since nothing else flushes this
      // connection while the loop sleeps.
      XSync(display.get(), False);
      asked_at = Clock::now();
    }
    std::this_thread::sleep_for(20ms);
  }
  XDestroyWindow(display.get(), probe);
  XSync(display.get(), False);
}

CleanEnvironment& XDisplay::apply_to(CleanEnvironment& env) const {
  return env.set("DISPLAY", name_).set("LP_NUM_THREADS", "2");
}

std::optional<unsigned long> XDisplay::window_id(const std::string& title,
                                                 std::optional<pid_t> owner) const {
  // Each lookup runs wmctrl -lp afresh. The first matching line wins, so with no owner given, one
  // of several windows with the same title is picked by wmctrl's order.
  const auto listing = run_program({"wmctrl", "-lp"}, tool_environment(), tool_run);
  std::istringstream lines(listing.out);
  for (std::string line; std::getline(lines, line);) {
    const auto window = parse_window_line(line);
    // Lines that do not parse are skipped.
    if (window && window->title == title && (!owner || window->pid == *owner)) return window->id;
  }
  return std::nullopt;
}

bool XDisplay::wait_for_window(const std::string& title, std::chrono::milliseconds timeout,
                               std::optional<pid_t> owner) const {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Looked at before the deadline is checked, so a zero timeout still looks once.
    if (window_id(title, owner)) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
}

bool XDisplay::wait_for_window_gone(const std::string& title, std::chrono::milliseconds timeout,
                                    std::optional<pid_t> owner) const {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // A lookup that finds nothing counts as gone, even when wmctrl itself failed and printed no
    // list.
    if (!window_id(title, owner)) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
}

std::optional<WindowGeometry> XDisplay::window_geometry(const std::string& title,
                                                        std::optional<pid_t> owner) const {
  const auto id = window_id(title, owner);
  if (!id) return std::nullopt;
  const auto display = open_display(name_);
  XWindowAttributes attributes;
  // The window may close between the listing and this query; ignore_x_error keeps that from ending
  // the process, and a zero status gives no geometry.
  if (XGetWindowAttributes(display.get(), *id, &attributes) == 0) return std::nullopt;
  int x = 0;
  int y = 0;
  Window child = 0;
  // The window's own origin, translated to root coordinates, gives the client area's place on the
  // screen, inside openbox's frame.
  XTranslateCoordinates(display.get(), *id, attributes.root, 0, 0, &x, &y, &child);
  return WindowGeometry{x, y, attributes.width, attributes.height};
}

std::optional<WindowGeometry> XDisplay::wait_for_window_size(const std::string& title,
                                                             int client_width, int client_height,
                                                             std::chrono::milliseconds timeout,
                                                             std::optional<pid_t> owner) const {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const auto geometry = window_geometry(title, owner);
    if (geometry && geometry->width == client_width && geometry->height == client_height) {
      return geometry;
    }
    // At the deadline the last geometry is returned even with the wrong size, or nullopt when that
    // last lookup found no window.
    if (Clock::now() >= deadline) return geometry;
    std::this_thread::sleep_for(50ms);
  }
}

bool XDisplay::close_window_politely(const std::string& title, std::optional<pid_t> owner) const {
  const auto id = window_id(title, owner);
  if (!id) return false;
  std::ostringstream hex;
  // wmctrl -i takes the id as a number: 27262979 is written 0x1a00003.
  hex << "0x" << std::hex << *id;
  return run_program({"wmctrl", "-i", "-c", hex.str()}, tool_environment(), tool_run)
             .status.exit_code == 0;
}

ProcessResult XDisplay::xdotool(const std::vector<std::string>& arguments) const {
  std::vector<std::string> command = {"xdotool"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  // Unlike the wmctrl calls, this does not pass tool_run, so xdotool gets run_program's default
  // options.
  return run_program(command, tool_environment());
}

bool XDisplay::click_at(int x, int y) const {
  return xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"})
             .status.exit_code == 0;
}

RgbaImage XDisplay::screenshot() const {
  const auto display = open_display(name_);
  const Window root = DefaultRootWindow(display.get());
  XWindowAttributes attributes;
  // The root's size is the screen's, 1920 by 1080 as Xvfb was started; the status is not checked.
  XGetWindowAttributes(display.get(), root, &attributes);
  // ZPixmap with AllPlanes gives whole pixel values, which the colour masks then split.
  XImage* picture = XGetImage(display.get(), root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (picture == nullptr) throw std::runtime_error("XGetImage failed on " + name_);
  RgbaImage image;
  image.width = static_cast<std::uint32_t>(attributes.width);
  image.height = static_cast<std::uint32_t>(attributes.height);
  // Four bytes per pixel, row by row from the top: 1920 by 1080 gives 8294400 bytes.
  image.pixels.reserve(std::size_t{image.width} * image.height * 4);
  for (int y = 0; y < attributes.height; ++y) {
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long pixel = XGetPixel(picture, x, y);
      image.pixels.push_back(channel(pixel, picture->red_mask));
      image.pixels.push_back(channel(pixel, picture->green_mask));
      image.pixels.push_back(channel(pixel, picture->blue_mask));
      // Alpha is always fully opaque.
      image.pixels.push_back(255);
    }
  }
  // XDestroyImage also frees the pixel data, which is no longer needed once image holds its own
  // copy.
  XDestroyImage(picture);
  return image;
}

XDisplay::ScreenWait XDisplay::wait_for_screen(const std::function<bool(const RgbaImage&)>& wanted,
                                               std::chrono::milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // A new screenshot is taken on each pass, so the one returned is always the last one tested.
    ScreenWait wait{screenshot(), false};
    wait.matched = wanted(wait.screen);
    if (wait.matched || Clock::now() >= deadline) return wait;
    std::this_thread::sleep_for(50ms);
  }
}

std::ostream& operator<<(std::ostream& stream, Rgb color) {
  // int{} makes the bytes print as numbers rather than as characters.
  return stream << "rgb(" << int{color.r} << ", " << int{color.g} << ", " << int{color.b} << ")";
}

Rgb pixel_at(const RgbaImage& image, std::uint32_t x, std::uint32_t y) {
  if (x >= image.width || y >= image.height) throw std::out_of_range("pixel_at outside the image");
  // Byte offset in the RGBA rows: (10, 2) in a 1920-wide image is (2 * 1920 + 10) * 4 = 15400.
  const std::size_t offset = (std::size_t{y} * image.width + x) * 4;
  return {image.pixels[offset], image.pixels[offset + 1], image.pixels[offset + 2]};
}

bool colors_near(Rgb a, Rgb b, int tolerance) {
  const auto near = [tolerance](std::uint8_t p, std::uint8_t q) {
    // The bytes are promoted to int before subtracting, so 10 - 250 gives -240 rather than a
    // wrapped value.
    return std::abs(p - q) <= tolerance;
  };
  return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b);
}

void save_png(const RgbaImage& image, const std::filesystem::path& path) {
  // When writing fails, the returned error text becomes the exception's message.
  if (const auto written = write_png(image, path); !written) {
    throw std::runtime_error(written.error());
  }
}

}  // namespace velka::test
