#include <Tavlin/Utils/check.hpp>

#include <Tavlin/Third_party/Process_end.hpp>

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <utility>

#include <signal.h>
#include <unistd.h>

namespace Tavlin
{

namespace
{
Fatal_place* innermost_place = nullptr;
// The innermost Fatal_catch of this thread, and the No_unwind scopes that
// live on it.
thread_local const Fatal_error::Caught* innermost_catch = nullptr;
thread_local int no_unwind = 0;
SDL_Window* fatal_window = nullptr;

// The engine's source place tells its developers which check failed; a
// player or an author has the game's place in the message.
bool with_source_place()
{
  const char* value = std::getenv("TAVLIN_FATAL_SOURCE");
  return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

// The box is a process of its own, a child of this one: the end takes it
// along, as the leader of their process group.
void end_at_once(int)
{
  if (getpgrp() == getpid())
  {
    std::signal(SIGTERM, SIG_IGN);
    kill(0, SIGTERM);
  }
  _exit(1);
}

// Unless it is the terminal's job, whose every process the terminal's
// Ctrl+C reaches already, the program leads a process group of its own
// before the box, which joins it.
void lead_own_group()
{
  if (getpgrp() != getpid() && tcgetpgrp(STDERR_FILENO) != getpgrp())
    setpgid(0, 0);
}

// A player who started the game from a desktop has no terminal to read: the
// window would just vanish. The box waits until it is closed. Drivers that
// show nothing get no box, which nobody could close.
void show_over_window(const std::string& message)
{
  if (fatal_window == nullptr)
    return;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "dummy") == 0
      || std::strcmp(driver, "offscreen") == 0)
    return;
  // The signals that ask for the end would be read by a frame, and none
  // runs while the box waits: the program ends on them at once, as closing
  // the box ends it. Its message is already on the error stream.
  lead_own_group();
  for (const int ending : {SIGTERM, SIGINT, SIGHUP})
    std::signal(ending, end_at_once);
  // The window waits for its title to be shown; the box needs it now.
  SDL_ShowWindow(fatal_window);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tavlin: fatal error", message.c_str(),
                           fatal_window);
}
} // namespace

void set_fatal_window(SDL_Window* window)
{
  fatal_window = window;
}

Game_place current_place()
{
  // A place that names none leaves the word to the places around it.
  for (const Fatal_place* place = innermost_place; place != nullptr; place = place->outer())
    if (std::string where = place->where(); !where.empty())
      return {where, place->file_line()};
  return {};
}

std::string placed(const std::string& message)
{
  const std::string where = current_place().words;
  return where.empty() ? message : message + " (" + where + ")";
}

namespace
{
// The document of the innermost place that reads one.
std::string document_in_focus()
{
  for (const Fatal_place* place = innermost_place; place != nullptr; place = place->outer())
    if (std::string document = place->document(); !document.empty())
      return document;
  return {};
}
} // namespace

Fatal_error::Fatal_error(const char* file, int line, const std::string& fault, Game_place place,
                         std::string document)
  : std::runtime_error(place.words.empty() ? fault : fault + " (" + place.words + ")")
  , file(file)
  , line(line)
  , fault(fault)
  , place(std::move(place))
  , document(std::move(document))
{
}

Fatal_error::Caught::Caught()
  : m_outer(innermost_catch)
  , m_no_unwind(no_unwind)
  , m_exceptions(std::uncaught_exceptions())
{
  innermost_catch = this;
}

Fatal_error::Caught::~Caught()
{
  innermost_catch = m_outer;
}

No_unwind::No_unwind()
{
  ++no_unwind;
}

No_unwind::~No_unwind()
{
  --no_unwind;
}

void check_impl(const char* file, int line, const std::string& fault)
{
  // Thrown only where the catcher's own code runs: not inside a destructor
  // or a noexcept function it called, nor while another exception unwinds.
  const Fatal_error::Caught* caught = innermost_catch;
  if (caught != nullptr && caught->m_no_unwind == no_unwind && caught->m_exceptions == std::uncaught_exceptions())
    throw Fatal_error(file, line, fault, current_place(), document_in_focus());
  const std::string message = placed(fault);
  if (with_source_place())
    std::fprintf(stderr, "Tavlin: fatal error: %s (%s:%d)\n", message.c_str(), file, line);
  else
    std::fprintf(stderr, "Tavlin: fatal error: %s\n", message.c_str());
  std::fflush(stderr);
  // Nothing of the game is written now: what it holds may be what failed.
  Third_party::Process_end::failing();
  show_over_window(message);
  std::exit(1);
}

Fatal_place::Fatal_place()
  : m_outer(innermost_place)
{
  innermost_place = this;
}

const Fatal_place* Fatal_place::innermost()
{
  return innermost_place;
}

// Places end in the reverse order of their start (they live on the stack),
// also when a throwing fatal handler unwinds them.
Fatal_place::~Fatal_place()
{
  innermost_place = m_outer;
}

Fixed_place::Fixed_place(Game_place place)
  : m_place(std::move(place))
{
}

std::string Fixed_place::where() const
{
  return m_place.words;
}

std::string Fixed_place::file_line() const
{
  return m_place.file_line;
}

} // namespace Tavlin
