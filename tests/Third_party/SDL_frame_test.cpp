#include "Third_party/SDL_fixture.hpp"

namespace Tavlin::Third_party::Test
{
namespace
{

using Video_frame = Video_packages;

// One frame built the way the graphic system builds them, kept as
// video_frame.png in the tests' picture folder for a person to look at: a tiled
// room scaled into a window of other proportions, a highlighted object,
// a label composed of a glow, a back and an outlined text, plain and
// wrapped texts, and the debug shapes.
TEST_F(Video_frame, a_composed_frame)
{
  SDL_SetWindowSize(Access::window(), 1280, 800);
  video->update_view();
  SDL::Font font = SDL::load_font("fonts/sans.ttf", 80);
  SDL::Font debug = SDL::load_font("fonts/serif.ttf", 40);

  SDL::Image room = SDL::load_image("images/rooms/hall.png", false, false);
  SDL::Image key = SDL::load_image("images/objects/key.png", true, true);
  SDL::Image text = SDL::create_outlined_text(font, "FFD040", "Brass key");
  auto [back, k] = SDL::create_rectangle(text->width, 100, 20, 40, 90, 255, true);
  auto [glow, k2] = SDL::create_rectangle(100, 100, 0, 0, 0, 0);
  SDL::Image label = SDL::compose({glow, back});
  SDL::Image wrapped = SDL::create_text(debug, "80FF80", "Two lines\nof plain text");
  SDL::Image overlay = SDL::create_text(debug, "FFFFFF", "[Debug info] fps 60");

  video->begin();
  SDL::draw(room, 255, 0, 0, 0, 1920, 1080, 0, 0, 1920, 1080);
  SDL::draw(key, 255, 160, 0, 0, 300, 200, 200, 600, 300, 200);
  SDL::draw(label, 230, 255, 0, 0, label->width, label->height, 700, 100, label->width,
            label->height);
  SDL::draw(text, 255, 0, 0, 0, text->width, text->height, 800, 100 + (100 - text->height) / 2,
            text->width, text->height);
  SDL::draw(wrapped, 255, 0, 0, 0, wrapped->width, wrapped->height, 700, 300, wrapped->width,
            wrapped->height);
  SDL::draw(overlay, 255, 0, 0, 0, overlay->width, overlay->height, 10, 10, overlay->width,
            overlay->height);
  video->draw_line(1200, 700, 1700, 950, 255, 0, 0, 255);
  video->draw_circle(1500, 600, 120, 255, 255, 0, 255);
  video->draw_rectangle(1500, 600, 240, 240, 0, 255, 255, 255, false);
  video->draw_rectangle(1500, 900, 200, 80, 255, 0, 255, 96, true);
  video->draw_square(1500, 600, 9, 255, 255, 255);

  Pixels window = read_window();
  // 1280 x 720 of screen, 40 pixels of bar above and below.
  EXPECT_EQ(window.at(640, 20), (SDL_Color{48, 48, 48, 255}));
  EXPECT_EQ(window.at(640, 780), (SDL_Color{48, 48, 48, 255}));
  EXPECT_NE(window.at(640, 400), (SDL_Color{48, 48, 48, 255}));
  window.save_png("video_frame");
  video->end();
}

} // namespace
} // namespace Tavlin::Third_party::Test
