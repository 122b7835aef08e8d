#!/usr/bin/env bash
# Installs what the Windows build and its tests need on Debian 12: the mingw-w64 cross
# compiler, wine, and static Windows builds of the libraries, made from Debian's own source
# packages once per machine into a cache outside the clone (cmake/windows-dependencies.txt
# names them and their versions). Safe to run again: it does nothing when all is present.
#
#   VELKA_WINDOWS_DEPS  the cache folder (default /var/cache/velka-windows)
#   VELKA_WINDOWS_JOBS  build jobs for the libraries (default 4: the machine is shared)
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache_root="${VELKA_WINDOWS_DEPS:-/var/cache/velka-windows}"
jobs="${VELKA_WINDOWS_JOBS:-4}"
host=x86_64-w64-mingw32
sysroot="/usr/$host"

packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  libz-mingw-w64-dev wine wine64
  # apt-get source and the libraries' own builds
  dpkg-dev make perl cmake ninja-build pkg-config
)

# shellcheck source=scripts/setup-packages.sh
source "$repo_root/scripts/setup-packages.sh"
install_packages "${packages[@]}"

# ---------------------------------------------------------------------------------------
# Debian source packages

# A `deb-src` twin of every Debian archive entry the machine already uses, so the sources
# come from the same mirror as the binaries.
deb_src_list=/etc/apt/sources.list.d/velka-deb-src.sources

derived_deb_src_entries() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    # deb822 stanzas are separated by blank lines; keep the ones whose types include deb
    # and which are signed by the Debian archive key.
    awk -v RS='' -v ORS='\n\n' '
      /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/ && /debian-archive-keyring/ {
        out = ""
        n = split($0, lines, "\n")
        for (i = 1; i <= n; i++) {
          if (lines[i] ~ /^#/) continue
          if (lines[i] ~ /^Types:/) lines[i] = "Types: deb-src"
          out = out lines[i] "\n"
        }
        printf "%s\n", out
      }' "$file"
  done
  # One-line entries become deb822 stanzas too.
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?//p' /etc/apt/sources.list |
      while read -r uri suite components; do
        [[ "$uri" == *debian* ]] || continue
        printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n\n' \
          "$uri" "$suite" "$components"
      done
  fi
}

ensure_deb_src() {
  local wanted
  wanted="$(derived_deb_src_entries)"
  if [ -z "$wanted" ]; then
    echo "setup-windows: no Debian archive entry in the apt sources to derive deb-src from" >&2
    exit 1
  fi
  if [ ! -f "$deb_src_list" ] || [ "$(cat "$deb_src_list")" != "$wanted" ]; then
    echo "setup-windows: adding deb-src entries derived from the apt sources"
    printf '%s\n' "$wanted" | as_root tee "$deb_src_list" >/dev/null
    as_root apt-get update
  fi
}

# ---------------------------------------------------------------------------------------
# The cache

