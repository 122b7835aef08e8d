# What the Windows build needs beyond the sources: static archives only, so the libraries
# found through pkg-config link with their --static lists, and one launcher .exe with no DLL
# beside it.

# Windows 10 interfaces; our own `main`, not SDL's.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 SDL_MAIN_HANDLED)

# Points an imported pkg-config target at the package's static link list. SDL's entry point
# (its SDL2main library, -Dmain=SDL_main) and its -mwindows are left out: programs keep
# their own `main` and choose their subsystem.
function(velka_link_static_package prefix)
  set(flags ${${prefix}_STATIC_LDFLAGS})
  list(REMOVE_ITEM flags -lSDL2main -lmingw32 -mwindows)
  set_property(TARGET PkgConfig::${prefix} PROPERTY INTERFACE_LINK_LIBRARIES ${flags})
  set(options ${${prefix}_STATIC_CFLAGS_OTHER})
  list(REMOVE_ITEM options -Dmain=SDL_main)
  set_property(TARGET PkgConfig::${prefix} PROPERTY INTERFACE_COMPILE_OPTIONS ${options})
endfunction()

# Every program gets the manifest in cmake/windows/program.manifest (resource 1 of type
# RT_MANIFEST, 24): called once all targets exist.
enable_language(RC)
function(velka_add_program_manifest directory)
  set(resource "${PROJECT_BINARY_DIR}/program_manifest.rc")
  file(CONFIGURE OUTPUT "${resource}"
       CONTENT "1 24 \"${PROJECT_SOURCE_DIR}/cmake/windows/program.manifest\"\n")
  get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE "${resource}")
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    velka_add_program_manifest("${subdirectory}")
  endforeach()
endfunction()
