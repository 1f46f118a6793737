#include "System/interface_world.hpp"
#include "support/faces.hpp"

#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/Utils/gamepad.hpp>
#include <Tavlin/Utils/placement.hpp>

#include <numbers>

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
    select();
  }
  // The interface's turn of a frame, then its layout.
  void select()
  {
    ui.part<System::Action_selector>().update(false);
    ui.lay_out();
  }
  // A back's left and right edges on screen.
  std::pair<double, double> edges(const std::string& label)
  {
    const double x = position(label + "_back").x();
    const double h = image(label + "_back")->width() * image(label + "_back")->scale() / 2;
    return {x - h, x + h};
  }
  // A back's rectangle on screen, as it stands now.
  Box back_box(const std::string& label)
  {
    const Point p = position(label + "_back");
    const double h = image(label + "_back")->width() * image(label + "_back")->scale() / 2;
    const double v = image(label + "_back")->height() * image(label + "_back")->scale() / 2;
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
  Selector type() const { return ui.part<System::Action_selector>().type(); }
  // The interface at this scale with the bag's bar open, a coin's picture
  // 70 across made for it: the bar's top.
  double open_bar_with_coin(double scale)
  {
    set_interface_scale(c(), scale);
    ui.init();
    const double top = System::Inventory_bar::open_y(scale);
    c().get<Component::Absolute_position>("Inventory", "origin")->set(Point(0, top));
    auto coin = c().set<Component::Image>("coin", "image", 100, 100, 200, 160, 40, 255);
    coin->set_relative_origin(0.5, 0.5);
    coin->set_scale(0.7 * System::Inventory_bar::scale(scale));
    return top;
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
  static void no_fault(const std::vector<Covered>& found)
  {
    for (const Covered& fault : found)
      ADD_FAILURE() << fault.described();
  }
  // The selector's pops and fades at their ends, as the animation system
  // leaves them, and laid out again.
  void popped()
  {
    for (const auto& animation : c().snapshot("animation"))
      if (auto running = Component::cast<Component::GUI_animation>(animation))
      {
        running->finalize();
        c().remove(animation->entity(), "animation");
      }
    select();
  }
  // Frames of a second, the selector held to its shape and place in each,
  // once it has popped out.
  void one_shape_for_a_second()
  {
    popped();
    for (int i = 0; i < 10; ++i)
    {
      h.frame(0.1);
      SCOPED_TRACE(i);
      no_fault(selector_misshapen(c()));
      no_fault(selector_astray(c()));
      no_fault(verbs_astray(c()));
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
  using Slot = System::Selector_slot;
  struct Case
  {
    O orientation;
    System::Selector_slot slot;
    Vector label, button, start;
    Type type;
  };
  set_interface_scale(c(), 1.5);
  // The cross's buttons at their distance, the verbs above and below a
  // label's height beyond.
  const double d = System::selector_button_distance;
  for (const Case& k :
       {Case{O::UP_NEAR, Slot::up, {0, -(d + 50)}, {0, -d}, {0, -14}, Type::OPEN},
        Case{O::RIGHT_NEAR, Slot::right, {d, 0}, {d, 0}, {14, 0}, Type::RIGHT_SIDE},
        Case{O::DOWN_NEAR, Slot::down, {0, d + 50}, {0, d}, {0, 14}, Type::OPEN},
        Case{O::LEFT_NEAR, Slot::left, {-d, 0}, {-d, 0}, {-14, 0}, Type::LEFT_SIDE},
        Case{O::UP_FAR, Slot::up, {0, -110}, {0, -60}, {0, -14}, Type::OPEN},
        Case{O::LEFT_AT_UPPER_RIGHT, Slot::left, {60, -30}, {60, -30}, {-14, 0}, Type::RIGHT_SIDE},
        Case{O::RIGHT_AT_LOWER_LEFT, Slot::right, {-60, 30}, {-60, 30}, {14, 0}, Type::LEFT_SIDE},
        Case{O::LEFT_WIDE, Slot::left, {-60, 0}, {-60, 0}, {-14, 0}, Type::LEFT_SIDE},
        Case{O::DOWN_AT_UPPER_RIGHT, Slot::down, {30, -110}, {30, -60}, {0, 14}, Type::OPEN},
        Case{O::UP_AT_LOWER_LEFT, Slot::up, {-30, 110}, {-30, 60}, {0, -14}, Type::OPEN}})
  {
    auto slot = Slot(9);
    Vector label, button, start;
    Type type = Type::OPEN;
    ui.part<System::Action_selector>().compute_action_positions(k.orientation, slot, label, button, start, type);
    EXPECT_EQ(slot, k.slot);
    EXPECT_EQ(label, k.label * 1.5);
    EXPECT_EQ(button, k.button * 1.5);
    EXPECT_EQ(start, k.start * 1.5);
    EXPECT_EQ(type, k.type);
  }
  // Beyond the last value only the given offsets are scaled.
  auto slot = Slot(9);
  Vector label(2, 2), button, start;
  Type type = Type::OPEN;
  ui.part<System::Action_selector>().compute_action_positions(O(16), slot, label, button, start, type);
  EXPECT_EQ(slot, Slot(9));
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
    ui.part<System::Action_selector>().generate_action("lamp", verb, O::UP_NEAR, "", a, Style::NONE);
    EXPECT_EQ(image(std::string("lamp_") + verb + "_label")->width(), text_width(shown)) << verb;
  }
  EXPECT_EQ(ids()[0], "lamp_Action");

  ui.part<System::Action_selector>().generate_action("", "move", O::DOWN_NEAR, "Y", a, Style::FADE_LABEL);
  EXPECT_EQ(ids()[2], "Default_move");
  EXPECT_FALSE(c().request<Component::Base>("Default_move_label", "group"));
  EXPECT_FALSE(image("Default_move_button")->on());
  EXPECT_EQ(image("Default_move_button_back")->alpha(), 128);
  EXPECT_FATAL(ui.part<System::Action_selector>().generate_action("lamp", "Jump", O::UP_NEAR, "", a, Style::NONE),
               "text: the engine shows the texts Jump, which the list gives no value: add {id: ..., value: "
               "...} for each (data/init.yaml:20, init)");
  EXPECT_FATAL(ui.part<System::Action_selector>().generate_action("lamp", "dance", O::UP_NEAR, "", a, Style::NONE),
               "Cannot find Default_dance:label");

  // Resetting fades every shown action and empties the slots.
  ui.part<System::Action_selector>().reset();
  EXPECT_EQ(ids(), (std::array<std::string, 4>{}));
  EXPECT_TRUE(c().request<Component::Image>("Default_move_button_back_old", "image"));
  ui.part<System::Action_selector>().reset();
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
  // The mouse's wriggle starts within a tenth of a pixel of its rest: the
  // buttons at their distance, the side verbs' backs reaching under them.
  const double d = System::selector_button_distance;
  EXPECT_NEAR(rest("lamp_take_button").x(), 960 - d, 0.1);
  EXPECT_NEAR(rest("lamp_look_button").x(), 960 + d, 0.1);
  EXPECT_NEAR(rest("lamp_move_button").y(), 540 - d, 0.1);
  EXPECT_NEAR(rest("lamp_inventory_button").y(), 540 + d, 0.1);
  EXPECT_NEAR(position("lamp_move_label_back").y(), 540 - d - 50, 0.1);
  EXPECT_NEAR(position("lamp_inventory_label_back").y(), 540 + d + 50, 0.1);
  EXPECT_NEAR(edges("lamp_take_label").second, 960 - d + 25, 0.1);
  EXPECT_NEAR(edges("lamp_look_label").first, 960 + d - 25, 0.1);
  // Empty circles with the mouse; everything the pointer may hit is a box.
  EXPECT_FALSE(c().request<Component::Image>("lamp_take_button", "image"));
  EXPECT_EQ(image("lamp_take_button_back")->collision(), Collision_type::BOX);

  // Built once: the next frames leave it alone.
  auto back = image("lamp_take_label_back");
  select();
  EXPECT_EQ(image("lamp_take_label_back"), back);
  // Built again on a refresh, from the same pictures, in a new one's look.
  back->on() = false;
  c().emit("Interface", "force_refresh");
  select();
  EXPECT_EQ(image("lamp_take_label_back"), back);
  EXPECT_TRUE(back->on());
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

// A thing of the room drawn as the box, its picture hanging from its
// bottom middle as the room's objects do.
void thing(Content& c, const std::string& name, const Box& box)
{
  auto picture = c.set<Component::Image>(name, "image", int(box.xmax - box.xmin), int(box.ymax - box.ymin), 90, 90,
                                         90, 255);
  picture->set_relative_origin(0.5, 1);
  c.set<Component::Absolute_position>(name, "position", Point((box.xmin + box.xmax) / 2, box.ymax), false);
}

// The selector's shown buttons and verbs that reach past the screen.
std::vector<std::string> off_the_screen(const Content& c)
{
  std::vector<std::string> off;
  for (const Drawn_box& piece : selector_boxes(c))
    if (piece.box.xmin < 0 || piece.box.ymin < 0 || piece.box.xmax > 1920 || piece.box.ymax > 1080)
      off.push_back(piece.entity);
  return off;
}

// Clicked on its object with faces about it, at every interface size: the
// cross stands at the click, whole and of its size's one shape, over the
// faces where they stand near (it was opened to choose from), every verb
// shown; by the screen's edge it moves in, whole; the same click opens it
// in the same place.
TEST_F(Selector_world, the_selector_keeps_one_shape_at_the_click_at_every_size)
{
  struct Face
  {
    const char* name;
    Box head;
    Box body;
  };
  struct Case
  {
    const char* what;
    std::string target;
    Box object;
    Point at;
    std::vector<Face> faces;
  };
  const Box post{900, 440, 1020, 800};
  const Case cases[] = {
    {"in the open", "post", post, {960, 620}, {}},
    {"a face just above it", "post", post, {960, 460}, {{"ann", {930, 360, 990, 430}, {0, 0, 1, 1}}}},
    {"a face beside it", "post", post, {1000, 600}, {{"ann", {1050, 560, 1120, 630}, {1040, 630, 1130, 900}}}},
    {"faces on both sides", "post", post, {960, 620},
     {{"ann", {810, 580, 880, 650}, {800, 650, 890, 900}}, {"bob", {1040, 580, 1110, 650}, {1030, 650, 1120, 900}}}},
    {"a character clicked on its body", "ann", {900, 400, 1020, 820}, {960, 600},
     {{"ann", {930, 400, 990, 470}, {900, 470, 1020, 820}}}},
    {"a small thing by a character's face", "post", {1380, 640, 1460, 700}, {1420, 690},
     {{"ann", {1290, 560, 1350, 630}, {1280, 630, 1360, 960}}}},
    {"by the left edge, a face beside", "post", {20, 700, 180, 1000}, {60, 850},
     {{"ann", {200, 640, 260, 710}, {190, 710, 270, 1000}}}},
    {"by the bottom edge", "post", {1500, 900, 1700, 1075}, {1600, 1050}, {}},
  };
  for (const int size : {4, 6, 9, 12})
    for (const Case& k : cases)
    {
      const double s = size / 6.0;
      SCOPED_TRACE(std::string(k.what) + " at size " + std::to_string(size));
      set_interface_scale(c(), s);
      for (const std::string name : {"ann", "bob", "cat"})
        for (const auto& [entity, component] : {std::pair{name, "group"}, {name + "_head", "image"}, {name + "_body", "image"}})
          c().remove(entity, component, true);
      if (k.target == "post")
        thing(c(), "post", k.object);
      for (const Face& face : k.faces)
      {
        character(face.name, face.head);
        thing(c(), std::string(face.name) + "_body", face.body);
      }
      c().emit("Interface", "force_refresh");
      click(k.at, k.target);
      const Point opened = position("Action_selector");
      if (std::string(k.what).find("edge") == std::string::npos)
      {
        EXPECT_EQ(opened, k.at);
      }
      one_shape_for_a_second();
      for (const std::string& action : ids())
        EXPECT_TRUE(image(action + "_label_back")->on()) << action;
      EXPECT_EQ(off_the_screen(c()), std::vector<std::string>{});
      set_status(Status::idle);
      select();
      click(k.at, k.target);
      EXPECT_EQ(position("Action_selector"), opened);
      set_status(Status::idle);
      select();
    }
}

// A small thing under another's face, as a cat on a wall behind a
// character: the cross stands at the click on it, over the face, at every
// size.
TEST_F(Selector_world, a_small_thing_under_a_face_keeps_its_cross_on_it)
{
  const Box cat{1000, 600, 1080, 650};
  const Box face{990, 560, 1070, 640};
  for (const int size : {4, 6, 9, 12})
  {
    const double s = size / 6.0;
    SCOPED_TRACE(size);
    set_interface_scale(c(), s);
    thing(c(), "post", cat);
    character("ann", face);
    c().emit("Interface", "force_refresh");
    click(Point(1040, 640), "post");
    EXPECT_EQ(position("Action_selector"), Point(1040, 640));
    one_shape_for_a_second();
    set_status(Status::idle);
    select();
  }
}

// In a corner under a face, another face beside it, every verb shows
// beside its button, whether its button is pointed at or not.
TEST_F(Selector_world, every_verb_shows_beside_its_button_under_faces_and_pointed_at_or_not)
{
  set_interface_scale(c(), 2.0);
  thing(c(), "post", {20, 900, 180, 1060});
  character("ann", {20, 700, 420, 800});
  character("bob", {330, 820, 420, 1060});
  c().emit("Interface", "force_refresh");
  click(Point(100, 980), "post");
  one_shape_for_a_second();
  for (const std::string& pointed : {std::string(), ids()[0] + "_button_back", ids()[3] + "_label_back"})
  {
    SCOPED_TRACE(pointed);
    c().set<Text>("Interface", "active_button", pointed);
    select();
    for (const std::string& action : ids())
    {
      EXPECT_TRUE(image(action + "_label_back")->on()) << action;
      EXPECT_TRUE(image(action + "_label")->on()) << action;
    }
    no_fault(selector_misshapen(c()));
  }
}

// The frame checker finds a verb missing from an open selector, a verb out
// of its size's shape, and another text over the selector.
TEST_F(Selector_world, the_frame_checker_finds_a_selector_out_of_shape_and_texts_over_each_other)
{
  click(Point(960, 540));
  popped();
  no_fault(selector_misshapen(c()));
  no_fault(texts_overlapping(c()));
  auto keys = [](const std::vector<Covered>& found) {
    std::vector<std::string> all;
    for (const Covered& fault : found)
      all.push_back(fault.key());
    return all;
  };

  image("lamp_look_label_back")->on() = false;
  EXPECT_EQ(keys(selector_misshapen(c())), std::vector<std::string>{"lamp_look_label_back missing from lamp's selector"});
  image("lamp_look_label_back")->on() = true;

  image("lamp_take_label_back")->set_scale(0.25);
  EXPECT_EQ(keys(selector_misshapen(c())),
            std::vector<std::string>{"lamp_take_label_back out of the shape of lamp's selector"});
  image("lamp_take_label_back")->set_scale(0.5);

  // A line of talk drawn over the upper verb, as no layout places it.
  place_line(c(), Box{900, 420, 1020, 470});
  const auto over = keys(texts_overlapping(c()));
  EXPECT_NE(std::find(over.begin(), over.end(), "lamp_move_label_back over Comment_0"), over.end());
}

// The frame checker finds a selector whose centre left its object's box
// grown by one gap, and, as it opens, a piece of it under the pointer where
// it was opened.
TEST_F(Selector_world, the_frame_checker_finds_a_selector_off_its_object_or_under_the_pointer)
{
  auto keys = [](const std::vector<Covered>& found) {
    std::vector<std::string> all;
    for (const Covered& fault : found)
      all.push_back(fault.key());
    return all;
  };
  thing(c(), "post", {900, 500, 1020, 700});
  click(Point(960, 600), "post");
  no_fault(selector_astray(c()));
  // Its buttons still gliding out: one of them brought under the pointer.
  c().get<Component::Position>(CURSOR_POSITION)->set(position("Action_selector", "origin"));
  const Point take = c().get<Component::GUI_position_animation>("post_take_button", "animation")->to();
  c().get<Component::Position>("Action_selector", "origin")->set(take);
  c().get<Component::Position>(CURSOR_POSITION)->set(take);
  const auto under = keys(selector_astray(c()));
  EXPECT_NE(std::find(under.begin(), under.end(), "post_take_button_back under the pointer"), under.end());
  // At rest, its centre moved off the post.
  popped();
  c().get<Component::Position>("Action_selector", "position")->set(Point(1200, 600));
  const auto astray = keys(selector_astray(c()));
  EXPECT_NE(std::find(astray.begin(), astray.end(), "Action_selector outside post grown by a gap"), astray.end());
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
            if (!picture || !picture->on())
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

// Opened by the pointer on a thing by an edge or in a corner, at every
// size: by an edge its centre stays at the click along the edge and its
// verbs turn away from the edge (both side verbs on the open side, or both
// upper and lower buttons); in a corner every verb stands on the open side;
// the whole moved by no more than its buttons need. Its centre stays on the thing, every
// piece on the screen and, as it opens, none under the pointer.
TEST_F(Selector_world, by_an_edge_the_verbs_turn_and_the_centre_stays_at_the_click)
{
  struct Case
  {
    const char* what;
    Box object;
    Point at;
    // The open side: -1 left or up, 1 right or down, 0 neither.
    int open_x;
    int open_y;
  };
  const Case cases[] = {
    {"by the right edge", {1780, 400, 1915, 700}, {1890, 550}, -1, 0},
    {"by the left edge", {5, 400, 140, 700}, {30, 550}, 1, 0},
    {"by the top edge", {800, 2, 1100, 120}, {960, 30}, 0, 1},
    {"by the bottom edge", {800, 960, 1100, 1078}, {960, 1050}, 0, -1},
    {"in the top left corner", {2, 2, 150, 150}, {30, 30}, 1, 1},
    {"in the top right corner", {1770, 2, 1918, 150}, {1890, 30}, -1, 1},
    {"in the bottom left corner", {2, 930, 150, 1078}, {30, 1050}, 1, -1},
    {"in the bottom right corner", {1770, 930, 1918, 1078}, {1890, 1050}, -1, -1},
  };
  for (const int size : {4, 6, 9, 12})
    for (const Case& k : cases)
    {
      const double s = size / 6.0;
      SCOPED_TRACE(std::string(k.what) + " at size " + std::to_string(size));
      set_interface_scale(c(), s);
      thing(c(), "post", k.object);
      c().emit("Interface", "force_refresh");
      click(k.at, "post");
      // Taken at the frame's end, as the interface does: the selector is
      // not built again.
      c().receive("Interface", "force_refresh");
      // As it opens: its buttons gliding out, the pointer on none of them.
      no_fault(selector_astray(c()));
      // Moved, across the edge, by no more than its buttons need: half a
      // button, its sway and the screen's margin.
      const Point centre = position("Action_selector");
      const bool corner = k.open_x != 0 && k.open_y != 0;
      const double need = (System::label_height / 2 + System::wriggle_amplitude) * s + System::screen_margin;
      EXPECT_LE(Vector(k.at, centre).length(), need);
      if (!corner)
      {
        EXPECT_EQ(k.open_x == 0 ? centre.x() : centre.y(), k.open_x == 0 ? k.at.x() : k.at.y());
      }
      popped();
      no_fault(selector_astray(c()));
      no_fault(verbs_astray(c()));
      EXPECT_EQ(off_the_screen(c()), std::vector<std::string>{});
      for (const std::string& action : ids())
      {
        const Box verb = back_box(action + "_label");
        const Point button = position(action + "_button", "global_position");
        const bool side = action.ends_with("take") || action.ends_with("look");
        // Which way it stands: a side verb, or an upper or lower button.
        if (k.open_x != 0 && (corner || side))
        {
          EXPECT_TRUE(k.open_x < 0 ? verb.xmax <= centre.x() + 25 * s : verb.xmin >= centre.x() - 25 * s) << action;
        }
        if (k.open_y != 0 && (corner || !side))
        {
          EXPECT_TRUE(k.open_y < 0 ? button.y() <= centre.y() : button.y() >= centre.y()) << action;
        }
      }
      set_status(Status::idle);
      select();
    }
}

// Opened on a thing just above the bag's tab, which stands at the bottom
// left while the selector pops out and fades, its verbs keep off the tab.
TEST_F(Selector_world, a_selector_above_the_bags_tab_keeps_its_verbs_off_it)
{
  for (const int size : {4, 6, 9, 12})
  {
    const double s = size / 6.0;
    SCOPED_TRACE(size);
    set_interface_scale(c(), s);
    ui.init();
    const Box tab = System::Bag::tab(c(), 1080);
    // A seated figure, clicked where the cross's lower verb would end just
    // inside the screen's margin, over the tab's right end.
    const double below = (System::selector_button_distance + 1.5 * System::label_height
                          + System::wriggle_amplitude) * s;
    const Point at(tab.xmax + 90 * s, 1080 - System::screen_margin - below - 2);
    thing(c(), "figure", {at.x() - 100 * s, 400, at.x() + 100 * s, at.y() + 10});
    click(at, "figure");
    popped();
    for (const std::string& action : ids())
      for (const std::string& part : {action + "_label", action + "_button"})
        if (auto back = c().request<Component::Image>(part + "_back", "image"); back && back->on())
        {
          EXPECT_TRUE(apart(back_box(part), tab)) << part;
        }
    set_status(Status::idle);
    select();
  }
}

// Where no arrangement has room at the click (a thin thing along the top
// edge; a lower verb longer than the room beside a thing along the bottom),
// the whole moves in by the least that one needs, off its thing if it
// must, and on past that only until the pointer is on none of its pieces.
TEST_F(Selector_world, without_room_at_the_click_it_moves_in_by_the_least_and_off_the_pointer)
{
  struct Case
  {
    const char* what;
    Box object;
    Point at;
    const char* lower_verb;
  };
  const Case cases[] = {
    {"a thin thing along the top edge", {800, 2, 1100, 27}, {960, 14}, "Use an item on it"},
    {"a long lower verb along the bottom", {700, 1000, 1100, 1078}, {900, 1002},
     "Use any item from your bag on it"},
  };
  set_interface_scale(c(), 2);
  for (const Case& k : cases)
  {
    SCOPED_TRACE(k.what);
    thing(c(), "post", k.object);
    c().set<Text>("post_inventory", "label", k.lower_verb);
    c().emit("Interface", "force_refresh");
    click(k.at, "post");
    c().receive("Interface", "force_refresh");
    no_fault(selector_astray(c()));
    EXPECT_NE(position("Action_selector"), k.at);
    popped();
    no_fault(selector_astray(c()));
    no_fault(verbs_astray(c()));
    EXPECT_EQ(off_the_screen(c()), std::vector<std::string>{});
    set_status(Status::idle);
    select();
  }
}

// The boxes the layout places the selector by, judged before anything is
// made, are its backs as drawn, whatever the arrangement, the size, the
// words and the pointer's device: each back at rest stands in its piece's
// box, which reaches past it only by the sway, and on one side at least no
// farther.
TEST_F(Selector_world, its_pieces_are_its_backs_as_drawn)
{
  thing(c(), "post", {1700, 900, 1900, 1078});
  c().set<Text>("post_inventory", "label", "Use any item from your bag on it");
  const Point clicks[] = {{960, 540}, {2, 540}, {960, 2}, {10, 10}, {1800, 1000}};
  for (const Input_mode device : {Input_mode::mouse, Input_mode::gamepad})
    for (double scale : {1.0, 1.5})
      for (const Point& at : clicks)
      {
        SCOPED_TRACE(std::to_string(int(device)) + " at " + std::to_string(scale) + ", " + std::to_string(at.x())
                     + ", " + std::to_string(at.y()));
        mode(device);
        set_interface_scale(c(), scale);
        c().set<Component::Absolute_position>("post", "label", at, false);
        clock(10);
        c().emit("Interface", "force_refresh");
        click(at, "post");
        c().receive("Interface", "force_refresh");
        // The wriggles at their rest a whole sway and a quarter after.
        clock(10 + 0.75 * (0.25 + 2 * std::numbers::pi));
        popped();
        const auto& selector = ui.part<System::Action_selector>();
        const Vector centre(position("Action_selector"));
        EXPECT_EQ(selector.pieces().size(), 8u) << "a verb and a button each of four actions";
        std::array<int, 4> seen{};
        for (const System::Action_selector::Piece& piece : selector.pieces())
        {
          const System::Action_names& action = *selector.actions()[std::size_t(piece.slot)];
          const std::string& label = seen[std::size_t(piece.slot)]++ == 0 ? action.label.id : action.button.id;
          const Box drawn = back_box(label);
          const Box rest = moved(piece.still, centre);
          constexpr double hair = 1e-6;
          EXPECT_TRUE(rest.xmin <= drawn.xmin + hair && drawn.xmax <= rest.xmax + hair && rest.ymin <= drawn.ymin + hair
                      && drawn.ymax <= rest.ymax + hair)
            << label;
          EXPECT_TRUE(std::abs(rest.xmin - drawn.xmin) < hair || std::abs(rest.xmax - drawn.xmax) < hair) << label;
          EXPECT_TRUE(std::abs(rest.ymin - drawn.ymin) < hair || std::abs(rest.ymax - drawn.ymax) < hair) << label;
          EXPECT_LE(rest.xmax - rest.xmin - (drawn.xmax - drawn.xmin), 5 * scale + hair) << label;
        }
        set_status(Status::idle);
        select();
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
  EXPECT_NEAR(rest("lamp_take_button").x(), a.x() - System::selector_button_distance, 0.1);
  EXPECT_LE(edges("lamp_look_label").second, 1900 + 5);
  EXPECT_TRUE(image("lamp_take_button")->on());

  // An object without a label point (opened by the mouse before the pad took
  // over): the pointer stays and the selector is built there.
  c().remove("lamp", "label");
  c().get<Component::Position>(CURSOR_POSITION)->set(Point(700, 500));
  c().set<Text>("Interface", "action_choice_target", "coin");
  select();
  EXPECT_EQ(position("Action_selector"), Point(700, 500));
  EXPECT_EQ(position("Cursor"), Point(700, 500));
}

// An item's verbs stand by the item, whatever the size, in the same cross:
// hold on its left, look on its right, use above, the centre on the item as
// it rests with the bar open; where the bag's tab (a long caption reaches
// over the first items) or the screen's edge is in the way, the cross moves
// along the bar, whole, off the tab's text and inside the screen.
TEST_F(Selector_world, inventory_choice_stays_by_its_item_at_both_ends_of_the_bar)
{
  for (const double scale : {1.0, 2.0})
  {
    SCOPED_TRACE(scale);
    const double top = open_bar_with_coin(scale);
    auto origin = c().get<Component::Absolute_position>("Inventory", "origin");
    const double half = 35 * System::Inventory_bar::scale(scale);
    const double gap = 5 * scale;
    const double slot_y = System::Inventory_bar::slot_y(scale);
    auto open_on = [&](double x) {
      c().set<Component::Relative_position>("coin", "position", origin, Vector(x, slot_y), 1.0);
      c().set<Text>("Interface", "action_choice_target", "coin");
      set_status(Status::inventory_action);
      c().emit("Interface", "force_refresh");
      select();
      const Point centre = position("Action_selector");
      EXPECT_GE(centre.y(), top + slot_y - half - gap);
      EXPECT_LE(centre.y(), top + slot_y + half + gap);
      no_fault(selector_misshapen(c()));
      return centre;
    };
    const Point home = open_on(1200);
    EXPECT_NEAR(home.x(), 1200, half + gap);
    EXPECT_EQ(ids(), (std::array<std::string, 4>{"coin_use", "coin_look", "", "coin_combine"}));
    EXPECT_LT(rest("coin_combine_button").x(), home.x());
    EXPECT_GT(rest("coin_look_button").x(), home.x());
    EXPECT_LT(rest("coin_use_button").y(), home.y());

    // A long caption on the tab reaches over the item: the whole cross moves
    // right along the bar, off it.
    c().set<Text>("vase", "name", "A vase with a rather long name");
    set_status(Status::object);
    c().set<Text>("Interface", "target_object", "vase");
    ui.part<System::Bag>().update(false);
    origin->set(Point(0, top));
    const Box tab{0, top - 50 * scale, position("Chamfer").x() + image("Chamfer")->width() * scale, top};
    const double first = System::Inventory_bar::slot_x(0, scale);
    ASSERT_GT(tab.xmax, first + 50 * scale);
    const Point moved = open_on(first);
    EXPECT_EQ(moved.y(), home.y());
    for (const std::string piece : {"coin_combine_label", "coin_look_label", "coin_use_label", "coin_combine_button",
                                     "coin_look_button", "coin_use_button"})
      EXPECT_TRUE(apart(back_box(piece), tab)) << piece;

    // In the last slot, by the screen's right edge, every piece shown inside
    // the screen.
    ui.part<System::Bag>().update(false);
    origin->set(Point(0, top));
    open_on(System::Inventory_bar::slot_x(System::Inventory_bar::visible_items(scale) - 1, scale));
    EXPECT_EQ(off_the_screen(c()), std::vector<std::string>{});
    c().emit("Interface", "force_refresh");
  }
}

// The open bag's bar is drawn over the room: a character standing behind it
// shows no face there, and a bag item's verbs stand beside their buttons
// over it; what is seen of a face above the bar they keep off.
TEST_F(Selector_world, a_face_hidden_by_the_open_bar_leaves_the_bag_verbs_by_their_buttons)
{
  const double scale = 2.0;
  const double top = open_bar_with_coin(scale);
  auto origin = c().get<Component::Absolute_position>("Inventory", "origin");
  c().set<Component::Relative_position>("coin", "position", origin,
                                       Vector(1200, System::Inventory_bar::slot_y(scale)), 1.0);
  for (const double head_top : {top + 10, top - 60})
  {
    SCOPED_TRACE(head_top);
    const Box head{900, head_top, 1500, head_top + 120};
    character("ann", head);
    c().set<Text>("Interface", "action_choice_target", "coin");
    set_status(Status::inventory_action);
    c().emit("Interface", "force_refresh");
    select();
    const Box use = back_box("coin_use_label");
    const Point button = rest("coin_use_button");
    if (head_top > top)
    {
      EXPECT_TRUE(image("coin_use_label_back")->on());
      EXPECT_LT(use.ymax, button.y());
      EXPECT_GT(use.ymax, button.y() - 60 * scale) << "the verb stands away from its button";
    }
    else
      EXPECT_TRUE(!image("coin_use_label_back")->on() || apart(use, Box{head.xmin, head.ymin, head.xmax, top}));
    set_status(Status::idle);
    select();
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
  select();
  EXPECT_EQ(ids(), (std::array<std::string, 4>{"Default_move", "oknotok_Cancel", "oknotok_Ok",
                                               "Default_take"}));
  EXPECT_FALSE(letter("oknotok_Ok_button"));

  pad("Xbox 360 Controller");
  c().emit("Interface", "force_refresh");
  select();
  EXPECT_TRUE(letter("oknotok_Ok_button"));
  EXPECT_NEAR(position("oknotok_Ok_button", "global_position").y(), position("Gamepad_hints").y() + 40, 5);

  // A controller that confirms on the right shows Ok there and Cancel at the bottom.
  pad("Nintendo Switch Pro Controller");
  ASSERT_FALSE(c().value<Component::Simple<Gamepad_info>>("1:2", "gamepad").ok_down);
  set_status(Status::in_menu);
  select();
  EXPECT_EQ(ids(), (std::array<std::string, 4>{"Default_move", "okcontinue_Ok",
                                               "okcontinue_Continue", "Default_take"}));

  // Inventory: combine dimmed with a single item.
  auto inventory = c().get<Component::Inventory>("Game", "inventory");
  inventory->add("coin");
  set_status(Status::in_inventory);
  select();
  EXPECT_EQ(ids(), (std::array<std::string, 4>{"Default_use", "Default_look", "Default_Cancel",
                                               "Default_combine"}));
  c().set<Text>("Interface", "active_object", "coin");
  inventory->add("key");
  select();
  EXPECT_EQ(ids(),
            (std::array<std::string, 4>{"coin_use", "coin_look", "coin_Cancel", "coin_combine"}));

  // Idle hint: the right slot is the active object's Action.
  set_status(Status::idle);
  select();
  EXPECT_EQ(ids(), (std::array<std::string, 4>{"Default_move", "coin_Action", "Default_inventory",
                                               "Default_take"}));
  c().remove("Interface", "active_object");
  select();
  EXPECT_EQ(ids()[1], "Default_look");
  EXPECT_TRUE(c().request<Component::Base>("Default_inventory_label", "group"));
}

// The pad's hints hang beside the screen's right edge: a label too long for
// the room there (Continue, in either language) takes the whole cluster in,
// just far enough, and no further than its corner otherwise.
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
      select();
      const double sway = 5 * scale;
      EXPECT_NEAR(edges("okcontinue_Continue_label").second + sway, 1900, sway);
      const Point hints = position("Gamepad_hints");
      EXPECT_LT(hints.x(), position("Gamepad_action_selector").x());
      EXPECT_NEAR(position("okcontinue_Ok_button", "global_position").x(), hints.x(), 1e-9);

      // Idle, without a target, the hints fit beside the edge as they hang.
      set_status(Status::idle);
      c().remove("Interface", "active_object", true);
      select();
      EXPECT_EQ(position("Gamepad_hints").x(), position("Gamepad_action_selector").x());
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
    select();
    EXPECT_EQ(type(), k.expected);
    EXPECT_EQ(ids()[0].empty(), k.expected == Selector::NO_SELECTOR);
  }
  set_status(Status::action);
  c().remove("Interface", "action_choice_target");
  mode(Input_mode::mouse);
  EXPECT_FATAL(ui.part<System::Action_selector>().update(false), "Cannot find Interface:action_choice_target");
}

TEST_F(Selector_world, cutscenes_remove_the_selector_and_it_returns_afterwards)
{
  mode(Input_mode::gamepad);
  select(); // just launched: the idle hint
  EXPECT_EQ(ids()[0], "Default_move");
  for (Status hiding : {Status::cutscene, Status::locked, Status::dialog})
  {
    set_status(hiding);
    select();
    EXPECT_EQ(ids()[0], "");
    EXPECT_EQ(type(), Selector::NO_SELECTOR);
    select(); // nothing more to fade
    set_status(Status::idle);
    select();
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
    select();
    EXPECT_EQ(type() == Selector::GAMEPAD_IDLE, k.hint) << k.idle;
  }
  EXPECT_FALSE(c().request<Component::Base>("Player", "not_moved_yet"));

  latest->set(100);
  c().set<Component::Simple<double>>("First_idle", "time", 100 - 59.9);
  select();
  EXPECT_EQ(type(), Selector::GAMEPAD_IDLE);
  c().set<Component::Simple<double>>("First_idle", "time", 100 - 60.0);
  select();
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
    select();
    EXPECT_EQ(highlighted(), object + "_take") << suffix;
  }
  c().set<Text>("Interface", "active_button", object + "_look_button");
  select();
  EXPECT_EQ(highlighted(), "");
  c().remove("Interface", "active_button");
  select();
  EXPECT_EQ(highlighted(), "");
}

TEST_F(Selector_world, a_change_of_device_rebuilds_the_shown_selector)
{
  mode(Input_mode::gamepad);
  pad("Xbox 360 Controller");
  set_status(Status::action);
  c().set<Text>("Interface", "action_choice_target", "lamp");
  select();
  EXPECT_TRUE(c().request<Component::Image>("lamp_take_button", "image"));

  // The mouse takes over with the same request: no letter stays under it.
  mode(Input_mode::mouse);
  c().emit("Input_mode", "changed");
  select();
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
    select();
    EXPECT_EQ(ids()[0].empty(), other == Input_mode::mouse);
    pointer->set(Point(960, 1060));
    mode(Input_mode::mouse);
    set_status(Status::action);
    select();
    EXPECT_EQ(position("Action_selector"), Point(700, 500));
    EXPECT_EQ(rest("lamp_take_button"), take);
  }
  // The pad builds it at the lamp's label; back in the mouse's hands it
  // comes back where the mouse opened it.
  mode(Input_mode::gamepad);
  c().emit("Input_mode", "changed");
  select();
  EXPECT_EQ(position("Action_selector"), Point(960, 540));
  mode(Input_mode::mouse);
  select();
  EXPECT_EQ(position("Action_selector"), Point(700, 500));

  // Opened by the pad, it stays at the label when the mouse takes over.
  c().remove("Action_selector", "origin");
  mode(Input_mode::gamepad);
  c().emit("Input_mode", "changed");
  select();
  pointer->set(Point(100, 100));
  mode(Input_mode::mouse);
  select();
  EXPECT_EQ(position("Action_selector"), Point(960, 540));
}

TEST_F(Selector_world, switcher_fade_in_and_out_runs_once_per_quarter_second)
{
  clock(3);
  ui.part<System::Switcher_hint>().fade(true);
  for (const std::string e : {"Gamepad_switcher_left", "Gamepad_switcher_label",
                              "Gamepad_switcher_label_back", "Gamepad_switcher_right_back"})
  {
    c().get<Component::GUI_animation>(e, "animation")->update(3.25);
    EXPECT_EQ(image(e)->alpha(), e == "Gamepad_switcher_label_back" ? 100 : 255) << e;
    EXPECT_TRUE(image(e)->on());
  }
  ui.part<System::Switcher_hint>().fade(false);
  EXPECT_EQ(image("Gamepad_switcher_left")->alpha(), 255) << "a running fade is not reversed";
  c().remove("Gamepad_switcher_left", "animation");
  ui.part<System::Switcher_hint>().fade(false);
  c().get<Component::GUI_animation>("Gamepad_switcher_label", "animation")->update(4);
  EXPECT_FALSE(image("Gamepad_switcher_label")->on());
}

} // namespace
} // namespace Tavlin::Test
