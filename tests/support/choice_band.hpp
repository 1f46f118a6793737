#pragma once

#include "support/faces.hpp"

#include <Tavlin/Content.hpp>

#include <map>
#include <vector>

namespace Tavlin::Test
{

// Watches the dialog choices frame after frame: at one interface size they
// stand inside one band, its bottom on the screen's bottom, in one column,
// in every talk; at one text size from a talk's first offer to its last
// (another talk, with other faces above its band, may write them smaller;
// a later offer with a taller choice too, and the rest of the talk then).
// Each look gives the choices seen out of that arrangement in the frame
// the store holds now.
class Choice_band_watch
{
public:
  std::vector<Covered> look(const Content& content);
  // A talk begins that the watch saw no end of (a scene set up anew): its
  // text may stand at another scale than the last.
  void begin_talk() { m_talk_scale = 0; }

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
  // The text's scale in this talk, first seen (0: no talk yet).
  double m_talk_scale = 0;
};

} // namespace Tavlin::Test
