// The window as the windowing system really has it.
#include <Tavlin/Third_party/SDL.hpp>

#include <SDL_syswm.h>

namespace Tavlin::Third_party
{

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
