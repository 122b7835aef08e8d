// A plain X window for the display fixture's own tests: it has the given title, client
// size and colour, and exits 0 once the window manager asks it to close.
//
//   velka_test_window TITLE WIDTH HEIGHT RRGGBB

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: velka_test_window TITLE WIDTH HEIGHT RRGGBB\n", stderr);
    return 2;
  }
  const char* title = argv[1];
  const auto width = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
  const auto height = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
  const unsigned long rgb = std::strtoul(argv[4], nullptr, 16);

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("velka_test_window: cannot open the display\n", stderr);
    return 1;
  }
  const int screen = DefaultScreen(display);
  XColor color{};
  color.red = static_cast<unsigned short>(((rgb >> 16) & 0xff) * 257);
  color.green = static_cast<unsigned short>(((rgb >> 8) & 0xff) * 257);
  color.blue = static_cast<unsigned short>((rgb & 0xff) * 257);
  XAllocColor(display, DefaultColormap(display, screen), &color);

  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width,
                                            height, 0, 0, color.pixel);
  XStoreName(display, window, title);
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title),
                  static_cast<int>(std::strlen(title)));
  Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &delete_window, 1);
  XMapWindow(display, window);

  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == ClientMessage &&
        static_cast<Atom>(event.xclient.data.l[0]) == delete_window) {
      break;
    }
  }
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return 0;
}
