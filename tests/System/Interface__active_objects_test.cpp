#include "System/interface_world.hpp"
#include "support/faces.hpp"

#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/System/Interface_measures.hpp>

#include <functional>

namespace Tavlin::Test
{
namespace
{

class Active_objects : public Interface_world
{
protected:
  Active_objects()
  {
    for (const char* o : {"lamp", "vase", "coin"})
    {
      c().set<Text>(o, "name", std::string(o) == "lamp" ? "Lamp" : std::string(o) == "vase" ? "Vase" : "Coin");
      c().set<Component::Image>(o, "image", 40, 40, 200, 200, 200, 255);
    }
    c().set<Component::Absolute_position>("lamp", "label", Point(600, 400), false);
    c().set<Component::Absolute_position>("vase", "label", Point(1200, 400), false);
    c().set<Component::Absolute_position>("coin", "position", Point(900, 1005), true);
    // The cursor's part, which would choose the pointer's picture, is not
    // run: the names stand by a pointer drawn nowhere.
    c().get<Text>("Cursor", "state")->set("none");
  }
  void active(const std::string& o) { c().set<Text>("Interface", "active_object", o); }
  void listed(const std::vector<std::string>& objects)
  {
    c().set<Component::Vector>("Interface", "active_objects", objects);
  }
  bool shown(const std::string& o) { return bool(c().request<Component::Group>(o + "_label", "group")); }
  int highlight(const std::string& o) { return image(o)->highlight(); }
  void cursor(double x) { c().get<Component::Position>(CURSOR_POSITION)->set(Point(x, 500)); }
  // The interface's turn of a frame, then its layout.
  void update()
  {
    ui.part<System::Object_names>().update(false);
    ui.lay_out();
  }
  double back_x(const std::string& o) { return position(o + "_label_back").x(); }
  double back_half(const std::string& o) { return image(o + "_label_back")->width() * 0.25; }
  // Whether the label lies right of the pointer.
  bool right_of_pointer(const std::string& o)
  {
    return back_x(o) > c().get<Component::Position>(CURSOR_POSITION)->value().x();
  }
};

TEST_F(Active_objects, the_mouse_moving_from_one_object_to_another_swaps_the_labels_in_one_frame)
{
  cursor(800);
  active("lamp");
  update();
  ASSERT_TRUE(shown("lamp"));
  EXPECT_EQ(highlight("lamp"), 255);
  EXPECT_EQ(image("lamp_label_back")->collision(), Collision_type::UNCLICKABLE);
  EXPECT_TRUE(right_of_pointer("lamp"));
  // It fades in.
  EXPECT_TRUE(c().request<Component::GUI_animation>("lamp_label_back", "animation"));

  active("vase");
  update();
  EXPECT_FALSE(shown("lamp"));
  // Its copy would fade out under the new name, by the same pointer: it
  // goes at once.
  EXPECT_FALSE(c().request<Component::Image>("lamp_label_back_old", "image"));
  EXPECT_EQ(highlight("lamp"), 0);
  EXPECT_TRUE(shown("vase"));
  EXPECT_EQ(highlight("vase"), 255);

  c().remove("Interface", "active_object");
  update();
  EXPECT_FALSE(shown("vase"));
  EXPECT_TRUE(c().request<Component::Image>("vase_label_back_old", "image")); // fading out, in nobody's way
  EXPECT_EQ(highlight("vase"), 0);
}

// A name that goes and comes back (the player passing its thing again)
// shows the pictures made the first time, in the look of a new one; a
// name written otherwise since is made anew.
TEST_F(Active_objects, a_name_that_comes_back_shows_the_pictures_made_before)
{
  cursor(800);
  active("lamp");
  update();
  const auto text = image("lamp_label");
  const auto back = image("lamp_label_back");
  const Point at = position("lamp_label_back");
  c().remove("Interface", "active_object");
  update();
  ASSERT_FALSE(shown("lamp"));
  // What the layout or a fade left on them is not shown again.
  back->on() = false;
  text->set_alpha(7);

  active("lamp");
  update();
  ASSERT_TRUE(shown("lamp"));
  EXPECT_EQ(image("lamp_label"), text);
  EXPECT_EQ(image("lamp_label_back"), back);
  EXPECT_TRUE(back->on());
  EXPECT_EQ(text->alpha(), 255);
  EXPECT_EQ(position("lamp_label_back"), at);
  EXPECT_TRUE(c().request<Component::GUI_animation>("lamp_label_back", "animation"));
  // The copy that faded out is a picture of its own.
  EXPECT_NE(c().request<Component::Image>("lamp_label_back_old", "image"), back);

  c().remove("Interface", "active_object");
  update();
  c().set<Text>("lamp", "name", "Brass lamp");
  active("lamp");
  update();
  EXPECT_NE(image("lamp_label"), text);
  EXPECT_GT(image("lamp_label_back")->width(), back->width());
}

// An exit's name ends on the arrow the pointer shows: a face coming over
// it (the player walking to the exit) hides it there rather than moving it
// away from its arrow.
TEST_F(Active_objects, an_exit_name_stays_on_its_arrow_or_waits_unseen)
{
  c().set<Component::Boolean>("lamp_goto", "right", true);
  cursor(1000);
  active("lamp");
  update();
  ASSERT_TRUE(shown("lamp"));
  auto right_end = [&] { return back_x("lamp") + back_half("lamp"); };
  EXPECT_DOUBLE_EQ(right_end(), 1000);
  EXPECT_TRUE(image("lamp_label_back")->on());

  // Meanwhile the bag's caption names it.
  character("mara", Box{880, 460, 990, 560});
  update();
  EXPECT_DOUBLE_EQ(right_end(), 1000);
  EXPECT_DOUBLE_EQ(position("lamp_label_back").y(), 500);
  EXPECT_FALSE(image("lamp_label_back")->on());
  EXPECT_FALSE(image("lamp_label")->on());
  EXPECT_EQ(Frame_harness::text_of(*image("Inventory_label")), "Lamp");
  EXPECT_TRUE(names_missing(c()).empty());

  c().get<Component::Position>("mara_head", "position")->set(Point(300, 460));
  update();
  EXPECT_DOUBLE_EQ(right_end(), 1000);
  EXPECT_TRUE(image("lamp_label_back")->on());
  EXPECT_EQ(Frame_harness::text_of(*image("Inventory_label")), "Inventory");
}

// A name by the pointer is one pill with both its ends, beside the pointer
// on its right where the screen has room for it, else on its left: the
// same picture on either side, one end on the pointer.
TEST_F(Active_objects, a_mouse_label_stands_right_of_the_pointer_or_left_where_the_screen_ends)
{
  cursor(1000);
  active("lamp");
  update();
  const auto back = image("lamp_label_back");
  const double half = back_half("lamp");
  EXPECT_DOUBLE_EQ(back_x("lamp") - half, 1000);
  for (const double x : {1800.0, 1000.0, 1900 - 2 * half + 1, 1900 - 2 * half})
  {
    SCOPED_TRACE(x);
    cursor(x);
    update();
    const bool room = x + 2 * half <= 1900;
    EXPECT_EQ(right_of_pointer("lamp"), room);
    EXPECT_DOUBLE_EQ(back_x("lamp"), room ? x + half : x - half);
    EXPECT_EQ(image("lamp_label_back"), back);
  }
  EXPECT_EQ(highlight("lamp"), 255);
}

// Labels are 50 pixels tall at scale 1.
TEST_F(Active_objects, a_mouse_label_rides_above_a_small_object_and_on_the_pointer_over_a_tall_one)
{
  c().get<Component::Position>(CAMERA_POSITION)->set(Point(300, 40));
  // The lamp's 40-pixel picture stands on (1000, 340) in the room: its top is
  // drawn at y 260, and at 520 under a zoom of 2.
  c().set<Component::Absolute_position>("lamp", "position", Point(1000, 340), false);
  image("lamp")->set_relative_origin(0.5, 1.0);
  c().set<Component::Image>("vase", "image", 40, 101, 200, 200, 200, 255)->set_relative_origin(0.5, 1.0);
  c().set<Component::Absolute_position>("vase", "position", Point(1500, 340), false);
  struct Case
  {
    const char* object;
    double zoom;
    Point pointer;
    double label_y;
  };
  for (const Case& test : {Case{"lamp", 1, {700, 280}, 260 - 35}, Case{"lamp", 1, {700, 220}, 220},
                           Case{"lamp", 2, {700, 540}, 520 - 35}, Case{"vase", 1, {1200, 280}, 280}})
  {
    SCOPED_TRACE(std::string(test.object) + " at " + std::to_string(test.pointer.y()));
    c().get<Component::Simple<double>>(CAMERA_ZOOM)->set(test.zoom);
    c().get<Component::Position>(CURSOR_POSITION)->set(test.pointer);
    active(test.object);
    update();
    EXPECT_DOUBLE_EQ(position(std::string(test.object) + "_label_back").y(), test.label_y);
    EXPECT_TRUE(right_of_pointer(test.object));
    c().remove("Interface", "active_object");
    update();
  }
}

// An item's picture in the bag, 120 pixels square, drawn as the bag draws
// it at interface scale s.
void bag_picture(Content& c, const std::string& item, double s)
{
  auto picture = c.set<Component::Image>(item, "image", 120, 120, 200, 160, 40, 255);
  picture->set_relative_origin(0.5, 0.5);
  picture->set_scale(0.7 * s);
}

// A character whose head is drawn as the box, in the room.
void place_head(Content& c, const Box& head)
{
  c.set<Component::Group>("ann", "group");
  c.set<Component::Image>("ann_body", "image", 10, 10, 0, 0, 0, 255);
  c.set<Component::Absolute_position>("ann_body", "position", Point(0, 1070), false);
  c.set<Component::Image>("ann_head", "image", int(head.xmax - head.xmin), int(head.ymax - head.ymin), 0, 0, 0, 255);
  c.set<Component::Absolute_position>("ann_head", "position", Point(head.xmin, head.ymin), false);
}

// What a label makes way for, drawn as the box: a character's head, its
// body, a line of talk.
using Obstacle = std::function<void(Content&, const Box&)>;
void place_body(Content& c, const Box& body)
{
  place_head(c, {0, 1070, 10, 1080});
  c.set<Component::Image>("ann_body", "image", int(body.xmax - body.xmin), int(body.ymax - body.ymin), 0, 0, 0, 255);
  c.set<Component::Absolute_position>("ann_body", "position", Point(body.xmin, body.ymin), false);
}

// The label, 50 pixels tall, on the pointer at y = 500: over a head, a body
// or a line of talk it goes up or down, the shorter way that stays on the
// screen, 5 pixels clear, and back to the pointer once that has gone.
TEST_F(Active_objects, a_mouse_label_makes_way_for_a_character_or_a_line_the_shorter_way)
{
  cursor(900);
  active("lamp");
  update();
  struct Case
  {
    const char* what;
    Box box;
    double y;
  };
  for (const auto& [kind, place] : {std::pair<const char*, Obstacle>{"head", place_head}, {"body", place_body},
                                    {"line of talk", place_line}})
    for (const Case& k : {Case{"down", {920, 440, 1020, 540}, 570}, Case{"up", {920, 480, 1020, 580}, 450},
                          Case{"down: no room above", {920, 20, 1020, 510}, 540},
                          Case{"gone", {920, 1000, 1020, 1010}, 500}})
    {
      SCOPED_TRACE(std::string(kind) + ", " + k.what);
      place(c(), k.box);
      ui.lay_out();
      EXPECT_NEAR(position("lamp_label_back").y(), k.y, 1e-9);
    }
}

// A line of talk over the whole screen leaves the label no place: it waits
// unseen, and shows again where it stands once the line has gone.
TEST_F(Active_objects, a_label_with_no_clear_place_waits_unseen)
{
  cursor(900);
  active("lamp");
  update();
  place_line(c(), {0, 0, 1920, 1080});
  ui.lay_out();
  EXPECT_FALSE(image("lamp_label")->on());
  EXPECT_FALSE(image("lamp_label_back")->on());
  EXPECT_EQ(Frame_harness::text_of(*image("Inventory_label")), "Lamp");
  c().remove("Comment_0", "image");
  ui.lay_out();
  EXPECT_TRUE(image("lamp_label")->on());
  EXPECT_TRUE(image("lamp_label_back")->on());
  EXPECT_NEAR(position("lamp_label_back").y(), 500, 1e-9);
}

// Touch labels on their points, each bobbing by 2.5 pixels: the lamp's,
// over a head, takes the shorter way past it and past the vase's, which
// stays where it is.
TEST_F(Active_objects, a_label_over_a_head_moves_past_the_labels_in_place)
{
  mode(Input_mode::touchscreen);
  c().set<Component::Absolute_position>("vase", "label", Point(600, 320), false);
  place_head(c(), {550, 390, 650, 490});
  listed({"lamp", "vase"});
  update();
  // Up past the head and the vase's label would be 135 pixels, down 120.
  EXPECT_NEAR(position("lamp_label_back").y(), 520, 2.5);
  EXPECT_NEAR(position("vase_label_back").y(), 320, 2.5);
}

// An exit's name keeps the side of its arrow, held item or not: it is
// never made again on the pointer's other side, and by the screen's edge it
// is drawn in.
TEST_F(Active_objects, exit_labels_keep_their_arrows_side_drawn_in_from_the_edge)
{
  for (const bool right : {false, true})
    for (const bool held : {false, true})
    {
      SCOPED_TRACE(std::to_string(right) + std::to_string(held));
      c().set<Component::Boolean>("lamp_goto", "right", right);
      if (held)
        c().set<Text>("Interface", "source_object", "coin");
      c().remove("Interface", "active_object", true);
      update();
      cursor(1000);
      active("lamp");
      update();
      EXPECT_EQ(right_of_pointer("lamp"), !right);
      const double offset = back_x("lamp") - 1000;
      const auto back = image("lamp_label_back");
      cursor(1895);
      update();
      EXPECT_EQ(image("lamp_label_back"), back);
      EXPECT_LE(back_x("lamp") + back_half("lamp"), 1900 + 1e-9);
      if (right)
      {
        EXPECT_NEAR(back_x("lamp") - 1895, offset, 1e-9);
      }
      c().remove("Interface", "source_object", true);
    }
}

TEST_F(Active_objects, using_an_object_hides_the_label_which_comes_back_afterwards)
{
  cursor(800);
  active("lamp");
  update();
  set_status(Status::inventory_action);
  update();
  EXPECT_FALSE(shown("lamp"));
  EXPECT_EQ(highlight("lamp"), 0);
  update();
  EXPECT_FALSE(shown("lamp"));

  set_status(Status::idle);
  update();
  EXPECT_TRUE(shown("lamp"));
  EXPECT_EQ(highlight("lamp"), 255);
}

TEST_F(Active_objects, each_reset_removes_every_label_and_leaves_its_signal)
{
  struct Case
  {
    const char* name;
    std::function<void()> cause;
    std::function<void()> undo;
  };
  const std::vector<Case> cases{
    {"mode change", [&] { c().emit("Input_mode", "changed"); },
     [&] { c().receive("Input_mode", "changed"); }},
    {"menu", [&] { set_status(Status::in_menu); }, [&] { set_status(Status::idle); }},
    {"new room", [&] { c().emit("Game", "in_new_room"); }, [&] { c().receive("Game", "in_new_room"); }}};
  for (const Case& k : cases)
    for (const bool gamepad : {false, true})
    {
      SCOPED_TRACE(std::string(k.name) + (gamepad ? " gamepad" : " mouse"));
      mode(gamepad ? Input_mode::gamepad : Input_mode::mouse);
      active("lamp");
      if (gamepad)
        listed({"lamp", "vase"});
      update();
      ASSERT_TRUE(shown("lamp"));

      k.cause();
      update();
      EXPECT_FALSE(shown("lamp"));
      EXPECT_FALSE(shown("vase"));
      EXPECT_EQ(highlight("lamp"), 0);
      EXPECT_EQ(highlight("vase"), 0);
      if (std::string(k.name) != "menu")
      {
        const bool room = k.name == std::string("new room");
        EXPECT_TRUE(c().signal(room ? "Game" : "Input_mode", room ? "in_new_room" : "changed"));
      }

      // The next frame builds them again from the store.
      k.undo();
      update();
      EXPECT_TRUE(shown("lamp"));
      EXPECT_EQ(shown("vase"), gamepad);
      c().remove("Interface", "active_objects", true);
      c().remove("Interface", "active_object", true);
      update();
      update();
    }
}

TEST_F(Active_objects, gamepad_labels_zoom_between_active_and_nearby_without_a_rebuild)
{
  mode(Input_mode::gamepad);
  listed({"lamp", "vase"});
  active("lamp");
  update();
  EXPECT_EQ(highlight("lamp"), 255);
  EXPECT_EQ(highlight("vase"), 192);
  EXPECT_EQ(image("vase_label")->alpha(), 192);
  EXPECT_EQ(image("lamp_label_back")->collision(), Collision_type::UNCLICKABLE);
  // On the label point on screen, bobbing a little.
  EXPECT_NEAR(position("lamp_label", "global_position").y(), 400, 2.5);
  EXPECT_NEAR(position("lamp_label", "global_position").x(), 600, 1e-9);
  const auto lamp = image("lamp_label");
  const auto vase = image("vase_label");

  active("vase");
  update();
  EXPECT_EQ(image("lamp_label"), lamp);
  EXPECT_EQ(image("vase_label"), vase);
  EXPECT_EQ(highlight("lamp"), 192);
  EXPECT_EQ(highlight("vase"), 255);
  EXPECT_TRUE(c().request<Component::GUI_animation>("lamp_label", "animation"));
  EXPECT_TRUE(c().request<Component::GUI_animation>("vase_label", "animation"));

  // Nothing changed: nothing done.
  c().remove("lamp_label", "animation");
  update();
  EXPECT_FALSE(c().request<Component::GUI_animation>("lamp_label", "animation"));

  // The lamp leaves, the coin comes near.
  c().set<Component::Absolute_position>("coin", "label", Point(300, 300), false);
  listed({"vase", "coin"});
  update();
  EXPECT_FALSE(shown("lamp"));
  EXPECT_EQ(highlight("lamp"), 0);
  EXPECT_TRUE(shown("coin"));
  EXPECT_EQ(highlight("coin"), 192);

  c().remove("Interface", "active_object");
  EXPECT_FATAL(ui.part<System::Object_names>().update(false), "Cannot find Interface:active_object");
}

// Another interface size set while the names show (the pointer resting on
// its thing, or the things near with a controller or a finger): they are
// drawn at the new size in that frame.
TEST_F(Active_objects, the_names_shown_take_a_new_interface_size_at_once)
{
  for (const Input_mode each : {Input_mode::mouse, Input_mode::touchscreen, Input_mode::gamepad})
  {
    SCOPED_TRACE(int(each));
    set_interface_scale(c(), 1);
    mode(each);
    cursor(800);
    active("lamp");
    if (each != Input_mode::mouse)
      listed({"lamp"});
    update();
    const auto drawn_height = [&] {
      const auto back = image("lamp_label_back");
      return back->height() * back->scale();
    };
    const double before = drawn_height();
    set_interface_scale(c(), 2);
    ui.part<System::Object_names>().update(true);
    ui.lay_out();
    ASSERT_TRUE(shown("lamp"));
    EXPECT_DOUBLE_EQ(drawn_height(), 2 * before);
    if (each != Input_mode::mouse)
      c().remove("Interface", "active_objects");
    c().remove("Interface", "active_object");
    update();
  }
}

TEST_F(Active_objects, only_touchscreen_labels_can_be_tapped)
{
  mode(Input_mode::touchscreen);
  listed({"lamp", "vase"});
  update(); // the active object is not consulted
  EXPECT_EQ(image("lamp_label_back")->collision(), Collision_type::BOX);
  EXPECT_EQ(highlight("lamp"), 255);
  EXPECT_EQ(highlight("vase"), 255);
  EXPECT_EQ(image("vase_label")->alpha(), 255);

  listed({"vase"});
  update();
  EXPECT_FALSE(shown("lamp"));
  c().remove("Interface", "active_objects");
  update();
  EXPECT_FALSE(shown("vase"));
}

// A long caption on the bag's tab reaches over the first slots: the label
// of an item hovered there stays over its own slot, within a label's height
// of its item (over the tab where it must), at the normal and the largest
// size; past the tab it hangs just above the bar; by the screen's edge it
// is drawn in.
TEST_F(Active_objects, a_bag_items_label_stays_over_its_item_by_a_long_caption)
{
  c().set<Text>("lamp", "name", "A lamp with a rather long name");
  c().set<Text>("Interface", "source_object", "lamp");
  for (const double s : {1.0, 2.0})
  {
    SCOPED_TRACE(s);
    set_interface_scale(c(), s);
    bag_picture(c(), "coin", s);
    ui.init();
    set_status(Status::in_inventory);
    ui.part<System::Bag>().update(false);
    const double top = System::Inventory_bar::open_y(s);
    auto origin = c().get<Component::Absolute_position>("Inventory", "origin");
    origin->set(Point(0, top));
    const Box tab{0, top - image("Inventory_label_background")->height(),
                  position("Chamfer").x() + image("Chamfer")->width() * s, top};
    ASSERT_GT(tab.xmax, System::Inventory_bar::slot_x(1, s)); // over two slots at least
    auto coin = c().set<Component::Relative_position>("coin", "position", origin, Vector(0, 0), 1.0);
    for (std::size_t k = 0; k <= System::Inventory_bar::visible_items(s); ++k)
    {
      const bool last = k == System::Inventory_bar::visible_items(s);
      const double x = last ? 1915 : System::Inventory_bar::slot_x(k, s);
      SCOPED_TRACE(x);
      coin->set(Point(x, top + System::Inventory_bar::slot_y(s)));
      c().remove("Interface", "active_object", true);
      update();
      active("coin");
      update();
      const Point centre = position("coin_label_back");
      const double half = back_half("coin") * s;
      const double v = image("coin_label_back")->height() * 0.25 * s;
      if (last)
      {
        EXPECT_NEAR(centre.x() + half, 1920 - 20, 1e-9);
      }
      else
      {
        // Its box meets the item's, grown by a label's height.
        EXPECT_LE(centre.x() - half, x + (42 + 50) * s);
        EXPECT_GE(centre.x() + half, x - (42 + 50) * s);
      }
      // The item's picture, 0.7 of the interface's scale, 120 pixels square.
      const double item_top = top + System::Inventory_bar::slot_y(s) - 42 * s;
      EXPECT_GE(centre.y() + v, item_top - 50 * s);
      if (centre.x() - half >= tab.xmax)
      {
        // Where it hangs beside a short caption: half its height, the gap
        // and a wriggle above the bar.
        EXPECT_NEAR(centre.y(), top - (25 + 5 + 5) * s, 1e-9);
      }
    }
  }
}

// The coin on the bar, its label 50 pixels tall: it hangs where the coin
// stands once the bar is open (y = 930 − 35), however far the bar has
// slid; a face or a line over it sends it aside, within a label's height
// of its item (the bar is below it), or it waits unseen; a body under it
// leaves it in place.
TEST_F(Active_objects, a_label_on_the_bar_hangs_where_its_item_will_rest_or_waits_unseen)
{
  bag_picture(c(), "coin", 1.0);
  set_status(Status::in_inventory);
  auto origin = c().get<Component::Absolute_position>("Inventory", "origin");
  c().set<Component::Relative_position>("coin", "position", origin, Vector(900, 75), 1.0);
  active("coin");
  struct Case
  {
    const char* what;
    Obstacle place;
    double y;
  };
  // Past this box, up is 105 pixels: too far from the coin.
  const Box in_the_way{850, 820, 950, 900};
  for (const Case& k : {Case{"nothing", {}, 895}, Case{"face", place_head, 0}, Case{"body", place_body, 895},
                        Case{"line of talk", place_line, 0}})
    for (double bar : {1130.0, 1000.0, 930.0})
    {
      SCOPED_TRACE(std::string(k.what) + ", bar at " + std::to_string(bar));
      origin->set(Point(0, bar));
      c().remove("Interface", "active_object", true);
      update();
      active("coin");
      update();
      if (k.place)
        k.place(c(), in_the_way);
      ui.lay_out();
      const Point at = position("coin_label_back");
      if (k.y != 0)
      {
        EXPECT_TRUE(image("coin_label_back")->on());
        EXPECT_NEAR(at.y(), k.y, 1e-9);
      }
      else if (image("coin_label_back")->on())
      {
        // Aside, by its item still.
        const double half = back_half("coin");
        EXPECT_TRUE(at.x() + half <= in_the_way.xmin || at.x() - half >= in_the_way.xmax) << at.x();
        EXPECT_LE(std::abs(at.x() - 900), 60 + 50 + half);
      }
      c().remove("ann", "group", true);
      c().remove("Comment_0", "image", true);
    }
}

TEST_F(Active_objects, the_single_label_shown_before_the_list_goes_unless_the_list_has_it)
{
  // The gamepad leaves the inventory near the lamp and the vase.
  mode(Input_mode::gamepad);
  set_status(Status::in_inventory);
  active("coin");
  update();
  ASSERT_TRUE(shown("coin"));
  set_status(Status::idle);
  listed({"lamp", "vase"});
  active("lamp");
  update();
  EXPECT_FALSE(shown("coin"));
  EXPECT_EQ(highlight("coin"), 0);
  EXPECT_EQ(highlight("lamp"), 255);
  EXPECT_EQ(highlight("vase"), 192);
  // Gone for good later too: nothing of the coin is left behind.
  c().remove("Interface", "active_objects");
  update();
  EXPECT_FALSE(shown("lamp"));

  // A mouse label of an object the list then holds is built again as a listed one.
  mode(Input_mode::touchscreen);
  c().remove("Interface", "active_object");
  update();
  active("vase");
  update();
  listed({"vase"});
  update();
  EXPECT_TRUE(shown("vase"));
  EXPECT_EQ(image("vase_label_back")->collision(), Collision_type::BOX);
  c().remove("Interface", "active_objects");
  update();
  EXPECT_FALSE(shown("vase"));
}

} // namespace
} // namespace Tavlin::Test
