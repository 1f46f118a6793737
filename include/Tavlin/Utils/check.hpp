#pragma once

#include <string>

struct SDL_Window;

namespace Tavlin
{

// Ends the program with exit status 1 after one line on the standard error
// stream that names the message with the game's place (see Fatal_place);
// the engine's own source file and line are added only when the environment
// sets TAVLIN_FATAL_SOURCE, for the engine's developers. Where the game's
// window is on a screen, the message is then also shown in a box over it,
// which the player closes. Destructors of the engine, the systems and the
// store do not run, so nothing is saved.
[[noreturn]] void check_impl(const char* file, int line, const std::string& message);

// A place of the game as a fatal message names it: its words, which end the
// message between parentheses ("data/rooms/yard.yaml:42, object bell"), and
// the file and line of the game's data among them ("data/rooms/yard.yaml:42");
// each empty when there is none.
struct Game_place
{
  std::string words;
  std::string file_line;
};

// A handler that check_impl calls before it exits, with the fault and its
// place apart (placed(fault) gives the message as printed). Test programs
// install one that throws, so that a test can assert the exact message; the
// game check installs one to go on past a mistake, keeping the place of
// each; a game played never does. Pass nullptr to remove it; the previous
// handler is returned.
using Fatal_handler = void (*)(const char* file, int line, const std::string& fault,
                               const Game_place& place);
Fatal_handler set_fatal_handler(Fatal_handler handler);

// The window over which a fatal message is shown, or nullptr while there is
// none: the video wrapper names its window from creation to destruction.
void set_fatal_window(SDL_Window* window);

// The place that a fatal message would name now: the innermost one that
// names one.
Game_place current_place();
// The message as a fatal check would give it now: with the innermost place.
std::string placed(const std::string& message);

// While one lives, every fatal message ends with the place it names between
// parentheses: the readers of game data name the file, line and entity they
// read, the script runner the action and step it runs, the package reader
// the package and member. Places nest and the innermost speaks; its text is
// only built when a message needs it, so that a place costs next to nothing.
class Fatal_place
{
public:
  Fatal_place();
  virtual ~Fatal_place();
  Fatal_place(const Fatal_place&) = delete;
  Fatal_place& operator=(const Fatal_place&) = delete;

  // Must not end the program itself. Empty: this place names none, and
  // the one around it speaks.
  virtual std::string where() const = 0;
  // The file and line of the game's data that where() names ("data/rooms/
  // yard.yaml:42"); empty for a place that names none.
  virtual std::string file_line() const { return {}; }
  // The place this one lies in, or nullptr.
  const Fatal_place* outer() const { return m_outer; }
  // The innermost place that lives now, or nullptr.
  static const Fatal_place* innermost();

private:
  Fatal_place* m_outer;
};

// A place known when it starts, kept from where the game met it: "data/
// sounds/bell.yaml:2, sound bell". One whose words are empty names none:
// the outer one speaks.
class Fixed_place : public Fatal_place
{
public:
  explicit Fixed_place(Game_place place);
  std::string where() const override;
  std::string file_line() const override;

private:
  Game_place m_place;
};

} // namespace Tavlin

// The message is only built when the condition fails.
#define check(condition, message)                                              \
  do                                                                           \
  {                                                                            \
    if (!(condition))                                                          \
      ::Tavlin::check_impl(__FILE__, __LINE__, (message));                     \
  } while (false)
