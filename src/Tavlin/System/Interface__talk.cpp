// The lines of talk's place.
#include "Interface__talk.hpp"

#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/System/Interface_layout.hpp>
#include <Tavlin/System/Interface_measures.hpp>

#include <algorithm>
#include <array>

namespace Tavlin::System
{

namespace
{

using Image = Component::Image;
using Absolute = Component::Absolute_position;
using Relative = Component::Relative_position;

// The sizes a text of the interface may take where it has no room at its
// own, as fractions of it: the player's size first, then each smaller size
// of the settings down to the normal size's, never below it (at Tiny, its
// own alone).
struct Text_sizes
{
  std::array<double, Config::interface_sizes.size()> factors{};
  std::size_t count = 0;
  const double* begin() const { return factors.data(); }
  const double* end() const { return factors.data() + count; }
};

Text_sizes text_sizes(int player)
{
  Text_sizes sizes;
  sizes.factors[sizes.count++] = 1;
  for (auto size = Config::interface_sizes.rbegin(); size != Config::interface_sizes.rend(); ++size)
    if (size->setting < player && size->setting >= Config::normal_interface_size)
      sizes.factors[sizes.count++] = double(size->setting) / player;
  return sizes;
}

} // namespace

void Talk::place(Layout_pass& pass)
{
  auto home = m_content.request<Absolute>("Comment", "home");
  auto at = m_content.request<Absolute>("Comment", "position");
  // The lines as the logic made them: their pictures, their scale and their
  // places under the first; made anew, measured anew.
  static thread_local std::string line;
  std::size_t count = 0;
  for (; home && at; ++count)
  {
    line.assign("Comment_").append(std::to_string(count));
    auto image = m_content.request<Image>(line, "image");
    auto position = m_content.request<Relative>(line, "position");
    if (!image || !position)
      break;
    if (m_lines.size() <= count)
      m_lines.resize(count + 1);
    Line& said = m_lines[count];
    if (said.image.lock() != image || said.position.lock() != position)
    {
      said = {image, position, image->scale(), position->offset()};
      // A new text is placed from its own home: where the one before had
      // to move (another speaker, another width) is nothing to keep.
      if (count == 0)
        m_move = Vector(Point::invalid());
    }
  }
  m_pieces.clear();
  if (count == 0 || !std::any_of(m_lines.begin(), m_lines.begin() + std::ptrdiff_t(count), [](const auto& said) {
        auto image = said.image.lock();
        return image && image->on() && image->alpha() != 0;
      }))
  {
    m_move = Vector(Point::invalid());
    return;
  }
  // Said above the speaker: the last line stays there whatever their size.
  const double foot = home->value().y() + m_lines[count - 1].offset.y();
  auto lay = [&](double size) {
    m_pieces.clear();
    for (std::size_t i = 0; i < count; ++i)
    {
      const Line& said = m_lines[i];
      auto image = said.image.lock();
      if (!image->on() || image->alpha() == 0)
        continue;
      const Point top(home->value().x(), foot - (foot - home->value().y()) * size);
      m_pieces.push_back(drawn_box(*image, top + said.offset * size, said.scale * size));
    }
  };
  // Up, left or right off the faces: the speaker stands below. Where no
  // place is clear at their size, the lines all shrink together, down to the
  // normal size's at most.
  const Ways ways{.down = false};
  double size = 1;
  Vector move;
  for (const double factor : text_sizes(interface_size()))
  {
    size = factor;
    lay(size);
    move = pass.settle(m_pieces, ways, m_move);
    if (pass.clear(m_pieces, move, 1))
      break;
  }
  m_move = move;
  for (std::size_t i = 0; i < count; ++i)
  {
    const Line& said = m_lines[i];
    auto image = said.image.lock();
    if (image->scale() != said.scale * size)
      image->set_scale(said.scale * size);
    if (auto position = said.position.lock(); position->offset() != said.offset * size)
      position->set(said.offset * size);
  }
  const Point target = Point(home->value().x(), foot - (foot - home->value().y()) * size) + move;
  if (at->value() != target)
    at->set(target);
  for (const Box& piece : m_pieces)
    pass.keep(moved(piece, move));
}

} // namespace Tavlin::System