declare -A source_package version
names=()
while read -r name package debian_version; do
  [[ -z "$name" || "$name" == \#* ]] && continue
  names+=("$name")
  source_package[$name]="$package"
  version[$name]="$debian_version"
done <"$repo_root/cmake/windows-dependencies.txt"

prefix_of() { echo "$cache_root/$1-${version[$1]}"; }

# 1.86+ds-1 -> 1.86
upstream_version() { local v="${version[$1]%-*}"; echo "${v%%+*}"; }

# The recipe below for a library changes rarely; its number is part of what is cached.
recipe=1
is_built() { [ "$(cat "$(prefix_of "$1")/.velka-built" 2>/dev/null)" = "$recipe" ]; }

cmake_cross() {
  local source_dir="$1" build_dir="$2" prefix="$3"
  shift 3
  cmake -S "$source_dir" -B "$build_dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$repo_root/cmake/windows-toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$build_dir.log" 2>&1 ||
    { tail -40 "$build_dir.log" >&2; return 1; }
  cmake --build "$build_dir" -j "$jobs" >>"$build_dir.log" 2>&1 ||
    { tail -40 "$build_dir.log" >&2; return 1; }
  cmake --install "$build_dir" >>"$build_dir.log" 2>&1
}

pkg_config_path() {
  local name list="$sysroot/lib/pkgconfig"
  for name in "${names[@]}"; do
    list+=":$(prefix_of "$name")/lib/pkgconfig:$(prefix_of "$name")/share/pkgconfig"
  done
  echo "$list"
}

build_openssl() {
  local src="$1" prefix="$2"
  # Assembly SHA-1 and MD5 for the deep verify; no command-line tool, no tests.
  (cd "$src" && ./Configure mingw64 no-shared no-tests no-module \
      --cross-compile-prefix="$host-" CC=gcc-posix CXX=g++-posix \
      --prefix="$prefix" --libdir=lib &&
    make -j "$jobs" build_libs && make install_dev) >"$src.log" 2>&1 ||
    { tail -40 "$src.log" >&2; return 1; }
}

build_freetype() {
  cmake_cross "$1" "$1/build" "$2" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_sdl2() {
  cmake_cross "$1" "$1/build" "$2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}

build_curl() {
  # Schannel checks certificates against the Windows store: no CA bundle path is kept.
  cmake_cross "$1" "$1/build" "$2" -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF \
    -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none -DCURL_ZLIB=ON -DCURL_BROTLI=OFF \
    -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBPSL=OFF -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF \
    -DCURL_DISABLE_LDAP=ON -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_UNICODE=ON
}

build_googletest() {
  cmake_cross "$1" "$1/build" "$2" -Dgtest_disable_pthreads=OFF
}

build_fmt() {
  cmake_cross "$1" "$1/build" "$2" -DFMT_TEST=OFF -DFMT_DOC=OFF
}

build_json() {
  cmake_cross "$1" "$1/build" "$2" -DJSON_BuildTests=OFF -DJSON_Install=ON
}

# stb and imgui: Debian's own Makefiles, with the cross tools and only the parts Windows has.
make_cross() {
  make CC="$host-gcc-posix" CXX="$host-g++-posix" AR="$host-ar" MULTIARCH=unused \
    PREFIX="$prefix" LIBDIR=lib "$@"
}

build_stb() {
  local prefix="$2"
  (cd "$1" && make_cross CFLAGS="-O2 -fwrapv" libstb.a stb.pc &&
    make_cross install-static install-header) >"$1.log" 2>&1 ||
    { tail -40 "$1.log" >&2; return 1; }
}

build_imgui() {
  local prefix="$2"
  # The window uses the SDL2 and OpenGL 3 backends only.
  local sources="imgui.cpp imgui_demo.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp
    misc/cpp/imgui_stdlib.cpp misc/freetype/imgui_freetype.cpp
    backends/imgui_impl_opengl3.cpp backends/imgui_impl_sdl.cpp"
  (cd "$1" && CPLUS_INCLUDE_PATH="$(prefix_of stb)/include" \
    make_cross CXXFLAGS="-O2" VERSION="$(upstream_version imgui)" SRCS="$sources" \
      install-static install-header) >"$1.log" 2>&1 ||
    { tail -40 "$1.log" >&2; return 1; }
}

# Header-only on Windows, with HTTPS through the cross-built OpenSSL for the test servers.
build_httplib() {
  local prefix="$2"
  install -D -m 0644 "$1/httplib.h" "$prefix/include/httplib.h"
  mkdir -p "$prefix/lib/pkgconfig"
  cat >"$prefix/lib/pkgconfig/cpp-httplib.pc" <<PC
prefix=$prefix
includedir=\${prefix}/include

Name: cpp-httplib
Description: A C++ HTTP/HTTPS server and client library
Version: $(upstream_version httplib)
Requires: openssl zlib
Libs: -lws2_32 -lcrypt32
Cflags: -I\${includedir} -DCPPHTTPLIB_OPENSSL_SUPPORT -DCPPHTTPLIB_ZLIB_SUPPORT
PC
}

build_one() {
  local name="$1" prefix work src
  prefix="$(prefix_of "$name")"
  work="$cache_root/.work/$name"
  rm -rf "$work" "$prefix"
  mkdir -p "$work"
  echo "setup-windows: building $name ${version[$name]} for Windows"
  (cd "$work" &&
    apt-get source --only-source "${source_package[$name]}=${version[$name]}" >apt-source.log 2>&1) ||
    { tail -20 "$work/apt-source.log" >&2; return 1; }
  src="$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
  "build_$name" "$src" "$prefix"
  echo "$recipe" >"$prefix/.velka-built"
  rm -rf "$work"
}

# The default cache lies under /var/cache, which only root may write: root makes it, and it
# belongs to the user who builds into it (the libraries are not built as root).
ensure_cache_root() {
  mkdir -p "$cache_root" 2>/dev/null || true
  [ -w "$cache_root" ] && return
  echo "setup-windows: making $cache_root, owned by $(id -un)"
  as_root mkdir -p "$cache_root"
  as_root chown -R "$(id -u):$(id -g)" "$cache_root"
}

missing=()
for name in "${names[@]}"; do is_built "$name" || missing+=("$name"); done
if [ "${#missing[@]}" -gt 0 ]; then
  ensure_cache_root
  (flock 9 && ensure_deb_src) 9>"$cache_root/.lock"
  export PKG_CONFIG_LIBDIR
  PKG_CONFIG_LIBDIR="$(pkg_config_path)"
  # One builder per library: a second run on the machine waits, then finds it built.
  for name in "${missing[@]}"; do
    (flock 9 && { is_built "$name" || build_one "$name"; }) 9>"$cache_root/.lock-$name"
  done
fi
