// The window as the windowing system really has it, and the display it
// needs.
#include <Tavlin/Third_party/SDL.hpp>

#include <Tavlin/Third_party/Process_end.hpp>

#include <SDL_syswm.h>
// Xlib names a type Status as a macro, which would replace the engine's own
// Status in every file compiled after this one in a unit.
#undef Status

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace Tavlin::Third_party
{

namespace
{
// The environment's value, empty when it is not set.
std::string environment(const char* name)
{
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool driver_chosen()
{
  return !environment("SDL_VIDEODRIVER").empty();
}

// Probing a display that does not open, SDL also tries Wayland, whose
// library writes a line of its own to the standard error stream ("error:
// XDG_RUNTIME_DIR is invalid or not set in the environment.") where the
// engine says it in one. While one lives, that library's lines are dropped;
// then they go to the standard error stream again, as its own handler sends
// them.
class Quiet_wayland
{
public:
  Quiet_wayland()
    : m_set_handler(handler_setter())
  {
    if (m_set_handler != nullptr)
      m_set_handler(drop);
  }
  ~Quiet_wayland()
  {
    if (m_set_handler != nullptr)
      m_set_handler(to_standard_error);
  }
  Quiet_wayland(const Quiet_wayland&) = delete;
  Quiet_wayland& operator=(const Quiet_wayland&) = delete;

private:
  using Handler = void (*)(const char*, va_list);
  using Setter = void (*)(Handler);

  static void drop(const char*, va_list) {}
  static void to_standard_error(const char* format, va_list arguments)
  {
    std::vfprintf(stderr, format, arguments);
  }

  // SDL loads the library only when it tries Wayland: loading it first gives
  // the same library, whose handler SDL's calls then meet. Where it is not
  // installed, it has nothing to say.
  static Setter handler_setter()
  {
    static void* const library = dlopen("libwayland-client.so.0", RTLD_LAZY);
    return library != nullptr
             ? reinterpret_cast<Setter>(dlsym(library, "wl_log_set_handler_client"))
             : nullptr;
  }

  Setter m_set_handler;
};

#if defined(TAVLIN_WITH_X11) && defined(SDL_VIDEO_DRIVER_X11)
// The game's window as the X server names it; 0 before it is made.
Window game_window = 0;
// Whether the X server took the game's window away, and whether that was
// told to the engine.
bool window_lost = false;
bool window_loss_told = false;

// Xlib's own handler ends the process at the first error the X server
// sends, before the engine writes what it must at its end. An error about
// the game's window comes when another program destroyed it (a window
// closed by force): the game then ends as when the window is closed. Any
// other error is told once, and the game plays on. SDL's own handler, which
// puts back the display's mode, calls this one after it.
int survive_x_error(Display* display, XErrorEvent* error)
{
  static bool told = false;
  if (game_window != 0 && error->resourceid == game_window)
    window_lost = true;
  else if (!std::exchange(told, true))
  {
    char text[256] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "Tavlin: the X server refused a request: %s (request %d.%d); the game plays on\n", text,
                 int(error->request_code), int(error->minor_code));
  }
  return 0;
}

// Xlib's own handler of a broken connection (the X server ended, or another
// program killed the game's client) prints a line of its own and ends the
// process before the engine writes what it must at its end. The game ends
// as when its window is closed instead: the handler must not return.
int end_on_broken_display(Display* display)
{
  std::fprintf(stderr, "Tavlin: the connection to the display %s broke; the game ends as when its window is closed\n",
               DisplayString(display));
  Process_end::display_lost();
}

// Notes the destruction of the game's window as soon as SDL fetches it
// from the display, wherever the events are pumped: the frame checks it
// right before presenting, not only when it reads its events.
int watch_window(void*, SDL_Event* event)
{
  if (event->type != SDL_SYSWMEVENT || event->syswm.msg == nullptr || event->syswm.msg->subsystem != SDL_SYSWM_X11)
    return 0;
  const XEvent& x_event = event->syswm.msg->msg.x11.event;
  if (x_event.type == DestroyNotify && game_window != 0 && x_event.xdestroywindow.window == game_window)
    window_lost = true;
  return 0;
}
#endif
} // namespace

void SDL::survive_window_system_errors()
{
#if defined(TAVLIN_WITH_X11) && defined(SDL_VIDEO_DRIVER_X11)
  static const bool installed = (XSetErrorHandler(survive_x_error), XSetIOErrorHandler(end_on_broken_display), true);
  (void)installed;
#endif
}

bool SDL::window_taken_away()
{
#if defined(TAVLIN_WITH_X11) && defined(SDL_VIDEO_DRIVER_X11)
  return window_lost && !std::exchange(window_loss_told, true);
#else
  return false;
#endif
}

bool SDL::window_gone()
{
#if defined(TAVLIN_WITH_X11) && defined(SDL_VIDEO_DRIVER_X11)
  // The software OpenGL driver crashes in its drawing threads when it
  // presents to a window that no longer exists. The events that came since
  // the frame read its own are fetched first: the destruction is known
  // within moments, not a frame later.
  if (game_window == 0)
    return false;
  SDL_PumpEvents();
  return window_lost;
#else
  return false;
#endif
}

bool SDL::closed_meanwhile()
{
  SDL_PumpEvents();
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0)
    return true;
#if defined(TAVLIN_WITH_X11) && defined(SDL_VIDEO_DRIVER_X11)
  return window_lost;
#else
  return false;
#endif
}

std::optional<std::string> SDL::display_fault()
{
  survive_window_system_errors();
  if (driver_chosen())
    return std::nullopt;
  const std::string display =
    !environment("DISPLAY").empty() ? environment("DISPLAY") : environment("WAYLAND_DISPLAY");
  if (display.empty())
    return "neither DISPLAY nor WAYLAND_DISPLAY is set";
  keep_to_visible_drivers();
  const Quiet_wayland quiet;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return "cannot open the display " + display + " (" + SDL_GetError() + ")";
  // Kept open for the engine's window (init takes it over): an X server
  // whose last client leaves resets, and drops every connection that
  // arrives meanwhile, so that closing this one and opening the next at
  // once failed the start at random on a display with no other client.
  return std::nullopt;
}

void SDL::keep_to_visible_drivers()
{
  if (driver_chosen())
    return;
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
  {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev")
      continue;
    drivers += (drivers.empty() ? "" : ",") + name;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

// An X screen without a window manager grants no fullscreen: the window keeps
// the size it was opened with, while SDL takes it to cover the display and the
// renderer draws for that (the picture cut off at the top and on the right,
// the pointer off by as much). Such a window is given the place that SDL has
// in mind for it, which the X server then reports back to SDL.
void SDL::fit_window()
{
#if defined(TAVLIN_WITH_X11) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(m_window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return;
  Display* display = info.info.x11.display;
  // Made anew with an OpenGL renderer: known from here on. Its destruction
  // comes as an event that SDL passes on only when asked for such events.
  // Once, whatever number of windows and wrappers came before.
  SDL_DelEventWatch(watch_window, nullptr);
  SDL_AddEventWatch(watch_window, nullptr);
  game_window = info.info.x11.window;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  XWindowAttributes real{};
  if (XGetWindowAttributes(display, info.info.x11.window, &real) == 0)
    return;
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  SDL_GetWindowPosition(m_window, &x, &y);
  SDL_GetWindowSize(m_window, &w, &h);
  if (real.width == w && real.height == h)
    return;
  XMoveResizeWindow(display, info.info.x11.window, x, y, unsigned(w), unsigned(h));
  XSync(display, False);
#endif
}

} // namespace Tavlin::Third_party
