// Preloaded (LD_PRELOAD) into the real program by bench_whole_engine's
// real_program_start: ends the program, with the status 0 and nothing
// written, as soon as it has presented the frame that drew its first room.
// The program's loop asks for input once a frame, the first time in the
// frame that reads the first room: the first frame presented after the
// first such request is that one.
#include <SDL.h>

#include <dlfcn.h>
#include <unistd.h>

namespace
{
bool input_asked = false;

template <typename Function>
Function next(const char* name)
{
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C" int SDL_PollEvent(SDL_Event* event)
{
  static const auto poll = next<int (*)(SDL_Event*)>("SDL_PollEvent");
  input_asked = true;
  return poll(event);
}

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer)
{
  static const auto present = next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
  present(renderer);
  if (input_asked)
    _exit(0);
}
