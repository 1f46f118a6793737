// Pictures of labels and selectors as the player sees them, saved in the
// tests' picture folder for a person to look at.
#include "System/interface_world.hpp"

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
        ui.create_label(id, t == int(Type::BUTTON) ? "A" : "Lamp", Type(t), Collision_type::BOX,
                        1.0);
        ui.update_label(id, Type(t),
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
        ui.delete_label(id, false);
    }
}

TEST_F(Gallery, selectors_at_the_centre_the_edges_a_corner_and_the_gamepad_hints)
{
  struct Case
  {
    const char* name;
    Point click;
  };
  for (const Case& k :
       {Case{"centre", {960, 540}}, Case{"bottom", {960, 1050}}, Case{"top", {960, 20}},
        Case{"left", {40, 540}}, Case{"right", {1880, 540}}, Case{"corner", {1905, 1070}}})
  {
    c().get<Component::Position>(CURSOR_POSITION)->set(k.click);
    c().set<Text>("Interface", "action_choice_target", "lamp");
    set_status(Status::action);
    c().emit("Interface", "force_refresh");
    h.frames(30); // the pop is over
    // The pointer itself goes out of the way of the margins.
    c().get<Component::Position>(CURSOR_POSITION)->set(Point(960, 540));
    Pixels pixels = shot();
    pixels.save_png(file(std::string("selector_") + k.name));
    // Clicks at least 40 pixels in: nothing of the selector lies in the outer
    // margins (the buttons stand on the clicked point, the labels are fitted).
    for (int y = 0; y < 1080; y += 3)
      for (int x : {0, 5, 10, 1912, 1919})
        ASSERT_EQ(pixels.at(x, y), (SDL_Color{0, 0, 0, 255})) << k.name << " " << x << "," << y;
    set_status(Status::idle);
    h.frames(30);
  }

  mode(Input_mode::gamepad);
  c().set<Text>("Gamepad", "id", "1:2");
  c().set<Component::Simple<Gamepad_info>>("1:2", "gamepad",
                                           Gamepad_info(1, 2, "Xbox 360 Controller"));
  for (auto [name, status] :
       {std::pair{"gamepad_idle", Status::idle}, std::pair{"gamepad_ok_cancel", Status::object},
        std::pair{"gamepad_action", Status::action}})
  {
    set_status(status);
    c().emit("Interface", "force_refresh");
    h.frames(30);
    shot().save_png(file(name));
  }
}

} // namespace
} // namespace Tavlin::Test
