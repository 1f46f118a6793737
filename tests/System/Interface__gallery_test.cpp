// Pictures of labels and selectors as the player sees them, saved in the
// tests' picture folder for a person to look at.
#include "System/interface_world.hpp"
#include "support/faces.hpp"

namespace Tavlin::Test
{
namespace
{

using System::Interface;
using Type = Interface::Label_type;
using Third_party::Test::Pixels;

class Gallery : public Interface_world
{
protected:
  Gallery()
  {
    ui.init();
    c().set<Component::Absolute_position>("lamp", "label", Point(960, 540), false);
  }
  static std::string file(const std::string& name)
  {
    return "interface_" + name;
  }
  // A new opening of the lamp's selector by a click at the point, as the
  // control system makes it, and the selector grown whole; then the pointer
  // goes out of the way. Where the selector stands.
  Point open_selector(const Point& click)
  {
    c().get<Component::Position>(CURSOR_POSITION)->set(click);
    c().set<Text>("Interface", "action_choice_target", "lamp");
    c().remove("Action_selector", "origin", true);
    set_status(Status::action);
    h.frames(2, 0.25);
    c().get<Component::Position>(CURSOR_POSITION)->set(Point(960, 540));
    h.frame();
    return position("Action_selector");
  }
  void close_selector()
  {
    set_status(Status::idle);
    h.frames(2, 0.25);
  }
};

TEST_F(Gallery, labels_of_every_type_in_both_modes_at_two_scales)
{
  const SDL_Color left_cap{0xe0, 0x20, 0x20, 255};
  const SDL_Color right_cap{0x20, 0xc0, 0x20, 255};
  for (double s : {1.0, 1.5})
    for (Input_mode m : {Input_mode::mouse, Input_mode::gamepad})
    {
      set_interface_scale(c(), s);
      mode(m);
      std::vector<std::string> ids;
      for (int t = 0; t <= int(Type::GOTO_RIGHT); ++t)
      {
        const std::string id = "gallery_" + std::to_string(t);
        ui.labels().create(System::label_names(id), t == int(Type::BUTTON) ? "A" : "Lamp", Type(t), Collision_type::BOX,
                        1.0);
        ui.labels().update(System::label_names(id), Type(t),
                        anchor(Point(300 + (t % 3) * 600, 150 + (t / 3) * 300), id.c_str()), 1.0);
        ids.push_back(id);
      }
      Pixels pixels = shot();
      const std::string name = std::string(m == Input_mode::mouse ? "mouse" : "gamepad") + "_"
                               + (s == 1.0 ? "1" : "1.5");
      pixels.save_png(file("labels_" + name));

      // A plain label: its caps' colours at both ends, dimmed by the back's alpha.
      auto back = image("gallery_0_back");
      const double half = back->width() * back->scale() / 2;
      const Point p = position("gallery_0_back");
      auto dimmed = [](SDL_Color colour) {
        return SDL_Color{Uint8(colour.r * 100 / 255), Uint8(colour.g * 100 / 255),
                         Uint8(colour.b * 100 / 255), 255};
      };
      auto near = [](SDL_Color a, SDL_Color b) {
        return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
      };
      EXPECT_TRUE(near(pixels.at(int(p.x() - half + 3), int(p.y()) + 20), dimmed(left_cap)))
        << name;
      EXPECT_TRUE(near(pixels.at(int(p.x() + half - 3), int(p.y()) + 20), dimmed(right_cap)))
        << name;
      EXPECT_EQ(pixels.at(int(p.x() + half + 3), int(p.y()) + 20), (SDL_Color{0, 0, 0, 255}));
      for (const std::string& id : ids)
        ui.labels().erase(System::label_names(id), false);
    }
}

// A lamp clicked at the centre, at either end of a wide one, by each edge
// and in a corner, at the normal and the largest size, each click a new
// opening: its selector's cross stands centred on the lamp (where the screen
// leaves room, on the very point clicked), every piece of it on the screen,
// and a second click at the same point opens it at the same place.
TEST_F(Gallery, a_selector_stands_on_its_object_at_the_centre_the_edges_and_a_corner)
{
  struct Case
  {
    const char* name;
    Box lamp;
    Point click;
    // Whether the cross has room around the point clicked.
    bool room;
  };
  auto shown = [](const Point& p) { return std::to_string(p.x()) + ", " + std::to_string(p.y()); };
  const Box wide{700, 440, 1220, 640};
  for (const double s : {1.0, 2.0})
    for (const Case& k : {Case{"centre", {930, 510, 990, 570}, {960, 540}, true},
                          Case{"wide_one_end", wide, {730, 470}, true},
                          Case{"wide_other_end", wide, {1190, 610}, true},
                          Case{"bottom", {930, 1020, 990, 1080}, {960, 1050}, false},
                          Case{"top", {930, 0, 990, 60}, {960, 20}, false},
                          Case{"left", {10, 510, 70, 570}, {40, 540}, false},
                          Case{"right", {1850, 510, 1910, 570}, {1880, 540}, false},
                          Case{"corner", {1860, 1020, 1920, 1080}, {1905, 1070}, false}})
    {
      const std::string name = std::string("selector_") + k.name + (s == 1.0 ? "_1" : "_2");
      SCOPED_TRACE(name);
      set_interface_scale(c(), s);
      c().set<Component::Image>("lamp", "image", int(k.lamp.xmax - k.lamp.xmin), int(k.lamp.ymax - k.lamp.ymin), 230,
                                200, 60, 255);
      c().set<Component::Absolute_position>("lamp", "position", Point(k.lamp.xmin, k.lamp.ymin), false);
      const Point opened = open_selector(k.click);
      EXPECT_TRUE(!k.room || opened == k.click) << "opened at " << shown(opened) << ", clicked at " << shown(k.click);
      for (const auto& astray : selector_astray(c()))
        ADD_FAILURE() << astray.described();
      for (const auto& astray : verbs_astray(c()))
        ADD_FAILURE() << astray.described();
      const auto pieces = selector_boxes(c());
      EXPECT_GE(pieces.size(), 4u);
      for (const Drawn_box& piece : pieces)
        EXPECT_TRUE(piece.box.xmin >= 0 && piece.box.ymin >= 0 && piece.box.xmax <= 1920 && piece.box.ymax <= 1080)
          << piece.entity << " off the screen";
      shot().save_png(file(name));
      close_selector();
      const Point again = open_selector(k.click);
      EXPECT_TRUE(again == opened) << "opened again by the same click at " << shown(again) << ", first at "
                                   << shown(opened);
      close_selector();
    }
}

// The pad's hints, idle and for OK or cancel, and its cross on an object:
// the cross whole, every piece on the screen, no verb under a button.
TEST_F(Gallery, the_gamepad_hints)
{
  mode(Input_mode::gamepad);
  c().set<Text>("Gamepad", "id", "1:2");
  c().set<Component::Simple<Gamepad_info>>("1:2", "gamepad",
                                           Gamepad_info(1, 2, "Xbox 360 Controller"));
  c().set<Text>("Interface", "action_choice_target", "lamp");
  for (auto [name, status] :
       {std::pair{"gamepad_idle", Status::idle}, std::pair{"gamepad_ok_cancel", Status::object},
        std::pair{"gamepad_action", Status::action}})
  {
    set_status(status);
    c().emit("Interface", "force_refresh");
    h.frames(2, 0.25);
    SCOPED_TRACE(name);
    const auto pieces = selector_boxes(c());
    if (status == Status::action)
    {
      EXPECT_GE(pieces.size(), 4u);
    }
    for (const Drawn_box& piece : pieces)
      EXPECT_TRUE(piece.box.xmin >= 0 && piece.box.ymin >= 0 && piece.box.xmax <= 1920 && piece.box.ymax <= 1080)
        << piece.entity << " off the screen";
    for (const auto& astray : verbs_astray(c()))
      ADD_FAILURE() << astray.described();
    shot().save_png(file(name));
  }
}

} // namespace
} // namespace Tavlin::Test
