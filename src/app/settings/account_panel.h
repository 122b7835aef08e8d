#pragma once

#include "app/features/accounts_feature.h"
#include "app/features/shared_state.h"
#include "settings/data_home.h"
#include "ui/runner.h"
#include "util/clock.h"

namespace velka {

// What the account row draws from, and the features it acts on.
struct AccountPanelParts {
  SharedState& shared;        // the account kind and offline name it edits and saves
  AccountsFeature& accounts;  // the held sign-in; sign-in window and sign-out
  const DataLayout& layout;   // where the sign-in window keeps its files
  const Clock& clock;         // whether the held sign-in is still current
};

// The account row of the SETTINGS screen: the choice of offline, Microsoft or the official
// launcher's session, then the widgets of the kind chosen; what the player changes is saved
// at once. The screen draws the hint line under it.
void draw_account_panel(const AccountPanelParts& panel, ui::UiContext& ctx);

}  // namespace velka
