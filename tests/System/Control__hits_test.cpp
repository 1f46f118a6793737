/*
 * Checks which picture lies under a pointer position, by calling the control system directly
 * rather than through frames and clicks. Single tests pin down the geometry of one picture: box
 * edges, rounding, scale, origin, camera, zoom and pixel masks. Searches over the whole store then
 * check which picture wins by depth, visibility, filter and name. Pictures are placed in the
 * component store first, since a search only finds what is there and needs a position for its
 * candidate.
 */
#include "System/pointer_world.hpp"

#include <Tavlin/Component/Animation.hpp>

#include <functional>

using namespace Tavlin;
using namespace Tavlin::Test;

namespace
{

class Control_hits : public Pointer_world
{
protected:
  bool collides_at(double x, double y, const std::shared_ptr<Component::Image>& picture)
  {
    // The probe is handed over without being stored. Its last argument, true, keeps it in screen
    // coordinates, so moving the camera shifts the picture but not the pointer.
    return control.collides(std::make_shared<Component::Absolute_position>("Probe", "position", Point(x, y), true),
                            picture);
  }
  std::string first_at(double x, double y, const System::Control::Image_filter& filter = accept_all)
  {
    return control.first_collision(
      std::make_shared<Component::Absolute_position>("Probe", "position", Point(x, y), true), filter);
  }
  // Moves the position component already in the store, so the fixture must have created it
  // beforehand.
  void camera(double x, double y) { c.get<Component::Position>(CAMERA_POSITION)->set(Point(x, y)); }

