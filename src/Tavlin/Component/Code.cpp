#include <Tavlin/Component/Code.hpp>
#include <Tavlin/Utils/check.hpp>

#include <algorithm>
#include <map>

namespace Tavlin::Component
{

Code::Code(const std::string& entity, const std::string& component)
  : Base(entity, component)
{
}

void Code::add_button(const std::string& value, int x, int y, int w, int h)
{
  m_buttons.push_back({value, x, y, w, h});
}

void Code::add_answer_item(const std::string& value)
{
  m_answer.push_back(value);
}

// Rectangles include all four edges; where they overlap the button added
// first wins. The far edges are summed in 64 bits: a rectangle from the
// data that reaches past the int range must not overflow on every click.
std::size_t Code::button_at(int x, int y) const
{
  for (std::size_t i = 0; i < m_buttons.size(); ++i)
  {
    const Button& b = m_buttons[i];
    if (b.x <= x && x <= std::int64_t(b.x) + b.w && b.y <= y && y <= std::int64_t(b.y) + b.h)
      return i;
  }
  return none;
}

bool Code::hover(int x, int y)
{
  if (x == no_pointer && y == no_pointer)
    m_hover = m_buttons.empty() ? none : 0;
  else
    m_hover = button_at(x, y);
  return m_hover != none;
}

// Only the exact no-pointer point stands for the gamepad: a pointer just
// left of or above the picture is a miss, not a press of the highlight.
bool Code::click(int x, int y)
{
  if (!(x == no_pointer && y == no_pointer))
    m_hover = button_at(x, y);
  else if (m_hover == none)
  {
    // A gamepad press with nothing lit lights the first button instead.
    hover(no_pointer, no_pointer);
    return false;
  }
  if (m_hover == none)
    return false;
  m_last.clear();
  m_entered.push_back(m_hover);
  return true;
}

void Code::finish()
{
  m_last = std::move(m_entered);
  m_entered.clear();
}

std::string Code::readout() const
{
  const std::vector<std::size_t>& shown = m_entered.empty() ? m_last : m_entered;
  // Never fewer places than values shown: an answer-less lock still
  // shows what was pressed.
  const std::size_t places = std::max(m_answer.size(), shown.size());
  std::string text;
  for (std::size_t i = 0; i < places; ++i)
  {
    if (i > 0)
      text += "  ";
    text += i < shown.size() ? m_buttons[shown[i]].value : "\u2013";
  }
  return text;
}

bool Code::shows_failure() const
{
  if (!m_entered.empty() || m_last.size() != m_answer.size())
    return false;
  for (std::size_t i = 0; i < m_last.size(); ++i)
    if (m_buttons[m_last[i]].value != m_answer[i])
      return true;
  return false;
}

void Code::build_grid()
{
  std::map<int, std::size_t> columns, rows;
  for (const Button& b : m_buttons)
  {
    columns[b.x];
    rows[b.y];
  }
  std::size_t number = 0;
  for (auto& [x, column] : columns)
    column = number++;
  number = 0;
  for (auto& [y, row] : rows)
    row = number++;

  m_grid.assign(columns.size(), std::vector<std::size_t>(rows.size(), none));
  for (std::size_t i = 0; i < m_buttons.size(); ++i)
  {
    Button& b = m_buttons[i];
    b.col = columns[b.x];
    b.row = rows[b.y];
    m_grid[b.col][b.row] = i;
  }
}

namespace
{

std::size_t step(std::size_t index, int direction, std::size_t count)
{
  if (direction > 0)
    return std::min(index + 1, count - 1);
  if (direction < 0)
    return index == 0 ? 0 : index - 1;
  return index;
}

} // namespace

// A full push goes straight along a row or a column; a half push sideways
// goes diagonally. An empty cell in that direction leaves the highlight;
// with nothing lit (a pointer left the buttons) the first button lights.
bool Code::move(double dx, double dy)
{
  if (m_hover == none)
    return hover(no_pointer, no_pointer);
  if (m_grid.empty())
    build_grid();

  int horizontal = 0, vertical = 0;
  if (dx > 0.9)
    horizontal = 1;
  else if (dx < -0.9)
    horizontal = -1;
  else if (dy > 0.9)
    vertical = 1;
  else if (dy < -0.9)
    vertical = -1;
  else if (dx > 0.4 || dx < -0.4)
  {
    horizontal = dx > 0 ? 1 : -1;
    vertical = dy > 0 ? 1 : -1;
  }

  const Button& from = m_buttons[m_hover];
  std::size_t col = step(from.col, horizontal, m_grid.size());
  std::size_t row = step(from.row, vertical, m_grid[col].size());
  if (m_grid[col][row] != none)
    m_hover = m_grid[col][row];
  return true;
}

bool Code::success() const
{
  if (m_entered.size() != m_answer.size())
    return false;
  for (std::size_t i = 0; i < m_entered.size(); ++i)
    if (m_buttons[m_entered[i]].value != m_answer[i])
      return false;
  return true;
}

bool Code::failure() const
{
  return m_entered.size() == m_answer.size() && !success();
}

const Code::Button& Code::highlighted() const
{
  check(m_hover != none, "No highlighted button in code lock " + entity());
  return m_buttons[m_hover];
}

int Code::xmin() const
{
  return highlighted().x;
}

int Code::xmax() const
{
  return highlighted().x + highlighted().w;
}

int Code::ymin() const
{
  return highlighted().y;
}

int Code::ymax() const
{
  return highlighted().y + highlighted().h;
}

} // namespace Tavlin::Component
