#pragma once

#include "install/install_progress.h"
#include "settings/ui_language.h"
#include "ui/runner.h"

namespace velka {

// The INSTALLING box in front of the SETTINGS screen while an install job runs: its stage,
// bar and counts read afresh from `progress`, and a Cancel button; whether it was clicked
// (the box stays until the job's result arrives).
bool draw_installing_overlay(ui::UiContext& ctx, const InstallProgress& progress,
                             UiLanguage language);

}  // namespace velka
