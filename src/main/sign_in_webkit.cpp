// The sign-in window's web view on WebKitGTK (GTK 3), built as a module of its own so that
// only the sign-in window process loads WebKitGTK.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "main/sign_in_webkit.h"

struct VelkaWebWindow {
  const VelkaWebHost* host = nullptr;
  GtkWidget* window = nullptr;
  int exit_code = -1;  // set by the first host callback that ends the loop
};

namespace {

bool finished(const VelkaWebWindow* web) { return web->exit_code >= 0; }

void finish(VelkaWebWindow* web, int exit_code) {
  if (finished(web)) return;
  web->exit_code = exit_code;
  gtk_main_quit();
}

gboolean on_delete(GtkWidget* /*widget*/, GdkEvent* /*event*/, gpointer data) {
  auto* web = static_cast<VelkaWebWindow*>(data);
  if (!finished(web)) finish(web, web->host->close_requested(web->host->context));
  return TRUE;  // the window is destroyed once the loop has ended
}

gboolean on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto* web = static_cast<VelkaWebWindow*>(data);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* address = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (web->host->navigation_starting(web->host->context, web, address != nullptr ? address : "")) {
    webkit_policy_decision_ignore(decision);
  } else {
    webkit_policy_decision_use(decision);
  }
  return TRUE;
}

const char* termination_text(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return "the web process crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "the web process exceeded its memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      break;
  }
  return "the web process was terminated";
}

void on_web_process_terminated(WebKitWebView* /*view*/, WebKitWebProcessTerminationReason reason,
                               gpointer data) {
  auto* web = static_cast<VelkaWebWindow*>(data);
  if (finished(web)) return;
  finish(web, web->host->failed(web->host->context, VELKA_WEB_VIEW_FAILED, termination_text(reason)));
}

gboolean on_posted(gpointer data) {
  auto* web = static_cast<VelkaWebWindow*>(data);
  if (!finished(web)) finish(web, web->host->posted(web->host->context, web));
  return G_SOURCE_REMOVE;
}

int post(VelkaWebWindow* web) { return g_idle_add(on_posted, web) != 0 ? 1 : 0; }

void set_title(VelkaWebWindow* web, const char* title) {
  gtk_window_set_title(GTK_WINDOW(web->window), title);
  gdk_display_flush(gtk_widget_get_display(web->window));
}

void set_icon(GtkWindow* window, const VelkaWebWindowOptions& options) {
  if (options.icon_rgba == nullptr || options.icon_width <= 0 || options.icon_height <= 0) return;
  const int stride = options.icon_width * 4;
  GBytes* pixels = g_bytes_new(options.icon_rgba, static_cast<gsize>(stride) * options.icon_height);
  GdkPixbuf* icon = gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8,
                                              options.icon_width, options.icon_height, stride);
  g_bytes_unref(pixels);
  gtk_window_set_icon(window, icon);
  g_object_unref(icon);
}

// Cookies go to an SQLite file, so a session with a lifetime survives a restart.
WebKitWebContext* persistent_context(const char* folder) {
  const std::string cache = std::string(folder) + "/cache";
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", folder, "base-cache-directory", cache.c_str(), nullptr);
  const std::string cookies = std::string(folder) + "/cookies.sqlite";
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(data),
                                               cookies.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  return context;
}

// The toolkit's own reason, without the blank it leaves after an empty display name.
std::string init_failure_text(const GError* error) {
  std::string text = error != nullptr ? error->message : "the windowing system cannot be reached";
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int run(const VelkaWebWindowOptions* options, const VelkaWebHost* host) {
  // The launcher never switches the C library's locale: numbers it writes must keep their
  // decimal point.
  gtk_disable_setlocale();
  GError* error = nullptr;
  if (!gtk_init_with_args(nullptr, nullptr, nullptr, nullptr, nullptr, &error)) {
    const std::string reason = init_failure_text(error);
    if (error != nullptr) g_error_free(error);
    return host->failed(host->context, VELKA_WEB_WINDOW_FAILED, reason.c_str());
  }

  VelkaWebWindow web;
  web.host = host;
  web.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(web.window), options->title);
  gtk_window_set_default_size(GTK_WINDOW(web.window), options->width, options->height);
  set_icon(GTK_WINDOW(web.window), *options);

  WebKitWebContext* context = persistent_context(options->data_folder);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  g_object_unref(context);
  gtk_container_add(GTK_CONTAINER(web.window), view);

  g_signal_connect(web.window, "delete-event", G_CALLBACK(on_delete), &web);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &web);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), &web);

  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), options->start_address);
  gtk_widget_show_all(web.window);
  gtk_main();

  g_signal_handlers_disconnect_by_data(view, &web);
  g_signal_handlers_disconnect_by_data(web.window, &web);
  gtk_widget_destroy(web.window);
  // Idle wake-ups still queued refer to `web`, which goes with this frame.
  while (g_idle_remove_by_data(&web)) {
  }
  return web.exit_code;
}

const VelkaWebModule module = {run, post, set_title};

}  // namespace

extern "C" __attribute__((visibility("default"))) const VelkaWebModule* velka_web_module(void) {
  return &module;
}
