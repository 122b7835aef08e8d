/*
 * Draws the log tracker overlay each frame with Dear ImGui: a dimming backdrop, then a centred
 * window with a header, a servers column and, beside it, the session choice, the search field, a
 * count or error line and the framed result lines, then a toolbar. The column and filter widgets
 * write the player's choices straight into LogTrackerState (choose_log_server, log_session,
 * log_query). Toolbar clicks are gathered in ToolbarClicks and acted on by draw_log_tracker only
 * after the window has ended. refresh_log_search is called before anything is drawn, so edits made
 * while drawing reach it on the next frame's call.
 */
#include "app/overlays/log_tracker_view.h"

#define IMGUI_DEFINE_MATH_OPERATORS
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <functional>
#include <string>
#include <vector>

#include "app/overlays/overlay.h"
#include "app/screen_parts/key_presses.h"
#include "settings/message_catalog.h"
#include "ui/palette.h"
#include "ui/widgets.h"

namespace velka {
namespace {

using ui::FontFamily;
using ui::SizedFont;
namespace palette = ui::palette;

// Layout sizes in ImGui units. The servers column is 10 wider than its rows, and that difference
// becomes the scrollbar width.
constexpr float window_margin = 22.0f;
constexpr float server_column_width = 220.0f;
constexpr float server_row_width = 210.0f;
constexpr float server_row_height = 44.0f;
constexpr float server_row_gap = 4.0f;
constexpr float column_gap = 16.0f;
constexpr float session_box_width = 220.0f;
constexpr float lines_frame_margin = 8.0f;
// Narrow enough that a scrolling servers column keeps its rows whole.
constexpr float scrollbar_width = server_column_width - server_row_width;

constexpr SizedFont line_font{FontFamily::proportional, 12.0f};
constexpr SizedFont field_font{FontFamily::proportional, 14.0f};
constexpr SizedFont server_name_font{FontFamily::semibold, 13.0f};
constexpr SizedFont server_counts_font{FontFamily::proportional, 11.0f};

// Colour for LineClass::Chat lines; every other class takes its colour from the palette.
constexpr ImU32 chat_text = IM_COL32(120, 200, 255, 255);

// The window's content width and the height the two scroll areas are measured against.
struct TrackerSize {
  float width;
  float height;
};

// Each side follows the viewport and is capped: a 1280×720 viewport gives min(1220, 960) = 960 by
// min(670, 600) = 600, and an 800×600 one gives 740 by 550.
TrackerSize tracker_size() {
  const ImVec2 screen = ImGui::GetMainViewport()->Size;
  return {std::min(screen.x - 60.0f, 960.0f), std::min(screen.y - 50.0f, 600.0f)};
}

// Gaps are made as invisible items, because begin_overlay_window sets item spacing to zero and
// nothing else separates the items.
void space(float height) {
  ImGui::Dummy(ImVec2(0, height));
}

// Other and any value the switch does not return for fall through to the muted colour.
ImU32 line_colour(LineClass line_class) {
  switch (line_class) {
    case LineClass::Info:
      return palette::label_text;
    case LineClass::Warn:
      return palette::warning_text;
    case LineClass::Error:
      return palette::error;
    case LineClass::Chat:
      return chat_text;
    case LineClass::Other:
      break;
  }
  return palette::muted_text;
}

// --- servers column ----------------------------------------------------------------------

// One row of the servers column; true when clicked.
bool server_row(ui::UiContext& ctx, const ServerStats& row, bool chosen, UiLanguage language) {
  // Every row's button has the label "##server", so the server name's bytes are pushed to make the
  // ids differ. Rows with the same name would get the same id.
  ImGui::PushID(row.server.data(), row.server.data() + row.server.size());
  const bool clicked =
      ImGui::InvisibleButton("##server", ImVec2(server_row_width, server_row_height));
  ImGui::PopID();
  // Read after PopID, this still refers to the button, the last item submitted.
  const bool hovered = ImGui::IsItemHovered();
  const ImRect area(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
  ImDrawList& list = *ImGui::GetWindowDrawList();
  // Chosen takes precedence over hovered, and both take precedence over the plain fill.
  list.AddRectFilled(area.Min, area.Max,
                     chosen    ? palette::accent
                     : hovered ? palette::widget_hover_fill
                               : palette::widget_fill);
  list.AddRect(area.Min, area.Max, chosen || hovered ? palette::bright_text : palette::outline);

  // The server name "-" is shown as the singleplayer label. Every other name is shown as it is.
  const std::string name =
      row.server == "-" ? std::string(tr(language, MessageId::menu_singleplayer)) : row.server;
  const std::string counts = tr_args(language, MessageId::sessions_and_lines,
                                     {std::to_string(row.sessions), std::to_string(row.lines)});
  // Measured unwrapped so that the counts line's bottom sits 7 units above the row's bottom edge.
  const float counts_height = ui::text_size(ctx, server_counts_font, counts, 0).y;
  // Clipped to the row so that a long name cannot draw over the neighbouring rows or outside the
  // column.
  ImGui::PushClipRect(area.Min, area.Max, true);
  ui::draw_text(ctx, server_name_font, area.Min + ImVec2(10, 8), palette::bright_text, name);
  ui::draw_text(ctx, server_counts_font, ImVec2(area.Min.x + 10, area.Max.y - 7 - counts_height),
                chosen ? palette::bright_text : palette::muted_text, counts);
  ImGui::PopClipRect();
  // The 4-unit gap belongs to each row's item height. The clipper therefore steps by 44 + 4 = 48
  // per row.
  space(server_row_gap);
  return clicked;
}

// Draws the column header and, when there are servers, a scroll area no taller than `max_height`.
// A click makes that server the chosen one.
void draw_server_column(ui::UiContext& ctx, LogTrackerState& tracker, UiLanguage language,
                        float max_height) {
  const std::vector<ServerStats>& rows = tracker.log_servers;
  ImGui::BeginGroup();
  // The zero-height dummy keeps the group 220 wide even with no rows, so the lines column beside
  // it starts at the same x.
  ImGui::Dummy(ImVec2(server_column_width, 0));
  ui::styled_label(ctx, tr(language, MessageId::servers), {FontFamily::semibold, 14.0f},
                   palette::label_text);
  if (!rows.empty()) {
    // One unit above the first row: at a fractional zoom the area's clipping can take the
    // top pixel row, the first row's outline.
    const float content =
        1 + static_cast<float>(rows.size()) * (server_row_height + server_row_gap);
    ImGui::BeginChild("##log_servers", ImVec2(server_column_width, std::min(content, max_height)));
    space(1);
    // Only the rows in view are drawn: a log history can name thousands of servers.
    ImGuiListClipper clipper;
    // No item height is given, so the clipper measures the first row and lays out the rest from
    // that height.
    clipper.Begin(static_cast<int>(rows.size()));
    while (clipper.Step()) {
      for (int index = clipper.DisplayStart; index < clipper.DisplayEnd; ++index) {
        const ServerStats& row = rows[static_cast<std::size_t>(index)];
        // The chosen row is the one whose name equals tracker.log_server.
        if (server_row(ctx, row, row.server == tracker.log_server, language)) {
          choose_log_server(tracker, row.server);
        }
      }
    }
    ImGui::EndChild();
  }
  ImGui::EndGroup();
}

// --- lines column ------------------------------------------------------------------------

// The chosen session's started text; empty when it is not one of the chosen server's.
std::string session_preview(const LogTrackerState& tracker, UiLanguage language) {
  // With no session chosen, the preview reads "all sessions".
  if (!tracker.log_session) return std::string(tr(language, MessageId::all_sessions));
  const ServerStats* server = chosen_log_server(tracker);
  // binary_search with std::greater<> requires server->visits to be sorted in descending order.
  // The session index found there also indexes game_logs->visits.
  if (!server || !std::ranges::binary_search(server->visits, *tracker.log_session,
                                              std::greater<>())) {
    return std::string();
  }
  return tracker.game_logs->visits[*tracker.log_session].started;
}

// A combo of "all sessions" followed by the chosen server's visits. Picking an entry sets or
// clears tracker.log_session.
void draw_session_choice(LogTrackerState& tracker, UiLanguage language) {
  ImGui::SetNextItemWidth(session_box_width);
  // BeginCombo returns false while the list is closed, and then nothing more is drawn.
  if (!ImGui::BeginCombo("##log_session", session_preview(tracker, language).c_str())) {
    return;
  }
  // The tracker raises itself every frame; its list must stay in front of it.
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  const std::string all_sessions(tr(language, MessageId::all_sessions));
  if (ImGui::Selectable(all_sessions.c_str(), !tracker.log_session)) {
    tracker.log_session.reset();
  }
  const ServerStats* server = chosen_log_server(tracker);
  // With no server chosen, an empty list stands in, so only the "all sessions" entry appears.
  const std::vector<std::size_t> no_sessions;
  const std::vector<std::size_t>& sessions = server ? server->visits : no_sessions;
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(sessions.size()));
  while (clipper.Step()) {
    for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
      const std::size_t index = sessions[static_cast<std::size_t>(row)];
      const ServerVisit& visit = tracker.game_logs->visits[index];
      // Labels can repeat when two visits share their start text and line count, so the visit
      // index is pushed to keep each Selectable's id distinct.
      ImGui::PushID(static_cast<int>(index));
      const std::string label =
          visit.started + "  (" + std::to_string(visit.end_line - visit.first_line) + ")";
      if (ImGui::Selectable(label.c_str(), tracker.log_session == index)) {
        tracker.log_session = index;
      }
      ImGui::PopID();
    }
  }
  ImGui::EndCombo();
}

void draw_log_filter_row(ui::UiContext& ctx, LogTrackerState& tracker, UiLanguage language,
                         float column_width) {
  // The font and the three style vars apply only to the combo and are popped right after it. The
  // text field keeps the window's style.
  ImGui::PushFont(ctx.font(field_font.family, field_font.size));
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(10, 8));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 4));
  // The list's own margins, not the tracker window's wide ones.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8, 8));
  draw_session_choice(tracker, language);
  ImGui::PopStyleVar(3);
  ImGui::PopFont();
  ImGui::SameLine(0, 8);
  // Not while the logs are still read or searched: the results that come may fill the list.
  if (tracker.log_query.empty() && tracker.log_matches.empty() && !log_tracker_working(tracker)) {
    // SetKeyboardFocusHere targets the next item, which is the text field.
    ImGui::SetKeyboardFocusHere();
  }
  // ImGui puts back the text a field had when it took the focus once Escape is pressed in
  // it; Escape closes the tracker instead and keeps what was typed.
  const std::string typed = tracker.log_query;
  // With the 960-wide window the column is 960 − 220 − 16 = 724, so the field is 724 − 256 = 468
  // wide.
  ui::text_field(ctx, tracker.log_query, column_width - 256,
                 tr(language, MessageId::log_search_hint));
  // Escape pressed this frame undoes ImGui's revert. The same press then closes the tracker in
  // draw_log_tracker when it reads Escape.
  if (key_pressed(ctx, {ImGuiKey_Escape})) tracker.log_query = typed;
}

