#include "e2e/walkthrough.hpp"

#include <gtest/gtest.h>

using Tavlin::Test::Frame_harness;
using Tavlin::Test::Walkthrough;
using Tavlin::Test::Whole_engine;

TEST(Walkthrough, the_sample_game_is_won_by_mouse)
{
  Frame_harness h(Whole_engine{Frame_harness::sample_game().path, 1});
  auto mouse = Tavlin::Test::make_mouse_player(h);
  Walkthrough walk(h, *mouse);
  walk.play_to_the_end();
}
