# Cross-builds for Windows x86-64 with Debian's mingw-w64 (posix threads, so std::thread and
# std::mutex work), against the static libraries scripts/setup-windows.sh builds into its
# cache. Programs run under wine (scripts/wine-run.sh) where the build runs them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_host x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_host}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_host}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_host}-windres)
set(CMAKE_AR ${mingw_host}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${mingw_host}-ranlib CACHE FILEPATH "")

# One file per program: the compiler's own runtime and winpthreads linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# The dependency cache: one folder per library, named by its version.
if(DEFINED ENV{VELKA_WINDOWS_DEPS})
  set(velka_windows_deps "$ENV{VELKA_WINDOWS_DEPS}")
else()
  set(velka_windows_deps /var/cache/velka-windows)
endif()
set(velka_windows_prefixes "")
set(velka_windows_pkgconfig "/usr/${mingw_host}/lib/pkgconfig")
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/windows-dependencies.txt" dependency_lines
     REGEX "^[a-z]")
foreach(line IN LISTS dependency_lines)
  string(REGEX MATCH "^([^ ]+) +[^ ]+ +([^ ]+)" matched "${line}")
  set(prefix "${velka_windows_deps}/${CMAKE_MATCH_1}-${CMAKE_MATCH_2}")
  list(APPEND velka_windows_prefixes "${prefix}")
  string(APPEND velka_windows_pkgconfig ":${prefix}/lib/pkgconfig:${prefix}/share/pkgconfig")
endforeach()

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_host} ${velka_windows_prefixes})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static archives only, so nothing needs a DLL beside the program (zlib and OpenSSL come
# with import libraries for their DLLs too).
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(ZLIB_USE_STATIC_LIBS ON)
set(OPENSSL_USE_STATIC_LIBS ON)

set(ENV{PKG_CONFIG_LIBDIR} "${velka_windows_pkgconfig}")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh")