// Either the nothing-found message or a message whose two slots are the number of result lines
// held and log_match_count.
std::string count_line(const LogTrackerState& tracker, UiLanguage language) {
  if (log_search_found_nothing(tracker)) return std::string(tr(language, MessageId::nothing_found));
  return tr_args(
      language, MessageId::matching_lines,
      {std::to_string(tracker.log_matches.size()), std::to_string(tracker.log_match_count)});
}

// The height the result lines (or the help text) take at `width`, counted no further than
// `limit`.
float lines_height(ui::UiContext& ctx, const LogTrackerState& tracker, std::string_view help,
                   float width, float limit) {
  // With no results, the frame is sized to the help text that is drawn in their place.
  if (tracker.log_matches.empty()) return ui::text_size(ctx, line_font, help, width).y;
  float height = 0;
  for (const LogMatch& match : tracker.log_matches) {
    height += ui::text_size(ctx, line_font, log_line_display_text(match.text), width).y;
    // The caller clamps the height to `limit`, so measuring stops once the sum passes it rather
    // than wrapping every remaining line.
    if (height > limit) break;
  }
  return height;
}

// Lines outside the visible area are replaced by dummies of the same wrapped size. This keeps the
// scroll height right while drawing only what shows.
void draw_result_lines(ui::UiContext& ctx, const LogTrackerState& tracker, std::string_view help) {
  if (tracker.log_matches.empty()) {
    ui::styled_label(ctx, help, line_font, palette::muted_text);
    return;
  }
  for (const LogMatch& match : tracker.log_matches) {
    const std::string_view text = log_line_display_text(match.text);
    const ImVec2 size = ui::text_size(ctx, line_font, text, ImGui::GetContentRegionAvail().x);
    // IsRectVisible tests a rectangle of `size` at the cursor, which is where the line would be
    // drawn.
    if (ImGui::IsRectVisible(size)) {
      ui::styled_label(ctx, text, line_font, line_colour(match.line_class));
    } else {
      ImGui::Dummy(size);
    }
  }
}

