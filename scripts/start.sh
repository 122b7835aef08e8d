#!/usr/bin/env bash
# Sets up the machine, builds the release launcher and starts it with the given arguments.
set -euo pipefail
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo_root"
scripts/setup.sh
cmake --preset release
cmake --build --preset release
exec build/release/VelkaClient "$@"
