/*
 * Covers pictures as still images, animation sheets and cropped views: their size, depth, copying
 * and hit tests. Most tests build a picture core in memory and hand it to the component, which
 * keeps it by pointer, so a mask put on the core later changes the hits. The Scene_images tests
 * load pictures and fonts by path instead and need their fixture. Sizes and hits refer to the part
 * shown at the moment, which is the current cell of a sheet or the cropped rectangle.
 */
#include "support/fatal.hpp"
#include "support/image_core.hpp"
#include "support/scene_packages.hpp"

#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Cropped.hpp>
#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Depth.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace C = Tavlin::Component;
using Tavlin::Collision_type;
using Tavlin::Point;
using Tavlin::Test::image_core;

TEST(Image, rescale_sets_depth_and_size_from_one_value)
{
  struct Case
  {
    double value;
    int z;
  };
  // Scale is the value divided by 3240, while depth is the value cut toward zero, not rounded:
  // 1619.7 gives 1619, and -7.9 gives -7 rather than -8.
  for (const Case& c : std::vector<Case>{{1619.7, 1619}, {3240, 3240}, {-0.5, 0}, {-7.9, -7}})
  {
    C::Image image("hero_body", "image", image_core(10, 10), 5, Collision_type::BOX);
    image.rescale(c.value);
    EXPECT_EQ(image.z(), c.z) << c.value;
    EXPECT_DOUBLE_EQ(image.scale(), c.value / 3240) << c.value;
  }
}

TEST(Image, relative_origin_uses_the_size_shown_at_the_call)
{
  C::Image plain("a", "image", image_core(300, 200), 0, Collision_type::BOX);
  plain.set_relative_origin(0.5, 1);
  // The factors multiply the shown size: 0.5 * 300 = 150 and 1 * 200 = 200.
  EXPECT_EQ(plain.origin(), Point(150, 200));

  // The size that counts is one cell: 400 / 4 = 100 wide and 101 / 2 = 50 high, the odd row of
  // pixels being dropped. Half of that is (50, 25).
  C::Animation sheet("b", "image", image_core(400, 101), 0, 4, 2, true, Collision_type::BOX);
  sheet.set_relative_origin(0.5, 0.5);
  EXPECT_EQ(sheet.origin(), Point(50, 25));

  C::Cropped keypad("c", "image", image_core(300, 200), 0);
  EXPECT_EQ(std::make_pair(keypad.width(), keypad.height()), std::make_pair(300, 200));
  // The arguments are left, right, top, bottom, with right and bottom exclusive: 60 - 10 = 50 wide
  // and 50 - 20 = 30 high.
  keypad.crop(10, 60, 20, 50);
  EXPECT_EQ(std::make_pair(keypad.width(), keypad.height()), std::make_pair(50, 30));
  keypad.set_relative_origin(0.5, 0.5);
  // Widening the crop afterwards leaves the origin at half of the earlier 50 x 30, because it was
  // stored as a point and not as a factor.
  keypad.crop(0, 300, 0, 200);
  EXPECT_EQ(keypad.origin(), Point(25, 15));
  EXPECT_EQ(keypad.collision(), Collision_type::UNCLICKABLE);
}

TEST(Image, copy_shares_the_picture_and_nothing_else)
{
  C::Image first("a", "image", image_core(8, 8), 42, Collision_type::PIXEL_PERFECT);
  first.set_scale(0.5);
  first.set_alpha(100);
  first.set_highlight(30);
  first.on() = false;
  first.origin() = Point(3, 4);
  // The new image takes its own id but starts with the shown state, origin and collision type of
  // the first one. Only the core is shared, so later changes to alpha or depth stay on the side
  // where they are made.
  C::Image copy("b", "image", first);
  EXPECT_EQ(copy.core(), first.core());
  EXPECT_EQ(copy.id(), C::Id("b", "image"));
  EXPECT_EQ(copy.str_value(), first.str_value());
  EXPECT_EQ(copy.origin(), Point(3, 4));
  EXPECT_EQ(copy.collision(), Collision_type::PIXEL_PERFECT);

  copy.set_alpha(7);
  copy.z() = 1;
  EXPECT_EQ(first.alpha(), 100);
  EXPECT_EQ(first.z(), 42);
  EXPECT_EQ(first.str(), "Image(a:image) = OFF, z=42, scale=0.500000, alpha=100, highlight=30");
}

