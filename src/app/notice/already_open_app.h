#pragma once

#include <memory>

#include "ui/runner.h"

namespace velka {

// The small window shown instead of the launcher when another launcher window is open:
// it says so in the session's language and offers Close. It reads no settings.
std::unique_ptr<ui::App> create_already_open_app(ui::UiContext& ctx);

}  // namespace velka
