#!/usr/bin/env bash
# Installs everything the build, the tests and the benchmarks need on Debian 12.
# Safe to run again: it installs nothing when all is present.
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  # toolchain and build
  cmake ninja-build pkg-config g++
  # libraries
  libsdl2-dev libimgui-dev libfreetype-dev libgl-dev libgl1-mesa-dri libx11-dev
  libcurl4-openssl-dev ca-certificates libssl-dev zlib1g-dev
  nlohmann-json3-dev libfmt-dev libstb-dev libwebkit2gtk-4.1-dev
  # tests, GUI tests and benchmarks
  libgtest-dev libcpp-httplib-dev libbenchmark-dev hyperfine
  xvfb xauth openbox wmctrl xdotool xclip
  # run time
  fonts-dejavu-core xdg-utils
)

# shellcheck source=scripts/setup-packages.sh
source "$repo_root/scripts/setup-packages.sh"

install_packages "${packages[@]}"
if ! command -v npm >/dev/null 2>&1; then
  install_packages nodejs npm
fi

# Font faces come from pinned npm packages; the lockfile fixes every version.
fonts_dir="$repo_root/assets/fonts"
if [ ! -f "$fonts_dir/node_modules/.package-lock.json" ] ||
   ! cmp -s "$fonts_dir/package-lock.json" "$fonts_dir/node_modules/.velka-lock-copy"; then
  echo "setup: installing font packages"
  (cd "$fonts_dir" && npm ci --no-audit --no-fund --ignore-scripts)
  cp "$fonts_dir/package-lock.json" "$fonts_dir/node_modules/.velka-lock-copy"
fi