// A bordered outer child, with no scrolling, holds an inner child that scrolls. Its height follows
// the content up to `max_height`.
void draw_lines_frame(ui::UiContext& ctx, const LogTrackerState& tracker, UiLanguage language,
                      float column_width, float max_height) {
  const std::string_view help = tr(language, MessageId::log_search_help);
  const float inner_width = column_width - 2 * lines_frame_margin;
  const float inner_height = std::max(
      1.0f, std::min(lines_height(ctx, tracker, help, inner_width, max_height), max_height));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(lines_frame_margin, lines_frame_margin));
  ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, 1.0f);
  ImGui::PushStyleColor(ImGuiCol_ChildBg, palette::background);
  ImGui::PushStyleColor(ImGuiCol_Border, palette::outline);
  ImGui::BeginChild("##log_lines_frame",
                    ImVec2(column_width, inner_height + 2 * lines_frame_margin), true,
                    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  // The background colour and the two style vars are popped once the outer child has begun, so
  // they shape only the frame. The border colour is popped at the very end.
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(2);
  ImGui::BeginChild("##log_lines", ImVec2(inner_width, inner_height));
  draw_result_lines(ctx, tracker, help);
  ImGui::EndChild();
  ImGui::EndChild();
  ImGui::PopStyleColor();
}

