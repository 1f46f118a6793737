#pragma once

#include "support/faces.hpp"

#include <Tavlin/Content.hpp>

#include <map>
#include <vector>

namespace Tavlin::Test
{

// Watches the dialog choices frame after frame: at one interface size they
// stand inside one band, its bottom on the screen's bottom, in one column at
// one text size, from a talk's first offer to its last and in every talk.
// Each look gives the choices seen out of that arrangement in the frame
// the store holds now.
class Choice_band_watch
{
public:
  std::vector<Covered> look(const Content& content);

private:
  // How the choices stood when first seen at a size: the band's bottom,
  // their left edge, their text's scale.
  struct Arrangement
  {
    double bottom;
    double left;
    double scale;
  };
  std::map<int, Arrangement> m_seen;
};

} // namespace Tavlin::Test
