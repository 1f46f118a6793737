#pragma once

#include <stdexcept>
#include <string>

struct SDL_Window;

namespace Tavlin
{

// A place of the game as a fatal message names it: its words, which end the
// message between parentheses ("data/rooms/yard.yaml:42, object bell"), and
// the file and line of the game's data among them ("data/rooms/yard.yaml:42");
// each empty when there is none.
struct Game_place
{
  std::string words;
  std::string file_line;
};

// Ends the program with exit status 1 after one line on the standard error
// stream that names the message with the game's place (see Fatal_place);
// the engine's own source file and line are added only when the environment
// sets TAVLIN_FATAL_SOURCE, for the engine's developers. Where the game's
// window is on a screen, the message is then also shown in a box over it,
// which the player closes. Destructors of the engine, the systems and the
// store do not run, so nothing is saved.
//
// Under a Fatal_catch of the calling thread it throws a Fatal_error instead,
// which that caller catches: the author's check, which notes the mistake and
// reads on, the packer, and the test program. Never through code that
// promises not to unwind: inside a No_unwind opened after the Fatal_catch,
// or while an exception unwinds, it ends the program as above.
[[noreturn]] void check_impl(const char* file, int line, const std::string& message);

// What the fatal check throws under a Fatal_catch: the fault and its place
// apart, the message as printed (what()), the engine's source place, and
// the document of the game's data that the innermost place reads, if any
// ("data/objects/bell.yaml").
struct Fatal_error : std::runtime_error
{
  Fatal_error(const char* file, int line, const std::string& fault, Game_place place, std::string document);
  const char* file;
  int line;
  std::string fault;
  Game_place place;
  std::string document;

  // While one lives, the fatal checks of its thread throw a Fatal_error,
  // which the code that opened it catches, rather than end the program.
  // They nest.
  class Caught
  {
  public:
    Caught();
    ~Caught();
    Caught(const Caught&) = delete;
    Caught& operator=(const Caught&) = delete;

  private:
    const Caught* m_outer;
    int m_no_unwind;
    int m_exceptions;
    friend void check_impl(const char*, int, const std::string&);
  };
};
using Fatal_catch = Fatal_error::Caught;

// While one lives, a fatal check of its thread ends the program, whatever
// Fatal_catch lives around it: destructors and noexcept functions of the
// engine that may reach a fatal check hold one, so that no Fatal_error
// crosses them (which would end the program with std::terminate instead of
// the message).
class No_unwind
{
public:
  No_unwind();
  ~No_unwind();
  No_unwind(const No_unwind&) = delete;
  No_unwind& operator=(const No_unwind&) = delete;
};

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
  // The document of the game's data that this place reads
  // ("data/rooms/yard.yaml"); empty for a place that reads none.
  virtual std::string document() const { return {}; }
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
