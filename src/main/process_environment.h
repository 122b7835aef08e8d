#pragma once

#include "app/environment.h"

namespace velka {

// This process's surroundings, read once by `main` for whichever mode runs: its data
// folder, its environment variables, the shared HTTP agent, the system clocks, the real
// Microsoft services and the current user's key folder.
Environment this_process_environment();

}  // namespace velka
