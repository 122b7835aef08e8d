#pragma once

namespace velka {

// Runs the launcher window under the single-instance lock; returns the process exit code.
int run_window_mode();

}  // namespace velka