  // Static, so that it can serve as the default argument of first_at, which has no object to take
  // a member from.
  static bool accept_all(const std::shared_ptr<Component::Image>&) { return true; }
};

TEST_F(Control_hits, boxes_are_hit_where_they_are_drawn)
{
  struct Case
  {
    const char* what;
    double x, y;          // the picture's position
    bool interface;
    double origin_x, origin_y, scale;
    int width, height;
    double camera_x, camera_y;
    double px, py;        // the pointer
    bool hit;
  };
  // Boxes are half open: at x 100 and width 50 they cover 100 to 149. Scaled sizes are cut down,
  // 101 x 0.5 = 50.5 giving 50. The origin is in unscaled pixels, so 25 at scale 2 moves the left
  // edge to 100 - 50 = 50. A world picture at 500 with the camera at 300 is hit at 200.
  const Case cases[] = {
    {"left and top edges belong to the box", 100, 100, true, 0, 0, 1, 50, 40, 0, 0, 100, 100, true},
    {"right edge does not", 100, 100, true, 0, 0, 1, 50, 40, 0, 0, 150, 120, false},
    {"bottom edge does not", 100, 100, true, 0, 0, 1, 50, 40, 0, 0, 120, 140, false},
    {"the pointer is taken to the nearest pixel", 100, 100, true, 0, 0, 1, 50, 40, 0, 0, 149.4, 139.4, true},
    {"a half pixel rounds away", 100, 100, true, 0, 0, 1, 50, 40, 0, 0, 149.5, 120, false},
    {"scale 0.5 of width 101 is 50 wide", 100, 100, true, 0, 0, 0.5, 101, 40, 0, 0, 149, 105, true},
    {"... and not 51", 100, 100, true, 0, 0, 0.5, 101, 40, 0, 0, 150, 105, false},
    {"the origin scales with the picture", 100, 100, true, 25, 20, 2, 50, 40, 0, 0, 50, 60, true},
    {"... left of its corner is off", 100, 100, true, 25, 20, 2, 50, 40, 0, 0, 49, 60, false},
    {"a world picture moves against the camera", 500, 100, false, 0, 0, 1, 50, 40, 300, 0, 200, 100, true},
    {"... and is no longer at its room x", 500, 100, false, 0, 0, 1, 50, 40, 300, 0, 500, 100, false},
    {"... on y as well", 500, 500, false, 0, 0, 1, 50, 40, 0, 200, 500, 300, true},
    {"... its room y is then off", 500, 500, false, 0, 0, 1, 50, 40, 0, 200, 500, 500, false},
    {"an interface picture ignores the camera", 500, 500, true, 0, 0, 1, 50, 40, 300, 200, 500, 500, true},
  };
  for (const auto& k : cases)
  {
    // Set for each row, so that no row inherits the camera of the one before.
    camera(k.camera_x, k.camera_y);
    auto picture = image("thing", k.x, k.y, k.width, k.height, 0, k.interface);
    picture->origin() = Point(k.origin_x, k.origin_y);
    picture->set_scale(k.scale);
    EXPECT_EQ(collides_at(k.px, k.py, picture), k.hit) << k.what;
  }
}

TEST_F(Control_hits, every_world_position_follows_the_camera_and_the_zoom)
{
  camera(300, 200);
  c.get<Component::Simple<double>>(CAMERA_ZOOM)->set(2.0);
  auto anchor = c.set<Component::Absolute_position>("Anchor", "position", Point(400, 300), false);
  auto picture = c.set<Component::Image>("thing", "image", image_core(50, 40), 0, Collision_type::BOX);
  // The place is the anchor plus the offset: (400, 300) + (100, 200) = (500, 500).
  c.set<Component::Relative_position>("thing", "position", anchor, Tavlin::Vector(100, 200), 1.0);
  // Drawn at 2 x ((500, 500) - (300, 200)), 100 x 80 pixels.
  EXPECT_TRUE(collides_at(400, 600, picture));
  // This is where the corner would be if the camera were applied but the zoom forgotten.
  EXPECT_FALSE(collides_at(200, 300, picture));
  EXPECT_FALSE(collides_at(500, 680, picture));
  // Unclickable pictures are boxes too for a single test.
  picture->set_collision(Collision_type::UNCLICKABLE);
  // The last pixel drawn, 400 + 100 - 1 and 600 + 80 - 1. A search, unlike this single test,
  // passes over unclickable pictures.
  EXPECT_TRUE(collides_at(499, 679, picture));
}

TEST_F(Control_hits, pixel_precise_pictures_read_their_mask_in_their_own_pixels)
{
  // A 4 x 4 mask with only (2, 0) set, drawn at half size: the screen pixel
  // (1, 0) from the corner shows it.
  auto small = image("small", 0, 0, 4, 4, 0, true, Collision_type::PIXEL_PERFECT);
  auto& core = small->core();
  core->mask = Bitmap_2(4, 4, false);
  core->mask.set(2, 0, true);
  // Screen offsets are divided by the scale to reach the mask: 1 / 0.5 = 2.
  small->set_scale(0.5);
  EXPECT_TRUE(collides_at(1, 0, small));
  EXPECT_FALSE(collides_at(0, 0, small));

  // Doubled, the pixel (1, 1) covers the screen pixels 2 and 3.
  auto large = image("large", 100, 100, 2, 2, 0, true, Collision_type::PIXEL_PERFECT);
  auto& large_core = large->core();
  large_core->mask = Bitmap_2(2, 2, false);
  large_core->mask.set(1, 1, true);
  large->set_scale(2);
  EXPECT_TRUE(collides_at(103, 103, large));
  EXPECT_TRUE(collides_at(102, 102, large));
  // Offset 1 / 2 = 0.5 must be cut down to mask pixel 0; rounding it to 1 would give a false hit.
  EXPECT_FALSE(collides_at(101, 101, large));

  // A sheet of two cells in a row tests the cell it shows.
  auto core_sheet = image_core(20, 10);
  core_sheet->mask = Bitmap_2(20, 10, false);
  // Each cell is 10 wide, so column 10 is the first column of the second cell.
  core_sheet->mask.set(10, 0, true);
  auto sheet = c.set<Component::Animation>("sheet", "image", core_sheet, 0, 2, 1, true,
                                           Collision_type::PIXEL_PERFECT);
  c.set<Component::Absolute_position>("sheet", "position", Point(300, 300), true);
  EXPECT_FALSE(collides_at(300, 300, sheet));
  sheet->next_frame();
  EXPECT_TRUE(collides_at(300, 300, sheet));
  // The box is one cell wide, not the whole sheet, so it ends before 310.
  EXPECT_FALSE(collides_at(310, 300, sheet));
}

TEST_F(Control_hits, the_topmost_accepted_picture_is_found)
{
  EXPECT_EQ(first_at(10, 10), "");

  // A larger depth lies in front. (125, 125) is inside all three, (150, 150) is past the cup, and
  // (400, 400) is past the table too.
  image("floor", 0, 0, 500, 500, 1, true);
  image("table", 100, 100, 100, 100, 5, true);
  image("cup", 120, 120, 10, 10, 9, true);
  EXPECT_EQ(first_at(125, 125), "cup");
  EXPECT_EQ(first_at(150, 150), "table");
  EXPECT_EQ(first_at(400, 400), "floor");

  // Hidden or unclickable pictures are never found, even alone.
  c.get<Component::Image>("cup", "image")->on() = false;
  EXPECT_EQ(first_at(125, 125), "table");
  c.get<Component::Image>("table", "image")->set_collision(Collision_type::UNCLICKABLE);
  c.get<Component::Image>("floor", "image")->set_collision(Collision_type::UNCLICKABLE);
  EXPECT_EQ(first_at(125, 125), "");

  // A filter that turns the top one down lets a deeper one through.
  c.get<Component::Image>("floor", "image")->set_collision(Collision_type::BOX);
  c.get<Component::Image>("cup", "image")->on() = true;
  // The table is still unclickable, so once the cup is refused only the floor is left.
  EXPECT_EQ(first_at(125, 125, [](const auto& picture) { return picture->entity() != "cup"; }), "floor");
}

TEST_F(Control_hits, equal_depths_give_the_picture_drawn_last)
{
  // Whatever the order of the store, the larger name is drawn above.
  for (const auto& names : {std::vector<std::string>{"apple", "banana", "banana_peel"},
                            std::vector<std::string>{"banana_peel", "banana", "apple"}})
  {
    for (const auto& name : names)
      image(name, 0, 0, 50, 50, 3, true);
    // Place, size and depth are equal, leaving only the name to decide; a name sorts before a
    // longer one that starts with it.
    EXPECT_EQ(first_at(10, 10), "banana_peel");
    // Cleared so that the second pass adds the pictures afresh in the opposite order.
    for (const auto& name : names)
      c.remove(name, "image");
  }
}

TEST_F(Control_hits, a_candidate_without_a_place_is_fatal)
{
  // Only the image is set, with no position: the search must stop with an error naming the entity,
  // not skip it silently.
  c.set<Component::Image>("ghost", "image", image_core(10, 10), 0, Collision_type::BOX);
  EXPECT_FATAL(first_at(5, 5), "Cannot find ghost:position");
}

} // namespace
