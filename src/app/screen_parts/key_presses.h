#pragma once

#include <imgui.h>

#include <initializer_list>

#include "ui/runner.h"

namespace velka {

// Whether one of the keys went down in this frame; a key held down (auto-repeat) does not
// count again.
bool key_pressed(const ui::UiContext& ctx, std::initializer_list<ImGuiKey> keys);

}  // namespace velka
