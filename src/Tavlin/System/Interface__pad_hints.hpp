#pragma once

// The pad's hints of what its buttons do: the action selector's verbs while
// it shows them, standing in their corner above the bag bar's right end,
// moved as far from it as they must off the faces and the texts.

#include <Tavlin/System/Interface_part.hpp>
#include <Tavlin/Utils/geometry.hpp>

#include <cstddef>
#include <vector>

namespace Tavlin::System
{

class Pad_hints final : public Interface_part
{
public:
  using Interface_part::Interface_part;
  // Their corner, above the bar.
  void init() override;
  void place(Layout_pass& pass) override;

private:
  // The move the layout gave them, for the verbs made the made-th time; and
  // whether they have been placed since.
  Vector m_move = Vector(0, 0);
  std::size_t m_made = 0;
  bool m_placed = false;
  // Scratch of place, kept for its room.
  std::vector<Box> m_pieces;
};

} // namespace Tavlin::System