void draw_log_lines(ui::UiContext& ctx, LogTrackerState& tracker, UiLanguage language,
                    float column_width, float max_height) {
  ImGui::BeginGroup();
  draw_log_filter_row(ctx, tracker, language, column_width);
  space(4);
  // An error from the tracker takes the place of the count line.
  if (const std::optional<std::string>& error = log_tracker_error(tracker)) {
    ui::styled_label(ctx, *error, {FontFamily::proportional, 12.0f}, palette::error);
  } else {
    ui::styled_label(ctx, count_line(tracker, language), {FontFamily::proportional, 12.0f},
                     palette::muted_text);
  }
  draw_lines_frame(ctx, tracker, language, column_width, max_height);
  ImGui::EndGroup();
}

// --- window --------------------------------------------------------------------------------

void draw_log_header(ui::UiContext& ctx, UiLanguage language) {
  ui::styled_label(ctx, tr(language, MessageId::log_tracker), {FontFamily::bold, 22.0f},
                   palette::bright_text);
  space(12);
  ui::styled_label(ctx, tr(language, MessageId::log_tracker_hint),
                   {FontFamily::proportional, 12.0f}, palette::muted_text);
}

// What the player asked of the toolbar in this frame; "Open logs" is handled in place.
struct ToolbarClicks {
  bool close = false;
  bool rescan = false;
  bool copy = false;
};

// Close, Rescan and Copy are only reported to the caller. Open logs acts at once through
// `folders`.
ToolbarClicks draw_log_toolbar(ui::UiContext& ctx, const LogTrackerPlace& place) {
  const UiLanguage language = place.shared.language();
  ToolbarClicks clicks;
  clicks.close = ui::sound_button(ctx, tr(language, MessageId::close), 110, 36);
  ImGui::SameLine(0, 8);
  clicks.rescan = ui::sound_button(ctx, tr(language, MessageId::rescan), 110, 36);
  ImGui::SameLine(0, 8);
  clicks.copy = ui::sound_button(ctx, tr(language, MessageId::copy_results), 130, 36);
  ImGui::SameLine(0, 8);
  if (ui::sound_button(ctx, tr(language, MessageId::open_logs), 130, 36)) {
    place.folders.create_and_open(place.logs_dir);
  }
  return clicks;
}

ToolbarClicks draw_log_window(ui::UiContext& ctx, LogTrackerState& tracker,
                              const LogTrackerPlace& place) {
  const UiLanguage language = place.shared.language();
  const TrackerSize size = tracker_size();

  begin_overlay_window("##log_tracker", size.width, window_margin);
  // Pushed for the whole window, so the servers area and the lines area both get the narrow
  // scrollbar.
  ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, scrollbar_width);
  draw_log_header(ctx, language);
  space(6);
  if (tracker.log_servers.empty()) {
    // The first load still running has found nothing yet, rather than nothing at all.
    const MessageId state = tracker.loading.busy() ? MessageId::measuring : MessageId::no_logs_yet;
    ui::styled_label(ctx, tr(language, state), {FontFamily::proportional, 14.0f},
                     palette::label_text);
  }
  // In the 600-high window the servers column may be 480 high and the lines frame 410, beside a
  // 724-wide lines column.
  draw_server_column(ctx, tracker, language, size.height - 120);
  ImGui::SameLine(0, column_gap);
  draw_log_lines(ctx, tracker, language, size.width - server_column_width - column_gap,
                 size.height - 190);
  space(8);
  const ToolbarClicks clicks = draw_log_toolbar(ctx, place);
  ImGui::PopStyleVar();
  end_overlay_window();
  return clicks;
}

}  // namespace

void draw_log_tracker(ui::UiContext& ctx, LogTrackerState& tracker, const LogTrackerPlace& place,
                      bool reads_escape) {
  // The backdrop comes first, so the window that follows can raise itself above it.
  modal_backdrop();
  refresh_log_search(tracker);
  const ToolbarClicks clicks = draw_log_window(ctx, tracker, place);
  // Rescan and Copy act after the window has ended, on the state left by this frame's drawing.
  if (clicks.rescan) reload_logs(tracker, place.logs_dir);
  if (clicks.copy) {
    // Only the result lines currently held are copied, and the status line then says so.
    ctx.set_clipboard_text(log_results_copy_text(tracker.log_matches));
    place.shared.show_info(std::string(tr(place.shared.language(), MessageId::copied)));
  }
  // Closing only clears the tracker's open state through close_log_tracker.
  if (clicks.close || (reads_escape && key_pressed(ctx, {ImGuiKey_Escape}))) {
    close_log_tracker(tracker);
  }
}

}  // namespace velka
