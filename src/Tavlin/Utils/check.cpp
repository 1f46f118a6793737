#include <Tavlin/Utils/check.hpp>

#include <Tavlin/Third_party/Process_end.hpp>

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <sstream>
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

// The message in lines of at most columns characters, broken at spaces (a
// longer word at the column): a box is as wide as its longest line, and
// one wider than the screen is cut at both sides.
std::string in_lines(const std::string& message, std::size_t columns)
{
  const auto letters = [](const std::string& text) {
    return std::size_t(std::count_if(text.begin(), text.end(), [](char byte) { return (byte & 0xC0) != 0x80; }));
  };
  std::string text;
  std::size_t line = 0;
  std::istringstream words(message);
  for (std::string word; std::getline(words, word, ' ');)
  {
    if (line > 0 && line + 1 + letters(word) > columns)
    {
      text += '\n';
      line = 0;
    }
    else if (line > 0)
    {
      text += ' ';
      ++line;
    }
    // A word longer than a line: cut at the column, never inside a
    // character.
    while (letters(word) > columns - line)
    {
      std::size_t cut = 0;
      for (std::size_t taken = 0; taken < columns - line; ++taken)
        do
          ++cut;
        while (cut < word.size() && (word[cut] & 0xC0) == 0x80);
      text += word.substr(0, cut) + '\n';
      word.erase(0, cut);
      line = 0;
    }
    text += word;
    line += letters(word);
  }
  return text;
}

// How many characters a line of the box holds on the screen of the window:
// the box's font is of 12 points, and a character of it about three fifths
// as wide as it is high; a margin is left on either side.
std::size_t box_columns(SDL_Window* window)
{
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
  SDL_Rect screen = {0, 0, 1024, 768};
  if (SDL_GetDisplayUsableBounds(display, &screen) != 0)
    SDL_GetDisplayBounds(display, &screen);
  float dpi = 0;
  if (SDL_GetDisplayDPI(display, nullptr, &dpi, nullptr) != 0 || dpi < 72)
    dpi = 96;
  const double character = 12.0 * dpi / 72 * 0.6;
  constexpr double margins = 160;
  return std::clamp(std::size_t(std::max(0.0, screen.w - margins) / character), std::size_t(24), std::size_t(100));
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
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tavlin: fatal error",
                           in_lines(message, box_columns(fatal_window)).c_str(), fatal_window);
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