TEST(Image, pixel_hits_read_the_mask_and_maskless_pictures_count_as_boxes)
{
  // Without a mask the pixel-perfect image falls back to its box, which covers 0 to 9 across and 0
  // to 3 down; x = 10 is already outside.
  auto core = image_core(10, 4);
  C::Image box("box", "image", core, 0, Collision_type::PIXEL_PERFECT);
  EXPECT_TRUE(box.is_target_inside(0, 0));
  EXPECT_TRUE(box.is_target_inside(9, 3));
  EXPECT_FALSE(box.is_target_inside(10, 0));
  EXPECT_FALSE(box.is_target_inside(-1, 2));

  // The image holds this same core, so it uses the mask from the next hit test on.
  core->mask = Tavlin::Bitmap_2(10, 4, false);
  core->mask.set(7, 2, true);
  EXPECT_TRUE(box.is_target_inside(7, 2));
  // Swapped coordinates must miss; this catches a mask read as row, column. Here y = 7 also lies
  // below the four rows.
  EXPECT_FALSE(box.is_target_inside(2, 7));
  EXPECT_FALSE(box.is_target_inside(6, 2));
  EXPECT_FALSE(box.is_target_inside(0, 4)); // outside: never read past the mask
}

TEST(Animation, hit_test_reads_the_cell_that_is_shown)
{
  // Two cells of 5 x 4; only the right cell has its top-left pixel set.
  auto core = image_core(10, 4);
  core->mask = Tavlin::Bitmap_2(10, 4, false);
  core->mask.set(5, 0, true);
  C::Animation blink("lamp", "image", core, 0, 2, 1, true, Collision_type::PIXEL_PERFECT);
  EXPECT_FALSE(blink.is_target_inside(0, 0));
  EXPECT_FALSE(blink.is_target_inside(5, 0)); // beyond the shown cell
  // Each frame made from the sheet lasts one tick, so a single call moves on to the right cell.
  // Local (0, 0) then reads mask pixel (5, 0).
  blink.next_frame();
  EXPECT_TRUE(blink.is_target_inside(0, 0));

  // Game data may name cells beyond the sheet: nothing is shown there.
  for (auto cell : std::vector<std::pair<int, int>>{{2, 0}, {0, 1}, {-1, 0}})
  {
    // Goes back to a single frame, so that index 0 is the current one, before that frame is
    // pointed at a cell outside the 2 x 1 grid.
    blink.reset(false, 1);
    blink.frames()[0] = {cell.first, cell.second, 1, 0};
    EXPECT_FALSE(blink.is_target_inside(0, 0)) << cell.first << ", " << cell.second;
  }
}

TEST(Animation, sheet_cells_become_frames_row_by_row)
{
  // 1001 / 4 gives cells 250 wide with one pixel column left over, and 300 / 2 gives cells 150
  // high.
  C::Animation sheet("s", "image", image_core(1001, 300), 0, 4, 2, true, Collision_type::BOX);
  std::vector<std::pair<int, int>> cells;
  for (const auto& frame : sheet.frames())
  {
    EXPECT_EQ(frame.duration, 1);
    EXPECT_EQ(frame.elapsed, 0);
    cells.emplace_back(frame.column, frame.row);
  }
  EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{
                     {0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}}));
  EXPECT_TRUE(sheet.animated());
  EXPECT_TRUE(sheet.playing());

  // Frame fields are column, row, duration, elapsed. Column 3 spans 3 * 250 = 750 to 1000 and row
  // 1 spans 150 to 300. The edges follow the edited frame, so they are not fixed at construction.
  sheet.frames()[0] = {3, 1, 1, 0};
  EXPECT_EQ(std::make_pair(sheet.xmin(), sheet.xmax()), std::make_pair(750, 1000));
  EXPECT_EQ(std::make_pair(sheet.ymin(), sheet.ymax()), std::make_pair(150, 300));
  EXPECT_EQ(sheet.width(), 250);

  // Leaves one frame, at the first cell and lasting five ticks. With one frame nothing moves, so
  // the sheet no longer counts as animated.
  EXPECT_EQ(sheet.reset(false, 5), 1u);
  ASSERT_EQ(sheet.frames().size(), 1u);
  EXPECT_EQ(sheet.current_frame().duration, 5);
  EXPECT_EQ(sheet.xmin(), 0);
  EXPECT_FALSE(sheet.animated());

  C::Animation single("t", "image", image_core(10, 10), 0, 1, 1, false, Collision_type::BOX);
  EXPECT_FALSE(single.animated());
}

TEST(Animation, frames_last_their_ticks_and_end_without_loop)
{
  // Frame 0 for two ticks, frame 1 for one tick.
  struct Tick
  {
    bool answer;
    std::size_t current;
    bool last;
  };
  for (bool loop : {true, false})
  {
    C::Animation walk("w", "image", image_core(20, 10), 0, 2, 1, loop, Collision_type::BOX);
    walk.frames() = {{0, 0, 2, 0}, {1, 0, 1, 0}};
    EXPECT_FALSE(walk.is_last_frame());
    // The first tick uses up half of frame 0, the second moves to frame 1, the third returns to
    // frame 0. Without loop that third call still rewinds, but answers false to tell the caller
    // that the run is over.
    for (const Tick& t : std::vector<Tick>{{true, 0, false}, {true, 1, true}, {loop, 0, false}})
    {
      EXPECT_EQ(walk.next_frame(), t.answer) << loop;
      EXPECT_EQ(walk.current(), t.current) << loop;
      EXPECT_EQ(walk.is_last_frame(), t.last) << loop;
    }
  }

  C::Animation slow("s", "image", image_core(20, 10), 0, 2, 1, true, Collision_type::BOX);
  // Being on the last frame is not enough: is_last_frame() turns true on that frame's final tick.
  // Frame 1 lasts two ticks, so it is false on arrival and true one tick later.
  slow.frames() = {{0, 0, 1, 0}, {1, 0, 2, 0}};
  slow.next_frame();
  EXPECT_FALSE(slow.is_last_frame());
  slow.next_frame();
  EXPECT_TRUE(slow.is_last_frame());
}

