/*
 * Builds labels in a test world and checks, through the component store, how they are built,
 * placed, swayed, animated and erased. A label is a set of entities under one name: the text under
 * the name itself, its back under the name with "_back", and copies that fade away under "_old". A
 * test makes a label with create, puts it on an anchor with update, and may then zoom, animate or
 * erase it; images, positions and animations are read back by entity name. The clock, input mode,
 * interface scale and status live in the fixture and carry over from one step to the next, so the
 * order of the steps within a test matters.
 */
#include "System/interface_world.hpp"

#include <Tavlin/Depth.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Utils/splitter.hpp>

#include <cmath>
#include <numbers>

namespace Tavlin::Test
{
namespace
{

using System::Interface;
using Type = Interface::Label_type;
using Style = Interface::Animation_style;
using Third_party::Test::Access;

// Caps of the fixture: 50 pixels wide, exit caps 60, the glyph 40.
constexpr int cap = 50;
constexpr int exit_cap = 60;

using Labels = Interface_world;

// The expected width is the caps plus twice a half-width, which is the margin plus half the text's
// width, or the letter rule where margin is -1. A plain "look" 81 pixels wide, with nothing held,
// gives 20 + 40 = 60 and so a back of 100 + 120 = 220.
TEST_F(Labels, backs_are_built_from_the_caps_and_a_rectangle_by_type_mode_and_text)
{
  struct Case
  {
    Type type;
    Input_mode mode;
    const char* text;
    bool held;
    int caps;   // width of the caps together
    int margin; // -1: the letter rule (20 × bytes − 20); -2: a clear 1-pixel back
  };
  const Input_mode mouse = Input_mode::mouse;
  const Input_mode pad = Input_mode::gamepad;
  for (const Case& k :
       {Case{Type::PLAIN, mouse, "look", false, 2 * cap, 20},
        Case{Type::PLAIN, mouse, "look", true, 2 * cap, 60},
        Case{Type::BUTTON, pad, "A", false, 2 * cap, -1},
        Case{Type::BUTTON, pad, "LB", false, 2 * cap, -1},
        Case{Type::BUTTON, mouse, "", false, 2 * cap, -1},
        Case{Type::OPEN, mouse, "Switch", false, 0, 60}, Case{Type::OPEN, mouse, "", false, 0, -2},
        Case{Type::OPEN, pad, "X", false, 0, -2}, Case{Type::OPEN_LEFT, mouse, "X", false, cap, -1},
        Case{Type::OPEN_RIGHT, mouse, "Look", false, cap, 40},
        Case{Type::RIGHT_SIDE, mouse, "Look", false, 2 * cap, 40},
        Case{Type::LEFT_SIDE, mouse, "I", false, 2 * cap, 40},
        Case{Type::GOTO_LEFT, mouse, "X", false, cap, -1},
        Case{Type::GOTO_LEFT, mouse, "Door", false, cap, 20},
        Case{Type::GOTO_LEFT, pad, "Door", false, exit_cap + cap, 20},
        Case{Type::GOTO_RIGHT, pad, "Door", false, cap + exit_cap, 20},
        Case{Type::GOTO_RIGHT, mouse, "Door", true, cap, 60},
        Case{Type::BUTTON, pad, "playstation_square", false, 2 * cap, -1},
        Case{Type::PLAIN, pad, "Playstation_square", false, 2 * cap, -1}})
  {
    SCOPED_TRACE(std::to_string(int(k.type)) + " " + std::to_string(int(k.mode)) + " \"" + k.text
                 + "\"" + (k.held ? " held" : ""));
    mode(k.mode);
    // A held object widens the margin from 20 to 60 in the mouse cases that set it. The cases
    // share one store, so it has to be taken away again for those that hold nothing.
    if (k.held)
      c().set<Text>("Interface", "source_object", "coin");
    else
      c().remove("Interface", "source_object", true);
    // In the first pass there is no label yet, so erase must also accept a name that was never
    // created.
    ui.labels().erase(System::label_names("l"), false);
    ui.labels().create(System::label_names("l"), k.text, k.type, Collision_type::BOX, 1.0);

    // Asked for with request, since a label with an empty text has no text image and the cases
    // below test for that.
    auto text = c().request<Component::Image>("l", "image");
    auto back = image("l_back");
    int members = 0;
    // With an empty text the back must be the sole member, so the first member is compared with
    // the text only where there is one.
    c().get<Component::Group>("l", "group")->apply([&](const auto& member) {
      // The text first, then the back.
      EXPECT_EQ(member, members == 0 && text ? text : back);
      ++members;
    });
    EXPECT_EQ(members, std::string(k.text).empty() ? 1 : 2);
    EXPECT_EQ(bool(text), !std::string(k.text).empty());
    EXPECT_EQ(back->height(), 100);
    EXPECT_EQ(back->scale(), 0.5);
    // The origin is the middle of the back, so a position set on it is its centre; the placement
    // tests further down count on this.
    EXPECT_EQ(back->origin(), Point(back->width() * 0.5, 50));

    const bool button = k.type == Type::BUTTON;
    // A button lies one layer higher than the other types: its back takes the depth at which their
    // text lies, and its own text goes to button_text.
    EXPECT_EQ(back->z(), button ? Depth::label : Depth::panel_detail);
    EXPECT_EQ(back->alpha(), button ? 255 : 100);
    // The text is still expected to exist here if it is not empty, as in the gamepad case "X";
    // only the back shrinks to one pixel, so the width rule below does not apply.
    if (k.margin == -2)
    {
      EXPECT_EQ(back->width(), 1);
      continue;
    }
    // Stays 0 without a text, so the back is then as wide as its caps alone: 100 for a button with
    // an empty text.
    int half = 0;
    if (text)
    {
      EXPECT_EQ(text->z(), button ? Depth::button_text : Depth::label);
      EXPECT_EQ(text->alpha(), 255);
      // Searched for without its first letter, so that both spellings in the cases, "playstation_"
      // and "Playstation_", count as a glyph.
      const bool glyph = std::string(k.text).find("laystation_") != std::string::npos;
      if (glyph)
      {
        // A glyph must share the core of the existing picture, under its capitalised name, rather
        // than have its name drawn as text.
        EXPECT_EQ(text->core(), image("Playstation_square")->core());
      }
      // A glyph counts as a single letter, however long its name. By the letter rule one byte adds
      // nothing (20 − 20 = 0) and "LB" adds 20 on each side, for a back of 140. These are bytes,
      // not characters.
      const int bytes = glyph ? 1 : int(std::string(k.text).size());
      half = k.margin == -1 ? 20 * bytes - 20 : k.margin + text->width() / 2;
    }
    EXPECT_EQ(back->width(), k.caps + 2 * half);
  }
}

TEST_F(Labels, an_unknown_glyph_is_fatal_and_a_reduced_label_is_dimmed)
{
  // The text starts with a small letter but the message names a capital one: the first letter is
  // raised before the picture is looked up.
  EXPECT_FATAL(ui.labels().create(System::label_names("l"), "playstation_star", Type::BUTTON, Collision_type::BOX, 1.0),
               "Cannot find Playstation_star:image");
  ui.labels().create(System::label_names("l"), "Look", Type::PLAIN, Collision_type::UNCLICKABLE, 0.75);
  // 255 × 0.75 is 191.25, cut down to 191. The scale is the usual 0.5 times the same 0.75.
  EXPECT_EQ(image("l")->alpha(), 191);
  EXPECT_EQ(image("l")->scale(), 0.375);
  EXPECT_EQ(image("l_back")->collision(), Collision_type::UNCLICKABLE);
}

// The result is the first multiple of a step at or above the given half-width, so it is never
// smaller than the input, and one already on a step stays as it is. The step depends on the scale
// alone.
TEST(Label_half_width, is_raised_to_the_step_of_the_scale)
{
  struct Case
  {
    double s;
    int in, out;
  };
  // At a scale of 2/3 the step is 3: 83 goes up to 84 and 85 to 87. At 0.75 the 84 is already on a
  // step and stays.
  for (Case k : {Case{1, 83, 83}, Case{0.75, 83, 84}, Case{0.75, 84, 84}, Case{1.5, 83, 84},
                 Case{2, 83, 83}, Case{2.0 / 3, 83, 84}, Case{2.0 / 3, 85, 87}, Case{0.5, 83, 84},
                 // No step above a scale of 3: unchanged rather than a division by zero.
                 Case{4, 83, 83}})
    EXPECT_EQ(System::Labels::rounded_half_width(k.in, k.s), k.out) << k.s;
}

TEST_F(Labels, placement_of_the_nine_types_around_the_anchor)
{
  struct Case
  {
    Type type;
    Input_mode mode;
    // The interface scale at the time of placing, not of building.
    double k;
    double back, text;
  };
  const auto m = Input_mode::mouse;
  const auto g = Input_mode::gamepad;
  // A one-letter button: a back 100 pixels wide, so q = 25 at k = 1 and 37.5 at 1.5.
  for (const Case& k :
       {Case{Type::PLAIN, m, 1, 0, 0}, Case{Type::BUTTON, m, 1, 0, 0}, Case{Type::OPEN, m, 1, 0, 0},
        Case{Type::OPEN_LEFT, m, 1, 25, 30}, Case{Type::OPEN_RIGHT, m, 1, -25, -30},
        Case{Type::RIGHT_SIDE, m, 1, 0, 20}, Case{Type::LEFT_SIDE, m, 1, 0, -20},
        Case{Type::GOTO_LEFT, m, 1, 25, 25}, Case{Type::GOTO_LEFT, g, 1, 25, 55},
        Case{Type::GOTO_RIGHT, m, 1, -25, -25}, Case{Type::GOTO_RIGHT, g, 1, -25, -55},
        Case{Type::OPEN_LEFT, m, 1.5, 37.5, 42.5}, Case{Type::OPEN_RIGHT, m, 1.5, -37.5, -42.5},
        Case{Type::RIGHT_SIDE, m, 1.5, 0, 32.5}, Case{Type::LEFT_SIDE, m, 1.5, 0, -32.5},
        Case{Type::GOTO_LEFT, g, 1.5, 37.5, 82.5}, Case{Type::GOTO_RIGHT, g, 1.5, -37.5, -82.5},
        Case{Type::PLAIN, m, 1.5, 0, 0}})
  {
    SCOPED_TRACE(std::to_string(int(k.type)) + " at " + std::to_string(k.k));
    mode(k.mode);
    // Built at scale 1 and placed at the case's own, so that update has to bring both images to
    // the new scale; the checks of 0.5 × k below would fail if it kept the one from create.
    set_interface_scale(c(), 1.0);
    // Built as a button in every case, whatever type is placed, so that the back is 100 pixels
    // wide throughout and the offsets depend on update's type alone.
    ui.labels().create(System::label_names("l"), "A", Type::BUTTON, Collision_type::BOX, 1.0);
    set_interface_scale(c(), k.k);
    ui.labels().update(System::label_names("l"), k.type, anchor(Point(500, 300)), 1.0);
    EXPECT_EQ(position("l_back"), Point(500 + k.back, 300));
    EXPECT_EQ(position("l"), Point(500 + k.text, 300));
    EXPECT_EQ(image("l")->scale(), 0.5 * k.k);
    EXPECT_EQ(image("l_back")->scale(), 0.5 * k.k);
  }

  // Without a text only the centred types place it; the label follows its anchor.
  ui.labels().create(System::label_names("empty"), "", Type::OPEN_LEFT, Collision_type::BOX, 1.0);
  // Kept in a variable because it is moved after update: the back must follow without a second
  // call.
  auto a = anchor(Point(10, 10));
  ui.labels().update(System::label_names("empty"), Type::OPEN_LEFT, a, 1.0);
  EXPECT_FALSE(c().request<Component::Position>("empty", "position"));
  a->set(Point(20, 10));
  EXPECT_EQ(position("empty_back").y(), 10);
  // The back's centre stands to the right of the anchor, now at 20, by half its drawn width, so
  // only the side is checked.
  EXPECT_GT(position("empty_back").x(), 20);
  EXPECT_FATAL(ui.labels().update(System::label_names("nothing"), Type::PLAIN, a, 1.0), "Cannot find nothing_back:image");
}

// Of the two flags at the end of wriggly_position, the first decides whether the position is
// stored under the given entity and component, and the second whether the phase comes from the
// hash of the name or the motion starts from rest.
TEST_F(Labels, wriggles_by_a_fixed_hash_or_from_rest)
{
  auto base = anchor(Point(100, 200));
  clock(0);
  // FNV-1a of "a" is 0xaf63dc4c8601ec8c: a phase of 2π × 0.6851….
  const double phase
    = 2 * std::numbers::pi * (double(0xaf63dc4c8601ec8cULL) / 18446744073709551616.0);
  auto up = ui.labels().wriggly_position("a", "global_position", base, Vector(1, 2),
                                Button_orientation::UP_NEAR, true, true);
  EXPECT_EQ(c().get<Component::Position>("a", "global_position"), up);
  EXPECT_TRUE(up->is_interface());
  // The same name gives the same phase, so this one moves in step with the first, but along x and
  // with no offset. It is returned without being stored.
  auto side = ui.labels().wriggly_position("a", "other", base, Vector(0, 0), Button_orientation::DOWN_NEAR,
                                  false, true);
  EXPECT_FALSE(c().request<Component::Position>("a", "other"));
  // Both positions were made at time 0 and are not made again: each reading must follow the clock.
  // The sway is at most 2.5 pixels to either side, and one full swing takes 2π × 0.75, about 4.7
  // seconds.
  for (double t : {0.0, 1.0, 2.5})
  {
    clock(t);
    const double d = 2.5 * std::sin(t / 0.75 + phase);
    EXPECT_NEAR(up->value().x(), 101, 1e-9);
    EXPECT_NEAR(up->value().y(), 202 + d, 1e-9);
    EXPECT_NEAR(side->value().x(), 100 + d, 1e-9);
  }

  // From rest outwards: with the mouse the motion starts near its rest point,
  // with the pad idle it starts from its middle.
  clock(3);
  auto out = ui.labels().wriggly_position("b", "p", base, Vector(0, 0),
                                 Button_orientation::LEFT_NEAR, false, false);
  // About 0.016, so the label starts less than a tenth of a pixel from its rest point, out of a
  // full reach of 5. The clock's 3 seconds do not enter: the motion counts from when the position
  // is made.
  const double v = std::sin(-std::numbers::pi / 2 - 0.25) / 2 + 0.5;
  EXPECT_NEAR(out->value().x(), 100 - 5 * v, 1e-9);
  EXPECT_NEAR(out->value().y(), 200, 1e-9);
  mode(Input_mode::gamepad);
  // At time 0 the sine is 0, which puts the motion halfway: 5 × 0.5 = 2.5 pixels to the right. At
  // interface scale 2 below, the same point lies 5 pixels out.
  clock(0);
  auto pad = ui.labels().wriggly_position("b", "p", base, Vector(0, 0), Button_orientation::RIGHT_NEAR,
                                 false, false);
  EXPECT_NEAR(pad->value().x(), 102.5, 1e-9);
  set_interface_scale(c(), 2);
  auto big = ui.labels().wriggly_position("b", "p", base, Vector(0, 0), Button_orientation::RIGHT_NEAR,
                                 false, false);
  EXPECT_NEAR(big->value().x(), 105, 1e-9);
}

// The name hangs from a point in the room, so the camera is taken off it (700 − 100 = 600) and the
// zoom multiplies the result (1200 and 800 at 2). The sway is vertical, so x is exact, while y is
// given the reach of the sway as its tolerance.
TEST_F(Labels, update_label_position_puts_an_object_label_on_its_point_on_screen)
{
  c().set<Component::Absolute_position>("lamp", "label", Point(700, 400), false);
  c().get<Component::Position>(CAMERA_POSITION)->set(Point(100, 0));
  ui.labels().create(System::label_names("lamp_label"), "Lamp", Type::PLAIN, Collision_type::BOX, 1.0);
  ui.part<System::Object_names>().update_label_position("lamp", 1.0);
  EXPECT_NEAR(position("lamp_label").x(), 600, 1e-9);
  EXPECT_NEAR(position("lamp_label").y(), 400, 2.5);
  // The layout keeps it on its point as the room is drawn zoomed.
  c().get<Component::Simple<double>>(CAMERA_ZOOM)->set(2.0);
  ui.lay_out();
  EXPECT_NEAR(position("lamp_label").x(), 1200, 1e-9);
  EXPECT_NEAR(position("lamp_label").y(), 800, 5);
  c().get<Component::Simple<double>>(CAMERA_ZOOM)->set(1.0);

  // An exit label sways sideways on its end.
  c().set<Component::Boolean>("lamp_goto", "right", false);
  // Now y is exact and x sways. The end of the label is at 600, and its back extends to the right
  // from there, so its centre stays beyond 590 even as it sways.
  ui.part<System::Object_names>().update_label_position("lamp", 1.0);
  EXPECT_NEAR(position("lamp_label").y(), 400, 1e-9);
  EXPECT_GT(position("lamp_label_back").x(), 590);

  for (Status shown : {Status::object, Status::in_inventory})
  {
    set_status(shown);
    // Taken away first, or the position left by the calls above would pass for one made in this
    // status.
    c().remove("lamp_label", "global_position", true);
    ui.part<System::Object_names>().update_label_position("lamp", 1.0);
    EXPECT_FALSE(c().request<Component::Position>("lamp_label", "global_position"));
  }
  // Back in idle the call places names again, so an object without a label point is fatal.
  set_status(Status::idle);
  EXPECT_FATAL(ui.part<System::Object_names>().update_label_position("ghost", 1.0), "Cannot find ghost:label");
}

TEST_F(Labels, highlight_lights_a_picture_and_passes_over_a_missing_one)
{
  ui.labels().create(System::label_names("a"), "A", Type::BUTTON, Collision_type::BOX, 1.0);
  ui.labels().highlight("a_back", 255);
  EXPECT_EQ(image("a_back")->highlight(), 255);
  // Nothing to compare: the test passes if no fatal check is raised for a picture that does not
  // exist.
  ui.labels().highlight("none", 255);
}

TEST_F(Labels, delete_at_once_keeps_the_positions_and_with_fade_leaves_fading_copies)
{
  // Without fading, the images, the group and the swaying position go but the placed positions
  // stay. With fading, the positions go too, and "_old" copies take over the images.
  for (bool fade : {false, true})
  {
    SCOPED_TRACE(fade);
    const double t = c().value<Component::Simple<double>>(CLOCK_TIME);
    ui.labels().create(System::label_names("l"), "Look", Type::PLAIN, Collision_type::BOX, 1.0);
    auto a = ui.labels().wriggly_position("l", "global_position", anchor(Point(300, 300)), Vector(0, 0),
                                 Button_orientation::UP_NEAR, true, true);
    ui.labels().update(System::label_names("l"), Type::PLAIN, a, 1.0);
    // An alpha other than the 255 it was built with, so that the label is not in its fresh state
    // when it is erased.
    image("l")->set_alpha(200);
    ui.labels().erase(System::label_names("l"), fade);
    for (const char* gone : {"l:group", "l:image", "l_back:image", "l:global_position"})
    {
      const std::string key = gone;
      EXPECT_FALSE(
        c().request<Component::Base>(key.substr(0, key.find(':')), key.substr(key.find(':') + 1)))
        << gone;
    }
    EXPECT_EQ(bool(c().request<Component::Position>("l", "position")), !fade);
    EXPECT_EQ(bool(c().request<Component::Position>("l_back", "position")), !fade);
    EXPECT_EQ(bool(c().request<Component::Image>("l_old", "image")), fade);
    if (!fade)
      continue;
    // The copy stays on the same anchor and fades from its alpha to 0; a
    // click goes through it to the labels made since.
    EXPECT_NEAR(position("l_old").x(), 300, 1e-9);
    EXPECT_EQ(image("l_old")->collision(), Collision_type::UNCLICKABLE);
    EXPECT_EQ(image("l_back_old")->collision(), Collision_type::UNCLICKABLE);
    auto fading = c().get<Component::GUI_image_animation>("l_old", "animation");
    EXPECT_TRUE(fading->remove_after());
    fading->update(t + 0.25);
    EXPECT_EQ(image("l_old")->alpha(), 0);
    // Still at its full 100: only the text's animation was moved on by hand above, and the back
    // has one of its own.
    EXPECT_EQ(image("l_back_old")->alpha(), 100);
    // The animation system drops the copies after the quarter second; by
    // the end of that frame what the labels keep to show again holds no
    // pixels of them.
    const auto copy = image("l_old");
    const auto back_copy = image("l_back_old");
    // Longer than the quarter second of the fade, so the animations end in this frame.
    h.frame(0.3);
    h.frame();
    EXPECT_FALSE(c().request<Component::Image>("l_old", "image"));
    EXPECT_FALSE(c().request<Component::Image>("l_back_old", "image"));
    EXPECT_FALSE(c().request<Component::Base>("l_back_old", "position"));
    EXPECT_FALSE(copy->core());
    EXPECT_FALSE(back_copy->core());
    EXPECT_FALSE(fading->image());
  }
  // Erasing with a fade a label that was never made must pass without a fatal check.
  ui.labels().erase(System::label_names("never_made"), true);
}

TEST_F(Labels, label_appearances_per_style)
{
  clock(10);
  auto make = [&](const std::string& id) {
    ui.labels().create(System::label_names(id), "Look", Type::PLAIN, Collision_type::BOX, 1.0);
    ui.labels().update(System::label_names(id), Type::PLAIN, anchor(Point(400, 400)), 1.0);
    return std::pair{image(id), image(id + "_back")};
  };
  // Moves one entity's animation to a time on the clock, not by a span: the appearances start at
  // 10, so 10.25 is a quarter second in, and 11 is past the end, where the final values must hold.
  auto step = [&](const std::string& entity, double t) {
    c().get<Component::GUI_animation>(entity, "animation")->update(t);
  };

  // NONE: nothing.
  make("none");
  ui.labels().animate(System::label_names("none"), Style::NONE, false, Point(0, 0));
  EXPECT_FALSE(c().request<Component::Base>("none", "animation"));

  // POP: the text zooms up from 0.05 to opaque, whatever its alpha was.
  auto [pop, pop_back] = make("pop");
  pop->set_alpha(100);
  ui.labels().animate(System::label_names("pop"), Style::POP, false, Point(0, 0));
  step("pop", 10);
  step("pop_back", 10);
  EXPECT_EQ(pop->scale(), 0.05);
  EXPECT_EQ(pop->alpha(), 0);
  // The back fades in beside the text but to its own alpha of 100, not to 255.
  EXPECT_EQ(pop_back->alpha(), 0);
  step("pop", 10.25);
  step("pop_back", 10.25);
  EXPECT_EQ(pop->scale(), 0.5);
  EXPECT_EQ(pop->alpha(), 255);
  EXPECT_EQ(pop_back->alpha(), 100);

  // Placing again ends a running appearance at once.
  auto [again, again_back] = make("again");
  ui.labels().animate(System::label_names("again"), Style::POP, false, Point(0, 0));
  step("again", 10.1);
  ui.labels().update(System::label_names("again"), Type::PLAIN, anchor(Point(400, 400)), 1.0);
  EXPECT_EQ(again->scale(), 0.5);
  EXPECT_EQ(again->alpha(), 255);
  EXPECT_FALSE(c().request<Component::Base>("again", "animation"));

  // FADE: a star fades in to the text's alpha.
  auto [fade, fade_back] = make("fade");
  fade->set_alpha(191);
  // The star is found by the label's name with "_star" and is not made by create, so the test
  // supplies one. It takes its final alpha from the text but keeps its own scale of 0.7.
  auto star = c().set<Component::Image>("fade_star", "image", *image("Left_circle"));
  star->set_scale(0.7);
  ui.labels().animate(System::label_names("fade"), Style::FADE, false, Point(0, 0));
  step("fade_star", 11);
  EXPECT_EQ(star->alpha(), 191);
  EXPECT_EQ(star->scale(), 0.7);

  // ZOOM: from the other look into the one the label was placed with.
  auto [zoom, zoom_back] = make("zoom");
  ui.labels().zoom(System::label_names("zoom"), Type::PLAIN);
  step("zoom", 10);
  EXPECT_EQ(zoom->scale(), 0.375);
  // 192 here, where a label created at 0.75 has 191: the same 191.25 is rounded up by zoom and cut
  // down by create, so the two numbers cannot be swapped.
  EXPECT_EQ(zoom->alpha(), 192);
  // With the picture at 0.4 the second zoom must end in the reduced look, at 0.375, and not at
  // 0.5: the scale the picture has when zoom is called decides which way it goes.
  zoom->set_scale(0.4);
  ui.labels().zoom(System::label_names("zoom"), Type::PLAIN);
  step("zoom", 11);
  EXPECT_EQ(zoom->scale(), 0.375);
  EXPECT_EQ(zoom->alpha(), 192);
  // A plain label grows about its centre, so its back needs no animated position. The exit labels
  // of the next test do have one.
  EXPECT_FALSE(c().request<Component::Base>("zoom_back_pos", "animation"));

  EXPECT_FATAL(ui.labels().animate(System::label_names("ghost"), Style::FADE, false, Point(0, 0)),
               "Cannot find ghost_back:image");
  // FADE_LABEL in button mode needs the back and animates nothing.
  ui.labels().animate(System::label_names("zoom"), Style::FADE_LABEL, true, Point(0, 0));
  EXPECT_FATAL(ui.labels().animate(System::label_names("ghost"), Style::FADE_LABEL, true, Point(0, 0)),
               "Cannot find ghost_back:image");
}

TEST_F(Labels, an_exit_label_keeps_its_anchored_end_through_a_zoom)
{
  for (bool right : {true, false})
  {
    SCOPED_TRACE(right);
    const std::string id = "door_label";
    mode(Input_mode::gamepad);
    clock(20);
    const Type type = right ? Type::GOTO_RIGHT : Type::GOTO_LEFT;
    ui.labels().create(System::label_names(id), "Cellar", type, Collision_type::BOX, 1.0);
    auto a = anchor(Point(800, 500));
    ui.labels().update(System::label_names(id), type, a, 1.0);
    ui.labels().zoom(System::label_names(id), type);
    auto back = image(id + "_back");
    // The end of the back that sits on the anchor: the right one for GOTO_RIGHT, the left one for
    // GOTO_LEFT. Scale and centre must change together to keep it still. For a back 300 wide, the
    // centre of a right exit goes from 743.75 at scale 0.375 to 725 at 0.5, and the end is at 800
    // both times.
    auto end = [&] {
      const double half = back->width() * back->scale() / 2;
      return position(id + "_back").x() + (right ? half : -half);
    };
    for (double t : {20.0, 20.05, 20.125, 20.2, 20.25})
    {
      // All four animations are brought to the same time before the end is measured; a scale and a
      // position from different moments would not meet at 800. As get is used, a missing one fails
      // the test too.
      for (const std::string& e : {id, id + "_back", id + "_back_pos", id + "_pos"})
        c().get<Component::GUI_animation>(e, "animation")->update(t);
      EXPECT_NEAR(end(), 800, 1e-6) << t;
    }
  }
}

TEST_F(Labels, names_that_fit_no_texture_and_any_text_in_any_type_build_without_a_fatal_check)
{
  // The types are made from whole numbers, which relies on their values running without a gap from
  // 0 to GOTO_RIGHT. One added after it would not be tried.
  for (Input_mode m : {Input_mode::mouse, Input_mode::touchscreen, Input_mode::gamepad})
    for (int t = 0; t <= int(Type::GOTO_RIGHT); ++t)
      for (const char* text : {"", "X"})
      {
        mode(m);
        ui.labels().create(System::label_names("l"), text, Type(t), Collision_type::BOX, 1.0);
        ui.labels().update(System::label_names("l"), Type(t), anchor(Point(0, 0)), 1.0);
        EXPECT_GT(image("l_back")->width(), 0);
      }

  // Wider than the largest texture: text and back come in tiles.
  Access::set_max_texture(2048, 2048);
  // The loops above end in gamepad mode, while the margin of 20 expected below is the plain
  // label's with the mouse and nothing held.
  mode(Input_mode::mouse);
  ui.labels().create(System::label_names("long"), std::string(300, 'W'), Type::PLAIN, Collision_type::BOX, 1.0);
  auto back = image("long_back");
  EXPECT_GT(back->width(), 2048);
  EXPECT_GT(back->core()->textures.size(), 1u);
  // The same width rule as for a short text: splitting the back into tiles must not change its
  // size.
  EXPECT_EQ(back->width(), 2 * cap + 2 * (20 + image("long")->width() / 2));

  // An unchecked scale of 4 leaves the half-width alone.
  Access::set_max_texture(0, 0);
  set_interface_scale(c(), 4);
  ui.labels().create(System::label_names("big"), "Look", Type::PLAIN, Collision_type::BOX, 1.0);
  ui.labels().update(System::label_names("big"), Type::PLAIN, anchor(Point(0, 0)), 1.0);
  // The usual 0.5 times the interface scale of 4.
  EXPECT_EQ(image("big_back")->scale(), 2);
}

} // namespace
} // namespace Tavlin::Test
