// The menus played on the packed game with pushed keys and pointer events,
// drawn by the graphic system: screenshots menu_exit.png and
// menu_new_game.png in the tests' picture folder.
#include "System/menu_world.hpp"
#include "Third_party/SDL_fixture.hpp"
#include "support/input_events.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Tavlin;
using Tavlin::Third_party::Test::near;
using Tavlin::Third_party::Test::Pixels;
using Tavlin::Third_party::Test::read_window;

namespace
{

class Menu_play : public testing::Test
{
protected:
  Menu_play()
  {
    control.init();
    w.io.read_room("hall");
    w.harness.frame();
  }
  void press_escape()
  {
    Tavlin::Test::push_key(SDL_KEYDOWN, SDLK_ESCAPE);
    Tavlin::Test::push_key(SDL_KEYUP, SDLK_ESCAPE);
    w.harness.frame();
  }
  void click(int x, int y)
  {
    Tavlin::Test::push_mouse_motion(x, y);
    w.harness.frame();
    Tavlin::Test::push_mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y);
    Tavlin::Test::push_mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y);
    w.harness.frame();
  }
  Pixels screenshot(const std::string& name)
  {
    Pixels pixels = read_window();
    pixels.save_png(name);
    return pixels;
  }

  Tavlin::Test::Sdl_input sdl;
  Tavlin::Test::Menu_world w;
  System::Input& input = w.harness.add<System::Input>();
  System::Control& control = w.harness.add<System::Control>();
};

// Flat colours of the packed game, and the room's under the 64-alpha overlay.
const SDL_Color room{128, 160, 96, 255};
const SDL_Color dimmed{96, 120, 72, 255};
const SDL_Color background{26, 48, 80, 255};
const SDL_Color bar{192, 96, 16, 255};

// The window's pixel under a point of the 1920 x 1080 screen, which the
// window shows scaled and letterboxed.
SDL_Color at(const Pixels& pixels, int x, int y)
{
  const double scale = std::min(pixels.width / 1920.0, pixels.height / 1080.0);
  return pixels.at(int((pixels.width - 1920 * scale) / 2 + x * scale),
                   int((pixels.height - 1080 * scale) / 2 + y * scale));
}

TEST_F(Menu_play, escape_opens_the_exit_menu_and_its_entries_lead_on)
{
  press_escape();
  w.harness.frame();
  EXPECT_EQ(w.text("Game", "current_menu"), "Exit");

  // The pointer on the New game entry lights its bar.
  Tavlin::Test::push_mouse_motion(960, 558);
  w.harness.frames(2);
  EXPECT_EQ(w.text("Interface", "active_menu_item"), "New_game_button");
  Pixels exit = screenshot("menu_exit");
  EXPECT_TRUE(near(at(exit, 5, 5), dimmed)) << at(exit, 5, 5);
  EXPECT_TRUE(near(at(exit, 740, 1012), background)) << at(exit, 740, 1012);
  EXPECT_TRUE(near(at(exit, 1180, 558), bar)) << at(exit, 1180, 558);
  EXPECT_FALSE(near(at(exit, 1180, 468), bar)) << at(exit, 1180, 468);

  click(960, 558);
  EXPECT_EQ(w.text("Game", "current_menu"), "New_game");
  Tavlin::Test::push_mouse_motion(1080, 926);
  w.harness.frames(2);
  Pixels box = screenshot("menu_new_game");
  EXPECT_TRUE(near(at(box, 5, 5), dimmed));
  // The title, white, about the bars' centre line 90 pixels below the reference.
  int white = 0;
  for (int x = 800; x < 1120; ++x)
  {
    const SDL_Color c = at(box, x, 158);
    white += c.r > 200 && c.g > 200 && c.b > 200;
  }
  EXPECT_GT(white, 10);
  // No exit entry is left on screen.
  EXPECT_FALSE(near(at(box, 1180, 558), bar));

  click(1080, 926);
  EXPECT_EQ(w.text("Game", "current_menu"), "Exit");
  click(960, 926);
  EXPECT_EQ(w.status()->str_value(), " idle");
  w.harness.frame();
  EXPECT_TRUE(near(at(read_window(), 5, 5), room));
}

} // namespace
