#pragma once

// A close-up or a code lock shown over the game: its window growing in and
// shrinking away, the lock's button under the pointer lit in the player's
// colour, and the readout under the keys of what the player entered.

#include <Tavlin/System/Interface_part.hpp>

namespace Tavlin::System
{

class Code_lock final : public Interface_part
{
public:
  using Interface_part::Interface_part;
  void update(bool relaid) override;

private:
  // The window's appearance and the lit button, as the logic and the
  // control ask.
  void update_window();
  // The readout under the lock's keys, made again only when what it shows
  // changes; it stands in the strip between the keys and the picture's
  // lower edge, following the picture as it grows and shrinks.
  void update_readout();
};

} // namespace Tavlin::System
