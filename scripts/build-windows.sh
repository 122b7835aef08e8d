#!/usr/bin/env bash
# Sets up the machine for the Windows build and builds build/windows/VelkaClient.exe: one
# static Windows x86-64 program, cross-built with mingw-w64.
set -euo pipefail
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo_root"
scripts/setup.sh
scripts/setup-windows.sh
cmake --preset windows
cmake --build --preset windows --target VelkaClient
# Without its symbol tables and debugging sections the program is a fraction of the size.
x86_64-w64-mingw32-strip build/windows/VelkaClient.exe
echo "built $repo_root/build/windows/VelkaClient.exe"
