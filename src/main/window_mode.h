#pragma once

#include "app/environment.h"

namespace velka {

// Runs the launcher window under the single-instance lock; returns the process exit code.
int run_window_mode(const Environment& env);

}  // namespace velka
