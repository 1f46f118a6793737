#pragma once

#include <Tavlin/Component/Base.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tavlin::Component
{

// A code-lock puzzle: buttons on the lock's picture (in its pixels, origin
// at the top-left corner), the expected sequence of values and what the
// player has pressed so far. The pointer hit-tests the buttons; a gamepad
// moves a highlight over a grid of them and presses it.
class Code : public Base
{
public:
  static constexpr std::size_t none = static_cast<std::size_t>(-1);
  // What the gamepad passes instead of a pointer position.
  static constexpr int no_pointer = -1;

  struct Button
  {
    std::string value;
    std::int32_t x, y, w, h;
    std::size_t col = 0;
    std::size_t row = 0;
  };

  Code(const std::string& entity, const std::string& component);

  std::string str_name() const override { return "Code"; }

  void add_button(const std::string& value, int x, int y, int w, int h);
  void add_answer_item(const std::string& value);

  // (-1, -1) highlights the first button; any other point highlights the
  // button under it, or nothing. True when a button is highlighted.
  bool hover(int x, int y);
  // (-1, -1) presses the highlighted button, or only lights the first one
  // when none is lit; any other point presses the button under it. True
  // when a button was pressed.
  bool click(int x, int y);
  // Moves the highlight to the neighbour in the stick's direction. True
  // when a button is highlighted afterwards.
  bool move(double dx, double dy);
  bool has_highlight() const { return m_hover != none; }
  // Forgets what was entered, also the last whole entry.
  void reset()
  {
    m_entered.clear();
    m_last.clear();
  }
  // A whole entry has been judged: the next press starts a new one, and
  // the readout shows this one until then.
  void finish();
  // What the lock shows of the entry: one place per value of the answer,
  // the values pressed so far (or the last whole entry, until the next
  // press) and a dash for each still to come, so that the player sees both
  // what went in and how many it takes.
  std::string readout() const;
  // The readout shows a whole entry that was judged wrong.
  bool shows_failure() const;
  const std::vector<Button>& buttons() const { return m_buttons; }

  bool success() const;
  bool failure() const;

  // The bounds of the highlighted button.
  int xmin() const;
  int xmax() const;
  int ymin() const;
  int ymax() const;

private:
  std::size_t button_at(int x, int y) const;
  const Button& highlighted() const;
  void build_grid();

  std::vector<Button> m_buttons;
  std::vector<std::string> m_answer;
  std::vector<std::size_t> m_entered;
  std::vector<std::size_t> m_last;
  std::size_t m_hover = none;
  // m_grid[column][row]: a button index, or none for an empty cell.
  std::vector<std::vector<std::size_t>> m_grid;
};

} // namespace Tavlin::Component
