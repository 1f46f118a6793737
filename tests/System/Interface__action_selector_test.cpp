#include "System/interface_world.hpp"
#include "support/faces.hpp"

#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/Utils/gamepad.hpp>

namespace Tavlin::Test
{
namespace
{

using System::Interface;
using Type = Interface::Label_type;
using Style = Interface::Animation_style;
using Selector = Interface::Selector_type;
using O = Button_orientation;

class Selector_world : public Interface_world
{
protected:
  Selector_world()
  {
    ui.init();
    c().set<Component::Absolute_position>("lamp", "label", Point(960, 540), false);
    c().set<Component::Absolute_position>("coin", "position", Point(900, 1030), true);
  }
  void click(const Point& p, const std::string& target = "lamp")
  {
    c().get<Component::Position>(CURSOR_POSITION)->set(p);
    c().set<Text>("Interface", "action_choice_target", target);
    // A new opening, as the control system makes it.
    c().remove("Action_selector", "origin", true);
    set_status(Status::action);
    ui.update_action_selector();
  }
  // A back's left and right edges on screen.
  std::pair<double, double> edges(const std::string& label)
  {
    const double x = position(label + "_back").x();
    const double h = image(label + "_back")->width() * 0.25 * System::interface_scale(c());
    return {x - h, x + h};
  }
  // A back's rectangle on screen, as it stands now.
  Box back_box(const std::string& label)
  {
    const Point p = position(label + "_back");
    const double h = image(label + "_back")->width() * 0.25 * System::interface_scale(c());
    const double v = image(label + "_back")->height() * 0.25 * System::interface_scale(c());
    return Box{p.x() - h, p.y() - v, p.x() + h, p.y() + v};
  }
  static bool apart(const Box& a, const Box& b)
  {
    return !(a.xmin < b.xmax && b.xmin < a.xmax && a.ymin < b.ymax && b.ymin < a.ymax);
  }
  // A button's resting place: the end of its glide.
  Point rest(const std::string& button)
  {
    c().get<Component::GUI_animation>(button, "animation")->finalize();
    return position(button, "global_position");
  }
  Selector type() const { return System::Interface_test_access::selector_type(ui); }
  // A character whose head covers the box of the screen, its body below.
  void character(const std::string& name, const Box& head)
  {
    c().set<Text>(name, "name", name);
    c().set<Component::Group>(name, "group");
    c().set<Component::Image>(name + "_body", "image", 10, 10, 0, 0, 0, 255);
    c().set<Component::Absolute_position>(name + "_body", "position", Point(head.xmin, head.ymax), false);
    c().set<Component::Image>(name + "_head", "image", int(head.xmax - head.xmin), int(head.ymax - head.ymin), 0,
                              0, 0, 255);
    c().set<Component::Absolute_position>(name + "_head", "position", Point(head.xmin, head.ymin), false);
  }
  // Frames of a second, each checked for a selector's piece over a face.
  void no_face_covered_for_a_second()
  {
    for (int i = 0; i < 10; ++i)
    {
      h.frame(0.1);
      for (const auto& covered : faces_covered(c()))
        ADD_FAILURE() << covered.described() << " at frame " << i;
    }
  }
  void pad(const std::string& name)
  {
    c().set<Text>("Gamepad", "id", "1:2");
    c().set<Component::Simple<Gamepad_info>>("1:2", "gamepad", Gamepad_info(1, 2, name));
  }
};

TEST_F(Selector_world, orientations_give_slots_offsets_and_label_types)
{
  struct Case
  {
    O orientation;
    std::size_t slot;
    Vector label, button, start;
    Type type;
  };
  set_interface_scale(c(), 1.5);
  for (const Case& k :
       {Case{O::UP_NEAR, 0, {0, -80}, {0, -40}, {0, -14}, Type::OPEN},
        Case{O::RIGHT_NEAR, 1, {40, 0}, {40, 0}, {14, 0}, Type::RIGHT_SIDE},
        Case{O::LEFT_AT_UPPER_RIGHT, 3, {55, -30}, {55, -30}, {-14, 0}, Type::RIGHT_SIDE},
        Case{O::RIGHT_AT_LOWER_LEFT, 1, {-55, 30}, {-55, 30}, {14, 0}, Type::LEFT_SIDE},
        Case{O::DOWN_FAR, 2, {0, 100}, {0, 60}, {0, 14}, Type::OPEN},
        Case{O::DOWN_AT_LOWER_RIGHT, 2, {28.25, 100}, {28.25, 60}, {0, 14}, Type::OPEN}})
  {
    std::size_t slot = 9;
    Vector label, button, start;
    Type type = Type::OPEN;
    ui.compute_action_positions(k.orientation, slot, label, button, start, type);
    EXPECT_EQ(slot, k.slot);
    EXPECT_EQ(label, k.label * 1.5);
    EXPECT_EQ(button, k.button * 1.5);
    EXPECT_EQ(start, k.start * 1.5);
    EXPECT_EQ(type, k.type);
  }
  // Beyond the last value only the given offsets are scaled.
  std::size_t slot = 9;
  Vector label(2, 2), button, start;
  Type type = Type::OPEN;
  ui.compute_action_positions(O(16), slot, label, button, start, type);
  EXPECT_EQ(slot, 9u);
  EXPECT_EQ(label, Vector(3, 3));
  EXPECT_EQ(type, Type::OPEN);
}

TEST_F(Selector_world, verb_texts_in_their_order_and_dimmed_placeholders)
{
  c().get<Text>(GAME_CURRENT_LOCALE)->set("fr_FR");
  auto a = anchor(Point(960, 540));
  auto text_width = [&](const std::string& text) {
    return c()
      .set<Component::Image>("probe", "image", *c().get<Component::Font>("Interface", "font"),
                             "FFFFFF", text, false)
      ->width();
  };
  // The object's own wording, a fixed text for an upper-case verb, the default.
  c().set<Text>("lamp_take", "label", "Use");
  for (auto [verb, shown] :
       {std::pair{"take", "Utiliser"}, std::pair{"look", "Regarder"}, std::pair{"Action", "Agir"}})
  {
    ui.generate_action("lamp", verb, O::UP_NEAR, "", a, Style::NONE);
    EXPECT_EQ(image(std::string("lamp_") + verb + "_label")->width(), text_width(shown)) << verb;
  }
  EXPECT_EQ(ids()[0], "lamp_Action");

  ui.generate_action("", "move", O::DOWN_NEAR, "Y", a, Style::FADE_LABEL);
  EXPECT_EQ(ids()[2], "Default_move");
  EXPECT_FALSE(c().request<Component::Base>("Default_move_label", "group"));
  EXPECT_FALSE(image("Default_move_button")->on());
  EXPECT_EQ(image("Default_move_button_back")->alpha(), 128);
  EXPECT_FATAL(ui.generate_action("lamp", "Jump", O::UP_NEAR, "", a, Style::NONE),
               "text: the engine shows the texts Jump, which the list gives no value: add {id: ..., value: "
               "...} for each (data/init.yaml:20, init)");
  EXPECT_FATAL(ui.generate_action("lamp", "dance", O::UP_NEAR, "", a, Style::NONE),
               "Cannot find Default_dance:label");

  // Resetting fades every shown action and empties the slots.
  ui.reset_action_selector();
  EXPECT_EQ(ids(), (std::array<std::string, 4>{}));
  EXPECT_TRUE(c().request<Component::Image>("Default_move_button_back_old", "image"));
  ui.reset_action_selector();
}

TEST_F(Selector_world, far_labels_stay_twenty_pixels_inside_the_screen)
{
  ui.generate_action("lamp", "look", O::UP_FAR, "", anchor(Point(960, 540)), Style::NONE);
  const double h = image("lamp_look_label_back")->width() * 0.25;
  // Would start at 12: moved right by 8; at 19.6: the shift truncates to 0.
  for (auto [start, moved] : {std::pair{12.0, 8.0}, std::pair{19.6, 0.0}, std::pair{-30.5, 50.0}})
  {
    ui.generate_action("lamp", "look", O::UP_FAR, "", anchor(Point(start + h, 540)), Style::NONE);
    EXPECT_NEAR(edges("lamp_look_label").first, start + moved, 1e-6) << start;
  }
  ui.generate_action("lamp", "look", O::DOWN_FAR, "", anchor(Point(1905 - h, 540)), Style::NONE);
  EXPECT_NEAR(edges("lamp_look_label").second, 1900, 1e-6);
}

TEST_F(Selector_world, a_click_at_the_centre_pops_the_four_actions_around_the_pointer)
{
  click(Point(960, 540));
  EXPECT_EQ(ids(),
            (std::array<std::string, 4>{"lamp_move", "lamp_look", "lamp_inventory", "lamp_take"}));
  EXPECT_EQ(type(), Selector::ACTION_CHOICE);
  EXPECT_EQ(position("Action_selector"), Point(960, 540));
  // With POP the take button starts near the centre.
  EXPECT_EQ(position("lamp_take_button", "global_position"), Point(946, 540));
  // The mouse's wriggle starts within a tenth of a pixel of its rest.
  EXPECT_NEAR(rest("lamp_take_button").x(), 920, 0.1);
  EXPECT_NEAR(rest("lamp_look_button").x(), 1000, 0.1);
  EXPECT_NEAR(rest("lamp_move_button").y(), 500, 0.1);
  EXPECT_NEAR(rest("lamp_inventory_button").y(), 580, 0.1);
  EXPECT_NEAR(position("lamp_move_label_back").y(), 460, 0.1);
  EXPECT_NEAR(position("lamp_inventory_label_back").y(), 620, 0.1);
  EXPECT_NEAR(edges("lamp_take_label").second, 945, 0.1);
  EXPECT_NEAR(edges("lamp_look_label").first, 975, 0.1);
  // Empty circles with the mouse; everything the pointer may hit is a box.
  EXPECT_FALSE(c().request<Component::Image>("lamp_take_button", "image"));
  EXPECT_EQ(image("lamp_take_button_back")->collision(), Collision_type::BOX);

  // Built once: the next frames leave it alone.
  auto back = image("lamp_take_label_back");
  ui.update_action_selector();
  EXPECT_EQ(image("lamp_take_label_back"), back);
  c().emit("Interface", "force_refresh");
  ui.update_action_selector();
  EXPECT_NE(image("lamp_take_label_back"), back);
}

// A verb's glyph stands in its button wherever no controller letter does:
// the object's own glyph, else the default verb's; a click goes through it.
TEST_F(Selector_world, buttons_without_a_letter_show_their_verbs_glyph)
{
  c().set<Text>("Default_look", "icon", "images/interface/ok.png");
  c().set<Text>("Default_move", "icon", "images/interface/ok.png");
  c().set<Text>("lamp_move", "icon", "images/interface/cancel.png");
  auto glyph = [&](const std::string& button) { return c().request<Component::Image>(button, "image"); };
  auto same_picture = [&](const std::string& button, const std::string& member) {
    return glyph(button)->core() == Component::Image("probe", "image", member, 0, Collision_type::UNCLICKABLE, false).core();
  };
  for (const Input_mode mode : {Input_mode::mouse, Input_mode::touchscreen})
  {
    SCOPED_TRACE(int(mode));
    set_mode(c(), mode);
    c().emit("Interface", "force_refresh");
    click(Point(960, 540));
    ASSERT_TRUE(glyph("lamp_look_button"));
    EXPECT_TRUE(same_picture("lamp_look_button", "images/interface/ok.png"));
    EXPECT_TRUE(same_picture("lamp_move_button", "images/interface/cancel.png"));
    EXPECT_EQ(glyph("lamp_look_button")->collision(), Collision_type::UNCLICKABLE);
    EXPECT_EQ(glyph("lamp_look_button")->scale(), 0.5);
    // A verb the game draws no glyph for keeps its empty circle.
    EXPECT_FALSE(glyph("lamp_take_button"));
  }
  // A controller's letters stay.
  set_mode(c(), Input_mode::gamepad);
  pad("Xbox 360 Controller");
  c().emit("Interface", "force_refresh");
  click(Point(960, 540));
  EXPECT_FALSE(same_picture("lamp_look_button", "images/interface/ok.png"));
}

TEST_F(Selector_world, edges_replace_the_actions_or_move_the_selector)
{
  // Near the bottom: wide sides, both upper actions above the point.
  click(Point(960, 1040));
  EXPECT_NEAR(rest("lamp_take_button").x(), 900, 0.1);
  EXPECT_NEAR(rest("lamp_look_button").x(), 1020, 0.1);
  const Point move = rest("lamp_move_button");
  EXPECT_NEAR(move.x(), 960 - 28.25, 0.1);
  EXPECT_NEAR(move.y(), 980, 0.1);
  EXPECT_NEAR(edges("lamp_move_label").second, move.x() + 20, 0.1);
  EXPECT_NEAR(edges("lamp_inventory_label").first, 960 + 28.25 - 20, 0.1);
  EXPECT_EQ(ids()[2], "lamp_inventory");

  // Near the top: the upper actions go below.
  click(Point(960, 30), "coin");
  EXPECT_NEAR(rest("coin_move_button").y(), 90, 0.1);

  // Near the right edge: take and look to the left, move and inventory far up
  // and down, pushed left of x = 1900.
  click(Point(1880, 540));
  EXPECT_NEAR(rest("lamp_take_button").x(), 1825, 0.1);
  EXPECT_NEAR(rest("lamp_look_button").y(), 540 + 30, 0.1);
  EXPECT_NEAR(rest("lamp_move_button").y(), 480, 0.1);
  // The push truncates to whole pixels.
  EXPECT_LT(edges("lamp_move_label").second, 1901);
  EXPECT_GE(edges("lamp_move_label").second, 1900);
  EXPECT_LE(edges("lamp_look_label").second, 1900);

  // Near the left edge: the mirror image.
  click(Point(30, 540), "coin");
  EXPECT_NEAR(rest("coin_take_button").x(), 85, 0.1);
  EXPECT_GE(edges("coin_take_label").first, 20);

  // In a corner the whole selector moves by both overflows, near orientations kept.
  click(Point(1880, 1050));
  const Point moved = position("Action_selector");
  EXPECT_LT(moved.x(), 1880);
  EXPECT_LT(moved.y(), 1050);
  EXPECT_NEAR(rest("lamp_take_button").x(), moved.x() - 40, 0.1);
  EXPECT_NEAR(edges("lamp_look_label").second, 1900, 0.2);
  EXPECT_NEAR(position("lamp_inventory_label_back").y() + 25, 1060, 0.2);
}

TEST_F(Selector_world, a_click_at_any_edge_keeps_every_button_and_label_on_the_screen)
{
  const Point clicks[] = {{2, 540},   {1918, 540}, {960, 2},   {960, 1078}, {10, 10},
                          {1910, 10}, {10, 1070},  {1910, 1070}, {25, 300}, {1895, 800}};
  for (double scale : {1.0, 1.5})
    for (const Point& at : clicks)
    {
      SCOPED_TRACE(std::to_string(scale) + " at " + std::to_string(at.x()) + ", " + std::to_string(at.y()));
      set_interface_scale(c(), scale);
      c().emit("Interface", "force_refresh");
      click(at);
      for (const std::string& action : ids())
        for (const std::string& part : {action + "_button", action + "_label"})
        {
          // At rest, and swayed as far out as the wriggle goes.
          if (auto glide = c().request<Component::GUI_animation>(part, "animation"))
            glide->finalize();
          for (const std::string& entity : {part + "_back", part})
          {
            auto picture = c().request<Component::Image>(entity, "image");
            if (!picture)
              continue;
            const Point p = position(entity);
            const double h = picture->width() * picture->scale() / 2;
            const double v = picture->height() * picture->scale() / 2;
            EXPECT_GE(p.x() - h, 0) << entity;
            EXPECT_LE(p.x() + h, 1920) << entity;
            EXPECT_GE(p.y() - v, 0) << entity;
            EXPECT_LE(p.y() + v, 1080) << entity;
          }
        }
    }
}

// A character clicked on its body, its head above the pointer, another's
// beside: the selector's buttons and verb labels stay off every face,
// however they wriggle; near the screen's edges too, at both sizes.
TEST_F(Selector_world, buttons_and_verb_labels_keep_off_faces)
{
  struct Case
  {
    const char* what;
    Point at;
    Box head;
    Box other;
  };
  for (const double scale : {1.0, 2.0})
    for (const Case& k : {Case{"a face above", {960, 540}, {920, 400, 1000, 480}, {0, 0, 1, 1}},
                          Case{"faces above and beside", {960, 540}, {920, 400, 1000, 480}, {1080, 500, 1160, 580}},
                          Case{"a face below", {960, 540}, {930, 590, 990, 660}, {0, 0, 1, 1}},
                          Case{"a face above, near the top", {300, 150}, {260, 20, 340, 100}, {0, 0, 1, 1}},
                          Case{"a face beside, near the right edge", {1850, 800}, {1700, 760, 1780, 840}, {0, 0, 1, 1}}})
    {
      SCOPED_TRACE(std::string(k.what) + " at " + std::to_string(scale));
      set_interface_scale(c(), scale);
      character("ann", k.head);
      character("bob", k.other);
      click(k.at);
      no_face_covered_for_a_second();
      set_status(Status::idle);
      ui.update_action_selector();
    }
}

TEST_F(Selector_world, the_pad_jumps_the_pointer_to_the_object_and_shifts_the_cross_inwards)
{
  mode(Input_mode::gamepad);
  pad("Xbox 360 Controller");
  c().get<Component::Position>(CAMERA_POSITION)->set(Point(100, 0));
  c().set<Component::Absolute_position>("lamp", "label", Point(1990, 1070), false);
  click(Point(0, 0));
  const Point cursor = position("Cursor");
  EXPECT_EQ(cursor, Point(1890, 1070));
  const Point a = position("Action_selector");
  EXPECT_LT(a.y(), 1070);
  EXPECT_LT(a.x(), 1890);
  EXPECT_NEAR(rest("lamp_take_button").x(), a.x() - 40, 0.1);
  EXPECT_LE(edges("lamp_look_label").second, 1900 + 5);
  EXPECT_TRUE(image("lamp_take_button")->on());

  // An object without a label point (opened by the mouse before the pad took
  // over): the pointer stays and the selector is built there.
  c().remove("lamp", "label");
  c().get<Component::Position>(CURSOR_POSITION)->set(Point(700, 500));
  c().set<Text>("Interface", "action_choice_target", "coin");
  ui.update_action_selector();
  EXPECT_EQ(position("Action_selector"), Point(700, 500));
  EXPECT_EQ(position("Cursor"), Point(700, 500));
}

// An item's verbs stand by the item, over the bar, whatever the size: beside
// the caption's tab they turn to the item's right, by the screen's right
// edge to its left, and the selector stays over the item.
TEST_F(Selector_world, inventory_choice_stays_by_its_item_at_both_ends_of_the_bar)
{
  for (const double scale : {1.0, 2.0})
  {
    SCOPED_TRACE(scale);
    set_interface_scale(c(), scale);
    ui.init();
    const double top = 1080 - 150 * scale;
    c().get<Component::Position>("Inventory", "origin")->set(Point(0, top));
    // Clear of the chamfer, with room for the wriggle.
    const double tab = position("Chamfer").x() + image("Chamfer")->width() * scale + 20 * scale;
    c().get<Component::Position>("coin", "position")->set(Point(tab + 20 * scale, top + 75 * scale));
    c().set<Text>("Interface", "action_choice_target", "coin");
    set_status(Status::inventory_action);
    ui.update_action_selector();
    EXPECT_EQ(position("Action_selector"), Point(tab + 20 * scale, top - 37.5 * scale));
    const Box caption{0, top - image("Inventory_label_background")->height(), tab, top};
    for (const char* verb : {"coin_combine_label", "coin_look_label", "coin_use_label"})
      EXPECT_TRUE(apart(back_box(verb), caption)) << verb;
    EXPECT_EQ(ids(), (std::array<std::string, 4>{"coin_use", "coin_look", "", "coin_combine"}));

    // A long caption on the tab reaches over the item: the verbs rise above
    // the tab, over their item still.
    c().set<Text>("vase", "name", "A vase with a rather long name");
    set_status(Status::object);
    c().set<Text>("Interface", "target_object", "vase");
    ui.update_inventory();
    c().get<Component::Position>("coin", "position")->set(Point(300 * scale, top + 75 * scale));
    set_status(Status::inventory_action);
    c().emit("Interface", "force_refresh");
    ui.update_action_selector();
    const Box long_tab{0, top - 50 * scale, position("Chamfer").x() + image("Chamfer")->width() * scale, top};
    ASSERT_GT(long_tab.xmax, 300 * scale + 100 * scale);
    EXPECT_EQ(position("Action_selector").x(), 300 * scale);
    for (const char* verb : {"coin_combine", "coin_look", "coin_use"})
      for (const char* piece : {"_label", "_button"})
        EXPECT_TRUE(apart(back_box(verb + std::string(piece)), long_tab)) << verb << piece;

    ui.update_inventory();
    c().get<Component::Position>("coin", "position")->set(Point(1800, top + 75 * scale));
    c().emit("Interface", "force_refresh");
    ui.update_action_selector();
    EXPECT_EQ(position("Action_selector").x(), 1800);
    for (const char* verb : {"coin_combine_label", "coin_look_label"})
    {
      EXPECT_LE(edges(verb).second, 1920 - 20 * scale) << verb;
      EXPECT_LT(edges(verb).first, 1800) << verb;
    }
    c().emit("Interface", "force_refresh");
  }
}

TEST_F(Selector_world, gamepad_selectors_ids_letters_and_the_ok_cancel_swap)
{
  mode(Input_mode::gamepad);
  auto letter = [&](const std::string& button) {
    auto text = c().request<Component::Image>(button, "image");
    return text && text->on();
  };
  // Without a controller identity: empty circles.
  set_status(Status::object);
  ui.update_action_selector();
  EXPECT_EQ(ids(), (std::array<std::string, 4>{"Default_move", "oknotok_Cancel", "oknotok_Ok",
                                               "Default_take"}));
  EXPECT_FALSE(letter("oknotok_Ok_button"));

  pad("Xbox 360 Controller");
  c().emit("Interface", "force_refresh");
  ui.update_action_selector();
  EXPECT_TRUE(letter("oknotok_Ok_button"));
  EXPECT_NEAR(position("oknotok_Ok_button", "global_position").y(),
              position("Gamepad_action_selector").y() + 40, 5);

  // A controller that confirms on the right shows Ok there and Cancel at the bottom.
  pad("Nintendo Switch Pro Controller");
  ASSERT_FALSE(c().value<Component::Simple<Gamepad_info>>("1:2", "gamepad").ok_down);
  set_status(Status::in_menu);
  ui.update_action_selector();
  EXPECT_EQ(ids(), (std::array<std::string, 4>{"Default_move", "okcontinue_Ok",
                                               "okcontinue_Continue", "Default_take"}));

  // Inventory: combine dimmed with a single item.
  auto inventory = c().get<Component::Inventory>("Game", "inventory");
  inventory->add("coin");
  set_status(Status::in_inventory);
  ui.update_action_selector();
  EXPECT_EQ(ids(), (std::array<std::string, 4>{"Default_use", "Default_look", "Default_Cancel",
                                               "Default_combine"}));
  c().set<Text>("Interface", "active_object", "coin");
  inventory->add("key");
  ui.update_action_selector();
  EXPECT_EQ(ids(),
            (std::array<std::string, 4>{"coin_use", "coin_look", "coin_Cancel", "coin_combine"}));

  // Idle hint: the right slot is the active object's Action.
  set_status(Status::idle);
  ui.update_action_selector();
  EXPECT_EQ(ids(), (std::array<std::string, 4>{"Default_move", "coin_Action", "Default_inventory",
                                               "Default_take"}));
  c().remove("Interface", "active_object");
  ui.update_action_selector();
  EXPECT_EQ(ids()[1], "Default_look");
  EXPECT_TRUE(c().request<Component::Base>("Default_inventory_label", "group"));
}

// The pad's hints hang beside the screen's right edge: a label too long for
// the room there (Continue, in either language) takes the whole cluster in,
// just far enough, and no further than its anchor otherwise.
TEST_F(Selector_world, the_pad_hints_move_in_as_far_as_a_long_label_needs)
{
  mode(Input_mode::gamepad);
  pad("Xbox 360 Controller");
  for (const double scale : {1.0, 1.5})
    for (const char* language : {"en_US", "fr_FR"})
    {
      SCOPED_TRACE(std::string(language) + " at " + std::to_string(scale));
      set_interface_scale(c(), scale);
      c().get<Text>(GAME_CURRENT_LOCALE)->set(language);
      c().emit("Interface", "force_refresh");
      set_status(Status::in_menu);
      ui.update_action_selector();
      const double sway = 5 * scale;
      EXPECT_NEAR(edges("okcontinue_Continue_label").second + sway, 1900, sway);
      const Point hints = position("Gamepad_hints");
      EXPECT_LT(hints.x(), position("Gamepad_action_selector").x());
      EXPECT_EQ(hints.y(), position("Gamepad_action_selector").y());
      EXPECT_NEAR(position("okcontinue_Ok_button", "global_position").x(), hints.x(), 1e-9);

      // Idle, without a target, the hints fit where they hang.
      set_status(Status::idle);
      c().remove("Interface", "active_object", true);
      ui.update_action_selector();
      EXPECT_EQ(position("Gamepad_hints"), position("Gamepad_action_selector"));
    }
}

// The pad's hints in their corner make way for a face under them, at both
// sizes, whatever they show; the face gone, they come back to the corner.
// (No item is active in the bag: its label would move the corner.)
TEST_F(Selector_world, the_pad_hints_make_way_for_a_face_in_their_corner)
{
  mode(Input_mode::gamepad);
  pad("Xbox 360 Controller");
  for (const double scale : {1.0, 2.0})
    for (const Status status : {Status::in_inventory, Status::object, Status::in_menu})
    {
      SCOPED_TRACE(std::to_string(int(status)) + " at " + std::to_string(scale));
      set_interface_scale(c(), scale);
      ui.init();
      set_status(status);
      // The bar and the hints' corner slide up with the bag.
      h.frame(0.5);
      h.frame(0.5);
      const Point corner = position("Gamepad_action_selector");
      const Vector home(corner, position("Gamepad_hints"));
      // A face right under the hints, then one walking in under them.
      character("ann", Box{corner.x() - 40, corner.y() - 40, corner.x() + 40, corner.y() + 40});
      no_face_covered_for_a_second();
      c().get<Component::Position>("ann_head", "position")->set(Point(corner.x() - 200 * scale, corner.y()));
      no_face_covered_for_a_second();
      c().get<Component::Position>("ann_head", "position")->set(Point(0, 0));
      h.frame(0.1);
      EXPECT_EQ(Vector(position("Gamepad_action_selector"), position("Gamepad_hints")), home);
      c().remove("ann_body", "image");
    }
}

TEST_F(Selector_world, status_and_mode_choose_the_selector)
{
  struct Case
  {
    Input_mode mode;
    Status status;
    Selector expected;
  };
  const auto m = Input_mode::mouse;
  const auto t = Input_mode::touchscreen;
  const auto g = Input_mode::gamepad;
  c().set<Text>("Interface", "action_choice_target", "lamp");
  c().get<Component::Inventory>("Game", "inventory")->add("coin");
  c().set<Component::Absolute_position>("lamp", "position", Point(900, 1030), true);
  for (const Case& k : {Case{m, Status::idle, Selector::NO_SELECTOR},
                        Case{m, Status::action, Selector::ACTION_CHOICE},
                        Case{t, Status::inventory_action, Selector::INVENTORY_CHOICE},
                        Case{m, Status::in_menu, Selector::NO_SELECTOR},
                        Case{g, Status::idle, Selector::GAMEPAD_IDLE},
                        Case{g, Status::in_inventory, Selector::GAMEPAD_INVENTORY},
                        Case{g, Status::action, Selector::ACTION_CHOICE},
                        Case{g, Status::object, Selector::OK_CANCEL},
                        Case{g, Status::in_window, Selector::OK_CANCEL},
                        Case{g, Status::in_code, Selector::OK_CANCEL},
                        Case{g, Status::in_menu, Selector::OK_CONTINUE},
                        Case{g, Status::pause, Selector::NO_SELECTOR},
                        Case{g, Status::inventory_action, Selector::NO_SELECTOR}})
  {
    SCOPED_TRACE(std::to_string(int(k.mode)) + " " + std::to_string(int(k.status)));
    mode(k.mode);
    set_status(k.status);
    c().set<Component::Absolute_position>("coin", "position", Point(900, 1030), true);
    ui.update_action_selector();
    EXPECT_EQ(type(), k.expected);
    EXPECT_EQ(ids()[0].empty(), k.expected == Selector::NO_SELECTOR);
  }
  set_status(Status::action);
  c().remove("Interface", "action_choice_target");
  mode(Input_mode::mouse);
  EXPECT_FATAL(ui.update_action_selector(), "Cannot find Interface:action_choice_target");
}

TEST_F(Selector_world, cutscenes_remove_the_selector_and_it_returns_afterwards)
{
  mode(Input_mode::gamepad);
  ui.update_action_selector(); // just launched: the idle hint
  EXPECT_EQ(ids()[0], "Default_move");
  for (Status hiding : {Status::cutscene, Status::locked, Status::dialog})
  {
    set_status(hiding);
    ui.update_action_selector();
    EXPECT_EQ(ids()[0], "");
    EXPECT_EQ(type(), Selector::NO_SELECTOR);
    ui.update_action_selector(); // nothing more to fade
    set_status(Status::idle);
    ui.update_action_selector();
    EXPECT_EQ(ids()[0], "Default_move");
  }
}

TEST_F(Selector_world, idle_hint_times_and_the_first_minute)
{
  mode(Input_mode::gamepad);
  c().remove("Game", "just_launched");
  c().emit("Player", "not_moved_yet");
  auto latest = c().get<Component::Simple<double>>(CLOCK_LATEST_ACTIVE);
  struct Case
  {
    double idle;
    bool hint;
  };
  for (Case k : {Case{5.0, false}, Case{5.01, true}, Case{1, false}})
  {
    clock(100);
    latest->set(100 - k.idle);
    ui.update_action_selector();
    EXPECT_EQ(type() == Selector::GAMEPAD_IDLE, k.hint) << k.idle;
  }
  EXPECT_FALSE(c().request<Component::Base>("Player", "not_moved_yet"));

  latest->set(100);
  c().set<Component::Simple<double>>("First_idle", "time", 100 - 59.9);
  ui.update_action_selector();
  EXPECT_EQ(type(), Selector::GAMEPAD_IDLE);
  c().set<Component::Simple<double>>("First_idle", "time", 100 - 60.0);
  ui.update_action_selector();
  EXPECT_EQ(type(), Selector::NO_SELECTOR);
  EXPECT_FALSE(c().request<Component::Base>("First_idle", "time"));
}

TEST_F(Selector_world, the_button_under_the_pointer_is_highlighted_by_the_name_ending)
{
  // An object id holding "_label" and "_button_".
  const std::string object = "red_label_button_box";
  c().set<Component::Absolute_position>(object, "label", Point(960, 540), false);
  click(Point(960, 540), object);
  auto highlighted = [&] {
    std::string out;
    for (const std::string& id : ids())
      if (image(id + "_button_back")->highlight() == 255)
        out += id;
    return out;
  };
  EXPECT_EQ(highlighted(), "");
  for (const char* suffix : {"_label", "_label_back", "_button_back"})
  {
    c().set<Text>("Interface", "active_button", object + "_take" + suffix);
    ui.update_action_selector();
    EXPECT_EQ(highlighted(), object + "_take") << suffix;
  }
  c().set<Text>("Interface", "active_button", object + "_look_button");
  ui.update_action_selector();
  EXPECT_EQ(highlighted(), "");
  c().remove("Interface", "active_button");
  ui.update_action_selector();
  EXPECT_EQ(highlighted(), "");
}

TEST_F(Selector_world, a_change_of_device_rebuilds_the_shown_selector)
{
  mode(Input_mode::gamepad);
  pad("Xbox 360 Controller");
  set_status(Status::action);
  c().set<Text>("Interface", "action_choice_target", "lamp");
  ui.update_action_selector();
  EXPECT_TRUE(c().request<Component::Image>("lamp_take_button", "image"));

  // The mouse takes over with the same request: no letter stays under it.
  mode(Input_mode::mouse);
  c().emit("Input_mode", "changed");
  ui.update_action_selector();
  EXPECT_FALSE(c().request<Component::Image>("lamp_take_button", "image"));
  EXPECT_TRUE(c().request<Component::Image>("lamp_take_button_back", "image"));
}

// Hidden by a menu, a pause or another device and built again, the selector
// stands where it was opened, whatever the pointer did meanwhile.
TEST_F(Selector_world, a_selector_built_again_stands_where_it_was_opened)
{
  click(Point(700, 500));
  const Point take = rest("lamp_take_button");
  auto pointer = c().get<Component::Position>(CURSOR_POSITION);
  for (const Input_mode other : {Input_mode::mouse, Input_mode::gamepad})
  {
    // A menu closed by a click at the bottom of the screen, with the mouse
    // or with the pad, which pointed at the lamp meanwhile.
    mode(other);
    set_status(Status::in_menu);
    ui.update_action_selector();
    EXPECT_EQ(ids()[0].empty(), other == Input_mode::mouse);
    pointer->set(Point(960, 1060));
    mode(Input_mode::mouse);
    set_status(Status::action);
    ui.update_action_selector();
    EXPECT_EQ(position("Action_selector"), Point(700, 500));
    EXPECT_EQ(rest("lamp_take_button"), take);
  }
  // The pad builds it at the lamp's label; back in the mouse's hands it
  // comes back where the mouse opened it.
  mode(Input_mode::gamepad);
  c().emit("Input_mode", "changed");
  ui.update_action_selector();
  EXPECT_EQ(position("Action_selector"), Point(960, 540));
  mode(Input_mode::mouse);
  ui.update_action_selector();
  EXPECT_EQ(position("Action_selector"), Point(700, 500));

  // Opened by the pad, it stays at the label when the mouse takes over.
  c().remove("Action_selector", "origin");
  mode(Input_mode::gamepad);
  c().emit("Input_mode", "changed");
  ui.update_action_selector();
  pointer->set(Point(100, 100));
  mode(Input_mode::mouse);
  ui.update_action_selector();
  EXPECT_EQ(position("Action_selector"), Point(960, 540));
}

TEST_F(Selector_world, switcher_fade_in_and_out_runs_once_per_quarter_second)
{
  clock(3);
  ui.fade_action_selector("Gamepad_switcher", true);
  for (const std::string e : {"Gamepad_switcher_left", "Gamepad_switcher_label",
                              "Gamepad_switcher_label_back", "Gamepad_switcher_right_back"})
  {
    c().get<Component::GUI_animation>(e, "animation")->update(3.25);
    EXPECT_EQ(image(e)->alpha(), e == "Gamepad_switcher_label_back" ? 100 : 255) << e;
    EXPECT_TRUE(image(e)->on());
  }
  ui.fade_action_selector("Gamepad_switcher", false);
  EXPECT_EQ(image("Gamepad_switcher_left")->alpha(), 255) << "a running fade is not reversed";
  c().remove("Gamepad_switcher_left", "animation");
  ui.fade_action_selector("Gamepad_switcher", false);
  c().get<Component::GUI_animation>("Gamepad_switcher_label", "animation")->update(4);
  EXPECT_FALSE(image("Gamepad_switcher_label")->on());
  EXPECT_FATAL(ui.fade_action_selector("Nothing", true), "Cannot find Nothing:group");
}

} // namespace
} // namespace Tavlin::Test
