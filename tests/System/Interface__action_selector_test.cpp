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
    select();
  }
  // The interface's turn of a frame, then its layout.
  void select()
  {
    ui.update_action_selector();
    ui.lay_out();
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
  select();
  EXPECT_EQ(image("lamp_take_label_back"), back);
  c().emit("Interface", "force_refresh");
  select();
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

// Each of the selector's backs at rest around its centre, as far out as its
// wriggle sways; a button over its whole glide from the centre.
std::vector<Box> resting_pieces(Content& c, const std::array<std::string, 4>& ids, double s)
{
  const Point centre = c.get<Component::Position>("Action_selector", "position")->value();
  std::vector<Box> pieces;
  for (const std::string& action : ids)
    for (const std::string part : {"_button", "_label"})
    {
      auto back = c.request<Component::Image>(action + part + "_back", "image");
      if (!back)
        continue;
      if (auto glide = c.request<Component::GUI_animation>(action + part, "animation"))
        glide->finalize();
      const Point p = c.get<Component::Position>(action + part + "_back", "position")->value();
      const double h = back->width() * 0.25 * s + 5 * s;
      const double v = back->height() * 0.25 * s + 5 * s;
      Box box{p.x() - h, p.y() - v, p.x() + h, p.y() + v};
      if (part == "_button")
        box = Box{std::min(box.xmin, centre.x()), std::min(box.ymin, centre.y()), std::max(box.xmax, centre.x()),
                  std::max(box.ymax, centre.y())};
      pieces.push_back(box);
    }
  return pieces;
}

Box bounds_of(const std::vector<Box>& pieces)
{
  Box all = pieces.front();
  for (const Box& p : pieces)
    all = Box{std::min(all.xmin, p.xmin), std::min(all.ymin, p.ymin), std::max(all.xmax, p.xmax),
              std::max(all.ymax, p.ymax)};
  return all;
}

// Whether the boxes, moved so, keep inside the screen's margin of 20 and
// 5 · s clear of the heads; within a tenth of a pixel at scale 1, where the
// mouse's wriggle starts.
bool clear_of(const std::vector<Box>& pieces, const Vector& by, const std::vector<Box>& heads, double s)
{
  const double slack = 0.1 * s;
  for (const Box& piece : pieces)
  {
    const Box b{piece.xmin + by.x() + slack, piece.ymin + by.y() + slack, piece.xmax + by.x() - slack,
                piece.ymax + by.y() - slack};
    if (b.xmin < 20 || b.ymin < 20 || b.xmax > 1900 || b.ymax > 1060)
      return false;
    for (const Box& h : heads)
      if (b.xmin < h.xmax + 5 * s && h.xmin - 5 * s < b.xmax && b.ymin < h.ymax + 5 * s && h.ymin - 5 * s < b.ymax)
        return false;
  }
  return true;
}

// Opened on the lamp with a face at each of its sides or by each of the
// screen's edges, at every interface size: the selector keeps the shape it
// has in the open, off every face and inside the screen, and its centre
// moves no further than that needs (a pixel less along the way it moved
// would not do), and never further than its own size.
TEST_F(Selector_world, the_selector_keeps_its_shape_and_moves_no_further_than_needed)
{
  struct Case
  {
    const char* what;
    Point at;
    // The head's corner from the pointer at scale 1; none when zero.
    Vector head;
  };
  const Case cases[] = {{"a face above", {960, 540}, {-30, -120}}, {"a face below", {960, 540}, {-20, 40}},
                        {"a face left", {960, 540}, {-150, -30}},  {"a face right", {960, 540}, {80, -40}},
                        {"the left edge", {15, 540}, {}},          {"the right edge", {1905, 540}, {}},
                        {"the top edge", {960, 10}, {}},           {"the bottom edge", {960, 1075}, {}},
                        {"a corner", {1910, 1070}, {}},            {"a face by the top edge", {960, 90}, {-40, -40}}};
  for (const double s : {4 / 6.0, 1.0, 1.5, 2.0})
  {
    set_interface_scale(c(), s);
    c().remove("ann", "group", true);
    c().emit("Interface", "force_refresh");
    click(Point(960, 540));
    // The shape in the open: each back's offset from the centre at rest.
    const Point open = position("Action_selector");
    std::vector<Vector> shape;
    for (const Box& piece : resting_pieces(c(), ids(), s))
      shape.push_back(Vector(open, Point::center(piece)));
    const Box all = bounds_of(resting_pieces(c(), ids(), s));

    for (const Case& k : cases)
    {
      SCOPED_TRACE(std::string(k.what) + " at scale " + std::to_string(s));
      std::vector<Box> heads;
      c().remove("ann", "group", true);
      if (k.head != Vector(0, 0))
      {
        // Drawn on whole pixels.
        const Point corner(k.at.x() + k.head.x() * s, k.at.y() + k.head.y() * s);
        const Box head{corner.x(), corner.y(), corner.x() + int(60 * s), corner.y() + int(70 * s)};
        character("ann", head);
        // Its body well away, so that only the face is in the way.
        c().get<Component::Position>("ann_body", "position")->set(Point(0, 0));
        heads.push_back(head);
      }
      c().emit("Interface", "force_refresh");
      click(k.at);
      const Point centre = position("Action_selector");
      const std::vector<Box> pieces = resting_pieces(c(), ids(), s);
      ASSERT_EQ(pieces.size(), shape.size());
      for (std::size_t i = 0; i < pieces.size(); ++i)
      {
        const Vector offset(centre, Point::center(pieces[i]));
        EXPECT_NEAR(offset.x(), shape[i].x(), 0.5) << i;
        EXPECT_NEAR(offset.y(), shape[i].y(), 0.5) << i;
      }
      EXPECT_TRUE(clear_of(pieces, Vector(0, 0), heads, s));
      const Vector moved(k.at, centre);
      EXPECT_LE(std::abs(moved.x()), all.xmax - all.xmin);
      EXPECT_LE(std::abs(moved.y()), all.ymax - all.ymin);
      if (moved.length() > 1)
      {
        const Vector back = moved * (-1.0 / moved.length());
        EXPECT_FALSE(clear_of(pieces, back, heads, s)) << "moved " << moved.x() << ", " << moved.y();
      }
    }
  }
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
  EXPECT_NEAR(rest("lamp_take_button").x(), a.x() - 40, 0.1);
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
// hold on its left, look on its right, use above, their buttons just above
// the bar as it rests open; where the bag's tab (a long caption reaches over
// the first items) or the screen's edge is in the way, the cross moves off
// it, no further than its own size.
TEST_F(Selector_world, inventory_choice_stays_by_its_item_at_both_ends_of_the_bar)
{
  for (const double scale : {1.0, 2.0})
  {
    SCOPED_TRACE(scale);
    set_interface_scale(c(), scale);
    ui.init();
    const double top = 1080 - 150 * scale;
    c().get<Component::Position>("Inventory", "origin")->set(Point(0, top));
    const Point home(1200, top - 35 * scale);
    auto open_on = [&](double x) {
      c().get<Component::Position>("coin", "position")->set(Point(x, top + 75 * scale));
      c().set<Text>("Interface", "action_choice_target", "coin");
      set_status(Status::inventory_action);
      c().emit("Interface", "force_refresh");
      select();
      return position("Action_selector");
    };
    EXPECT_EQ(open_on(1200), home);
    EXPECT_EQ(ids(), (std::array<std::string, 4>{"coin_use", "coin_look", "", "coin_combine"}));
    EXPECT_LT(rest("coin_combine_button").x(), 1200);
    EXPECT_GT(rest("coin_look_button").x(), 1200);
    EXPECT_LT(rest("coin_use_button").y(), home.y());

    // A long caption on the tab reaches over the item: the verbs keep off
    // it, by their item still.
    c().set<Text>("vase", "name", "A vase with a rather long name");
    set_status(Status::object);
    c().set<Text>("Interface", "target_object", "vase");
    ui.update_inventory();
    const Box tab{0, top - 50 * scale, position("Chamfer").x() + image("Chamfer")->width() * scale, top};
    ASSERT_GT(tab.xmax, 300 * scale + 100 * scale);
    const Point by_tab = open_on(300 * scale);
    for (const char* verb : {"coin_combine", "coin_look", "coin_use"})
      for (const char* piece : {"_label", "_button"})
        EXPECT_TRUE(apart(back_box(verb + std::string(piece)), tab)) << verb << piece;
    const Box all = bounds_of(resting_pieces(c(), ids(), scale));
    EXPECT_LE(std::abs(by_tab.x() - 300 * scale), all.xmax - all.xmin);
    EXPECT_LE(std::abs(by_tab.y() - home.y()), all.ymax - all.ymin);

    // By the screen's right edge, drawn in.
    ui.update_inventory();
    const Point by_edge = open_on(1860);
    EXPECT_LT(by_edge.x(), 1860);
    EXPECT_LE(edges("coin_look_label").second, 1900);
    EXPECT_LT(edges("coin_combine_label").first, 1860);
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
  select();
  EXPECT_EQ(ids(), (std::array<std::string, 4>{"Default_move", "oknotok_Cancel", "oknotok_Ok",
                                               "Default_take"}));
  EXPECT_FALSE(letter("oknotok_Ok_button"));

  pad("Xbox 360 Controller");
  c().emit("Interface", "force_refresh");
  select();
  EXPECT_TRUE(letter("oknotok_Ok_button"));
  EXPECT_NEAR(position("oknotok_Ok_button", "global_position").y(),
              position("Gamepad_action_selector").y() + 40, 5);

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
  EXPECT_FATAL(ui.update_action_selector(), "Cannot find Interface:action_choice_target");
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
