#include "app/settings/account_panel.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string>

#include "accounts/sign_in_parent.h"
#include "accounts/stored_sign_in.h"
#include "app/screen_parts/key_presses.h"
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

// Widgets of different heights side by side, each centred on the row's middle.
class Row {
 public:
  Row() : top_(ImGui::GetCursorPosY()) {}

  // Puts the first widget after the kind choice, `height` tall, 14 further on than usual.
  void first(float height) const { place(height, ImGui::GetStyle().ItemSpacing.x + space_after_kind); }
  // Puts the next widget, `height` tall, beside the previous one.
  void next(float height) const { place(height, -1.0f); }

 private:
  void place(float height, float gap) const {
    ImGui::SameLine(0.0f, gap);
    ImGui::SetCursorPosY(top_ + std::max((kind_choice_height - height) / 2, 0.0f));
  }

  float top_;
};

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

void draw_offline(LauncherApp& app, ui::UiContext& ctx, const Row& row) {
  Config& config = app.shared.config;
  const std::string before = config.username;
  row.first(name_field_height);
  if (!ui::text_field(ctx, config.username, name_field_width,
                      tr(app.shared.language, MessageId::username_hint))) {
    return;
  }
  // ESC in the field would put back the text it had when typing began; the ESC leaves the
  // screen instead, so the name as typed so far is kept.
  config.username =
      sanitize_offline_name(key_pressed(ctx, {ImGuiKey_Escape}) ? before : config.username);
  app.shared.save_settings();
}

void draw_microsoft(LauncherApp& app, ui::UiContext& ctx, const Row& row) {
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
      row.first(account_name_font.size);
      ui::styled_label(ctx, fmt::format("{}, {}", held->name, tr(language, word)), account_name_font,
                       ui::palette::bright_text);
      if (child_runs) return;
      row.next(row_button_height);
      if (ui::sound_button(ctx, tr(language, MessageId::switch_account), 120, row_button_height)) {
        open_sign_in(app);
      }
      row.next(row_button_height);
      if (ui::sound_button(ctx, tr(language, MessageId::sign_out), 90, row_button_height)) {
        if (const Status signed_out = app.accounts.sign_out(); !signed_out) {
          app.shared.show_error(signed_out.error());
        }
      }
      return;
    }
    case MicrosoftRow::sign_in_button:
      row.first(row_button_height);
      if (ui::sound_button(ctx, tr(language, MessageId::sign_in_with_microsoft), 220,
                           row_button_height)) {
        open_sign_in(app);
      }
      return;
    case MicrosoftRow::finish_sign_in_hint:
      row.first(row_label_font.size);
      ui::styled_label(ctx, tr(language, MessageId::finish_sign_in_hint), row_label_font,
                       ui::palette::label_text);
      return;
  }
}

void draw_launcher(LauncherApp& app, ui::UiContext& ctx, const Row& row) {
  const AccountLabel label = launcher_account_label(
      app.shared.language, app.accounts.launcher_account(), app.env.clock.unix_seconds());
  row.first(row_label_font.size);
  ui::styled_label(ctx, label.text, row_label_font,
                   label.bright ? ui::palette::bright_text : ui::palette::label_text);
}

}  // namespace

void draw_account_panel(LauncherApp& app, ui::UiContext& ctx) {
  const UiLanguage language = app.shared.language;
  const Row row;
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
