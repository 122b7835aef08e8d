#pragma once

// The boundary between the launcher and the sign-in web view module, which only the sign-in
// window process loads (dlopen), so the launcher window and the command line never load
// WebKitGTK. Plain C types only: no C++ object or exception crosses it. Everything runs on
// the thread that called `run`.

#ifdef __cplusplus
extern "C" {
#endif

// The open window; owned by the module.
typedef struct VelkaWebWindow VelkaWebWindow;

// What could not be made.
enum VelkaWebFailure {
  VELKA_WEB_WINDOW_FAILED = 1,  // no window: the windowing system cannot be reached
  VELKA_WEB_VIEW_FAILED = 2,    // the web view or its web process failed
};

// The launcher's side. Each callback that returns an exit code ends the event loop, and
// `run` then returns that code; only the first code counts.
typedef struct VelkaWebHost {
  void* context;
  // The start of every page navigation, with the target address: nonzero blocks it.
  int (*navigation_starting)(void* context, VelkaWebWindow* window, const char* address);
  // A wake-up queued with `post`, delivered on the event loop.
  int (*posted)(void* context, VelkaWebWindow* window);
  // The player asked to close the window.
  int (*close_requested)(void* context);
  // `reason` is the toolkit's or the web view's own text.
  int (*failed)(void* context, enum VelkaWebFailure what, const char* reason);
} VelkaWebHost;

typedef struct VelkaWebWindowOptions {
  const char* title;
  int width;  // inner size in the toolkit's logical pixels
  int height;
  const unsigned char* icon_rgba;  // 8-bit RGBA rows without padding; NULL for no icon
  int icon_width;
  int icon_height;
  const char* start_address;
  const char* data_folder;  // persistent web data: cookies, storage and cache
} VelkaWebWindowOptions;

typedef struct VelkaWebModule {
  // Opens the window and runs the event loop until a host callback gives an exit code.
  int (*run)(const VelkaWebWindowOptions* options, const VelkaWebHost* host);
  // Queues one call of the host's `posted`; zero when it could not be queued.
  int (*post)(VelkaWebWindow* window);
  // Sets the window's title and hands it to the windowing system at once, so it shows
  // even while the host blocks the event loop.
  void (*set_title)(VelkaWebWindow* window, const char* title);
} VelkaWebModule;

// The module's only export; its name is VELKA_WEB_MODULE_ENTRY.
const VelkaWebModule* velka_web_module(void);
#define VELKA_WEB_MODULE_ENTRY "velka_web_module"

#ifdef __cplusplus
}
#endif