TEST(Animation, a_grid_without_cells_ends_at_construction)
{
  // Zero or negative counts must stop in the constructor, since the cell size is found by dividing
  // by them.
  for (auto [columns, rows] : std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {-2, 3}})
    EXPECT_FATAL(C::Animation("door", "image", image_core(10, 10), 0, columns, rows, true,
                              Collision_type::BOX),
                 "Animation door:image needs at least one column and one row, not "
                   + std::to_string(columns) + " x " + std::to_string(rows));
}

namespace
{
using Scene_images = Tavlin::Test::Scene_packages;
} // namespace

TEST_F(Scene_images, a_pixel_precise_picture_brings_its_mask_per_shown_cell)
{
  C::Animation lamp("lamp", "image", "images/objects/lamp.png", 7, 2, 1, true,
                    Collision_type::PIXEL_PERFECT, false);
  EXPECT_EQ(lamp.z(), 7);
  EXPECT_EQ(std::make_pair(lamp.width(), lamp.height()), std::make_pair(2, 2));
  // The same local point is a hit in the first cell and a miss in the second, so the loaded mask
  // is read with the offset of the cell on show.
  EXPECT_TRUE(lamp.is_target_inside(0, 0));
  lamp.next_frame();
  EXPECT_FALSE(lamp.is_target_inside(0, 0));
  EXPECT_TRUE(lamp.is_target_inside(1, 0));
}

TEST_F(Scene_images, a_picture_without_a_stored_mask_is_hit_as_a_box)
{
  C::Image plain("hall", "image", "images/backgrounds/hall.png", 0, Collision_type::BOX, false);
  C::Image precise("hall2", "image", "images/backgrounds/hall.png", 0,
                   Collision_type::PIXEL_PERFECT, false);
  // Two images made from one path share one core, even though their collision types differ.
  EXPECT_EQ(precise.core(), plain.core());
  EXPECT_TRUE(precise.is_target_inside(299, 199));
  EXPECT_FALSE(precise.is_target_inside(300, 0));

  C::Cropped keypad("code", "image", "images/backgrounds/hall.png", 3);
  EXPECT_EQ(std::make_pair(keypad.width(), keypad.height()), std::make_pair(300, 200));
  EXPECT_EQ(keypad.collision(), Collision_type::UNCLICKABLE);
  EXPECT_EQ(keypad.z(), 3);
}

TEST_F(Scene_images, rectangles_texts_and_their_composition)
{
  C::Image small("a", "image", 100, 100, 255, 0, 0, 255);
  EXPECT_EQ(small.z(), Tavlin::Depth::panel);
  EXPECT_EQ(small.collision(), Collision_type::BOX);
  EXPECT_DOUBLE_EQ(small.scale(), 1);
  EXPECT_EQ(small.width(), 100);

  C::Image large("b", "image", 1024, 1024, 0, 0, 0, 128);
  EXPECT_GT(large.scale(), 1);
  // The large rectangle is kept with fewer pixels and scaled up on show. Its width is a whole
  // number, so the shown width may miss 1024 by up to one stored pixel, which is as wide as the
  // scale.
  EXPECT_NEAR(large.width() * large.scale(), 1024, large.scale());
  // Asked for at full size it keeps every pixel.
  C::Image full("c", "image", 1024, 1024, 0, 0, 0, 128, true);
  EXPECT_DOUBLE_EQ(full.scale(), 1);
  EXPECT_EQ(full.width(), 1024);

  C::Font font("Interface", "font", "fonts/DejaVuSans.ttf", 40);
  C::Image text("label", "image", font, "FFFFFF", "Key", false);
  C::Image outlined("label2", "image", font, "FFFFFF", "Key", true);
  EXPECT_EQ(text.z(), Tavlin::Depth::panel_detail);
  EXPECT_EQ(text.collision(), Collision_type::BOX);
  EXPECT_GT(outlined.width(), text.width());

  const int text_width = text.width();
  // The text is joined to the right: widths add up and the taller height wins. Only the left image
  // changes, and it keeps its own depth.
  small.compose_with(text);
  EXPECT_EQ(small.width(), 100 + text_width);
  EXPECT_EQ(small.height(), std::max(100, text.height()));
  EXPECT_EQ(text.width(), text_width);
  EXPECT_EQ(small.z(), Tavlin::Depth::panel);
}
