#include "app/settings/account_panel.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string>

#include "accounts/sign_in_parent.h"
#include "accounts/stored_sign_in.h"
#include "app/settings/account_panel_logic.h"
#include "ui/palette.h"
#include "ui/widgets.h"

namespace velka {
namespace {

constexpr float kind_choice_width = 330;
constexpr float kind_choice_height = 36;
constexpr float space_after_kind = 14;
constexpr float name_field_width = 200;
constexpr float row_button_height = 34;
constexpr ui::SizedFont account_name_font{ui::FontFamily::semibold, 16};
constexpr ui::SizedFont row_label_font{ui::FontFamily::proportional, 15};
// The text field's height: its 14 pt text and 8 of margin above and below.
constexpr float name_field_height = 14 + 2 * 8;

// Widgets of different heights side by side after the kind choice, each centred on the
// choice's height. A widget that would cross the column's right edge starts a new line of
// that height under the others, at the column's left edge, so every one stays in view.
class Row {
 public:
  Row() : left_(ImGui::GetCursorPosX()), line_top_(ImGui::GetCursorPosY()) {}

  // Moves the layout cursor to where the next widget, `size` large, goes.
  void place(ImVec2 size) {
    const float gap = ImGui::GetStyle().ItemSpacing.x + (after_kind_choice_ ? space_after_kind : 0);
    after_kind_choice_ = false;
    const float right_edge = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    if (ImGui::GetItemRectMax().x + gap + size.x <= right_edge) {
      ImGui::SameLine(0.0f, gap);
    } else {
      line_top_ += kind_choice_height + ImGui::GetStyle().ItemSpacing.y;
      ImGui::SetCursorPosX(left_);
    }
    ImGui::SetCursorPosY(line_top_ + std::max((kind_choice_height - size.y) / 2, 0.0f));
  }

 private:
  float left_;
  float line_top_;
  bool after_kind_choice_ = true;
};

// A label of the row, on one line where it fits, else wrapped at the column's edge.
void row_label(ui::UiContext& ctx, Row& row, std::string_view text, ui::SizedFont font,
               ImU32 colour) {
  row.place({ui::text_size(ctx, font, text).x, font.size});
  ui::styled_label(ctx, text, font, colour);
}

// A button of the row; true when it was clicked.
bool row_button(ui::UiContext& ctx, Row& row, std::string_view text, float min_width) {
  row.place({ui::sound_button_width(ctx, text, min_width), row_button_height});
  return ui::sound_button(ctx, text, min_width, row_button_height);
}

void show_notice(SharedState& shared, std::optional<SignInNotice> notice) {
  if (!notice) return;
  if (notice->is_error) {
    shared.show_error(std::move(notice->text));
  } else {
    shared.show_info(std::move(notice->text));
  }
}

void open_sign_in(LauncherApp& app) {
  show_notice(app.shared,
              open_signin_window(app.accounts.sign_in_child(), app.accounts.refresh_busy(),
                                 app.env.layout, app.shared.language));
}

// The field holds only what the name keeps (see sanitize_offline_name), also while typing.
void draw_offline(LauncherApp& app, ui::UiContext& ctx, Row& row) {
  Config& config = app.shared.config;
  row.place({name_field_width, name_field_height});
  if (ui::text_field(ctx, config.username, name_field_width,
                     tr(app.shared.language, MessageId::username_hint), sanitize_offline_name)) {
    app.shared.save_settings();
  }
}

void draw_microsoft(LauncherApp& app, ui::UiContext& ctx, Row& row) {
  const UiLanguage language = app.shared.language;
  const std::optional<MsAccount>& held = app.accounts.held();
  const bool child_runs = app.accounts.sign_in_child().has_value();
  switch (microsoft_row(held.has_value(), child_runs)) {
    case MicrosoftRow::account_with_buttons:
    case MicrosoftRow::account_only: {
      const bool current =
          token_still_valid(held->access_token, held->expires_at, app.env.clock.unix_seconds());
      const MessageId word =
          microsoft_status_word(child_runs, current, app.accounts.refresh_busy());
      row_label(ctx, row, fmt::format("{}, {}", held->name, tr(language, word)),
                account_name_font, ui::palette::bright_text);
      if (child_runs) return;
      if (row_button(ctx, row, tr(language, MessageId::switch_account), 120)) open_sign_in(app);
      if (row_button(ctx, row, tr(language, MessageId::sign_out), 90)) {
        if (const Status signed_out = app.accounts.sign_out(); !signed_out) {
          app.shared.show_error(signed_out.error());
        }
      }
      return;
    }
    case MicrosoftRow::sign_in_button:
      if (row_button(ctx, row, tr(language, MessageId::sign_in_with_microsoft), 220)) {
        open_sign_in(app);
      }
      return;
    case MicrosoftRow::finish_sign_in_hint:
      row_label(ctx, row, tr(language, MessageId::finish_sign_in_hint), row_label_font,
                ui::palette::label_text);
      return;
  }
}

void draw_launcher(LauncherApp& app, ui::UiContext& ctx, Row& row) {
  const AccountLabel label = launcher_account_label(
      app.shared.language, app.accounts.launcher_account(), app.env.clock.unix_seconds());
  row_label(ctx, row, label.text, row_label_font,
            label.bright ? ui::palette::bright_text : ui::palette::label_text);
}

}  // namespace

void draw_account_panel(LauncherApp& app, ui::UiContext& ctx) {
  const UiLanguage language = app.shared.language;
  Row row;
  Config& config = app.shared.config;
  int kind = static_cast<int>(config.account);
  const std::array<std::string_view, 3> labels = {tr(language, MessageId::offline),
                                                  tr(language, MessageId::microsoft),
                                                  tr(language, MessageId::launcher_account)};
  if (ui::segmented_choice(ctx, labels, kind, kind_choice_width)) {
    config.account = static_cast<AccountKind>(kind);
    app.shared.save_settings();
  }
  switch (config.account) {
    case AccountKind::offline:
      draw_offline(app, ctx, row);
      break;
    case AccountKind::microsoft:
      draw_microsoft(app, ctx, row);
      break;
    case AccountKind::launcher:
      draw_launcher(app, ctx, row);
      break;
  }
}

}  // namespace velka
