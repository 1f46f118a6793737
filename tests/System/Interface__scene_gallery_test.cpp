// The interface over a room as the player sees it: object labels, the
// inventory bar, notifications, dialog choices, a code lock and the held
// object, saved as pictures in the tests' picture folder for a person to
// look at.
#include "System/interface_world.hpp"

#include <Tavlin/Component/Code.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Depth.hpp>

namespace Tavlin::Test
{
namespace
{

using Third_party::Test::Pixels;

// The checks tell "something was drawn here" from "nothing was" by comparing a pixel with this
// exact colour, so whatever they look for has to differ from it in red, green or blue.
const SDL_Color backdrop{60, 60, 90, 255};

// Each test stores the components of one situation, calls settled() to let the interface react and
// to keep the picture, then probes single pixels and reads back positions. Pixel numbers in the
// tests assume the 1920 by 1080 picture that the backdrop fills.
class Scene_gallery : public Interface_world
{
protected:
  Scene_gallery()
  {
    // A plain room behind the interface, so that bands and backs show.
    auto room = c().set<Component::Image>("Backdrop", "image", 1920, 1080, backdrop.r, backdrop.g,
                                          backdrop.b, 255);
    room->z() = 0;
    c().set<Component::Absolute_position>("Backdrop", "position", Point(0, 0), true);
    for (const auto& [o, name, x] : {std::tuple{"lamp", "Lamp", 600.0}, std::tuple{"vase", "Vase", 1200.0}})
    {
      c().set<Text>(o, "name", name);
      c().set<Component::Absolute_position>(o, "label", Point(x, 400), false);
    }
    // Player:name only says which entity is the player, so the colour is stored on "hero" and not
    // on "Player".
    c().set<Text>("Player", "name", "hero");
    c().set<Text>("hero", "color", "FF8000");
  }
  static std::string file(const std::string& name)
  {
    return "interface_" + name;
  }
  // Changes the stored cursor position in place instead of storing a new component, so whatever
  // already holds that component sees the move.
  void pointer(const Point& p) { c().get<Component::Position>(CURSOR_POSITION)->set(p); }
  // Returns the same pixels it saves, so the picture and the checks cannot disagree. It saves
  // before any check on them runs, so a failing test still leaves its picture to look at.
  Pixels settled(const std::string& name)
  {
    h.frames(30); // every fade is over
    Pixels pixels = shot();
    pixels.save_png(file(name));
    return pixels;
  }
  // Alpha is left out and the match is exact: a band that only darkens the room slightly already
  // counts as something drawn.
  static bool is_backdrop(SDL_Color colour)
  {
    return colour.r == backdrop.r && colour.g == backdrop.g && colour.b == backdrop.b;
  }
  // The centre of a label's back on screen.
  Point back(const std::string& label) { return position(label + "_back"); }
};

TEST_F(Scene_gallery, a_hover_label_and_its_flipped_form_at_the_right_edge)
{
  // At 900 the label has room and its centre lies right of the pointer. At 1860 only 60 pixels
  // remain before the edge at 1920, so the label flips and its centre lies to the left, where both
  // sides of the first check are false.
  for (const auto& [name, x] : {std::pair{"hover", 900.0}, std::pair{"hover_flipped", 1860.0}})
  {
    // The frame without an active object ends the previous round's label, so that the second round
    // places its label anew from the new pointer position.
    c().remove("Interface", "active_object", true);
    h.frame();
    pointer(Point(x, 500));
    c().set<Text>("Interface", "active_object", "lamp");
    const Pixels pixels = settled(name);
    const Point centre = back("lamp_label");
    EXPECT_EQ(centre.x() > x, x < 1000) << name;
    EXPECT_FALSE(is_backdrop(pixels.at(int(centre.x()), int(centre.y()) + 20))) << name;
  }
}

TEST_F(Scene_gallery, gamepad_labels_active_and_nearby)
{
  mode(Input_mode::gamepad);
  // Both objects are in reach, but only the lamp is the active one, which leaves the vase as the
  // nearby label.
  c().set<Component::Vector>("Interface", "active_objects", std::vector<std::string>{"lamp", "vase"});
  c().set<Text>("Interface", "active_object", "lamp");
  const Pixels pixels = settled("gamepad_labels");
  // The nearby label is drawn smaller than the active one.
  EXPECT_LT(image("vase_label_back")->scale(), image("lamp_label_back")->scale());
  for (const char* label : {"lamp_label", "vase_label"})
    EXPECT_FALSE(is_backdrop(pixels.at(int(back(label).x()), int(back(label).y()) + 10))) << label;
}

TEST_F(Scene_gallery, the_open_bar_with_twelve_items_and_both_arrows)
{
  auto bag = c().get<Component::Inventory>("Game", "inventory");
  for (int i = 0; i < 12; ++i)
  {
    const std::string item = "i" + std::to_string(i);
    // With i up to 11, red rises from 40 to 205 and green falls from 200 to 90, both within a
    // colour byte. Blue stays at 80 for every item, and the check on the lit item relies on that.
    c().set<Component::Image>(item, "image", 120, 120, 40 + 15 * i, 200 - 10 * i, 80, 255)
      ->set_relative_origin(0.5, 0.5);
    c().set<Text>(item, "name", "Item " + std::to_string(i));
    bag->add(item);
  }
  // Moves the bar on by one item, so that something is hidden on the left as well as on the right.
  // Without this step there would be nothing for the left arrow to lead back to.
  bag->next(System::interface_scale(c()));
  set_status(Status::in_inventory);
  c().set<Text>("Interface", "active_object", "i3");
  const Pixels pixels = settled("inventory");
  // An origin at 930 leaves the lowest 150 of the picture's 1080 rows to the open bar.
  EXPECT_EQ(position("Inventory", "origin"), Point(0, 930));
  EXPECT_TRUE(image("Left_arrow")->on());
  EXPECT_TRUE(image("Right_arrow")->on());
  // Slot 2 holds item 3, lit and larger; the band is black around the items.
  const SDL_Color item = pixels.at(444 + 172, 1005);
  // Blue 80 tells an item from the black band (0) and from the backdrop (90), but not one item
  // from another.
  EXPECT_EQ(item.b, 80);
  EXPECT_EQ(pixels.at(180, 1070), (SDL_Color{0, 0, 0, 255}));
}

TEST_F(Scene_gallery, notifications_at_the_top_and_in_a_cutscene_with_an_achievement)
{
  // The sample pictures of an achievement, kept out of sight like the game's.
  for (const char* cap : {"Yellow_left_circle", "Yellow_right_circle"})
    c().set<Component::Image>(cap, "image", 50, 100, 255, 240, 182, 255)->on() = false;
  c().set<Component::Image>("Star", "image", 80, 80, 255, 200, 0, 255)->on() = false;
  // The same two notifications are shown twice, so each round has to end its own before the next
  // status is set.
  for (const auto& [name, status] : {std::pair{"notifications", Status::idle},
                                     std::pair{"notifications_cutscene", Status::cutscene}})
  {
    set_status(status);
    c().set<Text>("Notification_0", "notification", "Game saved");
    c().set<Text>("Notification_1", "notification", "Achievement: found the key");
    c().emit("Notification_1", "is_achievement");
    const Pixels pixels = settled(name);
    for (const char* e : {"Notification_0", "Notification_1"})
    {
      const Point corner = position(std::string(e) + "_back");
      EXPECT_FALSE(is_backdrop(pixels.at(int(corner.x()) + 40, int(corner.y()) + 25))) << e;
      c().emit(e, "end_notification");
    }
    // In play the stack stands in the upper half of the 1080 rows, in a cutscene in the lower
    // half. The position is read before the next frames run, since the notifications have just
    // been told to end.
    EXPECT_EQ(position("Notification_0_back").y() < 540, status == Status::idle);
    h.frames(30);
  }
}

TEST_F(Scene_gallery, the_dialog_band_with_a_lit_line)
{
  c().set<Component::Vector>("Dialog", "choices",
                             std::vector<std::string>{"Hello there.", "Who are you?", "Goodbye."});
  // Choices count from 0, so 1 lights "Who are you?", whose lit picture is Dialog_choice_1_on.
  c().set<Component::Simple<int>>("Interface", "active_dialog_item", 1);
  set_status(Status::dialog);
  const Pixels pixels = settled("dialog");
  // The band darkens the room from 24 pixels above the top line down.
  const SDL_Color band = pixels.at(1900, 1075);
  EXPECT_LT(band.r, backdrop.r);
  const auto top_line = image("Dialog_choice_0_off");
  // The line's position is its lower edge, so its drawn height, the picture's height times its
  // scale, is taken off to reach the top. The two probes then stand 4 pixels to either side of the
  // band's edge.
  const double band_top = position("Dialog_choice_0_off").y() - top_line->height() * top_line->scale() - 24;
  EXPECT_TRUE(is_backdrop(pixels.at(1900, int(band_top) - 4)));
  EXPECT_LT(pixels.at(1900, int(band_top) + 4).r, backdrop.r);
  EXPECT_TRUE(image("Dialog_choice_1_on")->on());
}

TEST_F(Scene_gallery, a_code_lock_with_its_hover)
{
  auto lock = c().set<Component::Image>("lock", "image", 600, 400, 120, 120, 120, 255);
  lock->set_relative_origin(0.5, 0.5);
  lock->z() = Depth::panel;
  c().set<Component::Absolute_position>("lock", "position", Point(960, 540), true);
  auto code = c().set<Component::Code>("lock", "code");
  // The button is given from the lock's top left corner. The lock covers 660 to 1260 across and
  // 340 to 740 down, so this button covers 760 to 840 and 390 to 430, and its middle is the point
  // (800, 410) probed below.
  code->add_button("1", 100, 50, 80, 40);
  code->hover(Component::Code::no_pointer, Component::Code::no_pointer);
  // The window and its code are published under Game before show_window is emitted, so both can be
  // found when the signal is handled in the next frame.
  c().set<Component::Variable>("Game", "window", lock);
  c().set<Component::Variable>("Game", "code", code);
  c().emit("Interface", "show_window");
  mode(Input_mode::gamepad); // the gamepad keeps its choice lit
  c().emit("Code", "hover");
  const Pixels pixels = settled("code_lock");
  const SDL_Color lit = pixels.at(800, 410);
  // The bare panel has equal red and blue, 120 each, so more red than blue can only come from the
  // highlight.
  EXPECT_GT(lit.r, lit.b); // orange over grey
  EXPECT_EQ(pixels.at(960, 600), (SDL_Color{120, 120, 120, 255}));
}

TEST_F(Scene_gallery, the_held_object_at_the_pointer)
{
  c().set<Component::Image>("coin", "image", 200, 200, 230, 190, 30, 255)->set_relative_origin(0.5, 0.5);
  // The coin's own place is far from the pointer, so a coin found near (960, 540) is the held
  // picture and not the object in the room.
  c().set<Component::Absolute_position>("coin", "position", Point(300, 300), true);
  pointer(Point(960, 540));
  c().set<Text>("Interface", "source_object", "coin");
  const Pixels pixels = settled("held_object");
  EXPECT_EQ(c().value<Text>("Cursor", "state"), "selected");
  // 100 wide (200 × 0.5), from 20 right of and below the pointer's point.
  const SDL_Color coin = pixels.at(960 + 30, 540 + 30);
  EXPECT_EQ(coin.r, 230);
  EXPECT_TRUE(is_backdrop(pixels.at(960 + 130, 540 + 130)));
}

} // namespace
} // namespace Tavlin::Test
