#pragma once

#include "support/fatal.hpp"
#include "support/package_bytes.hpp"

#include <Tavlin/Third_party/SDL.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// SDL's colour is a global type: its comparison and printing for the
// assertions live beside it.
inline bool operator==(const SDL_Color& a, const SDL_Color& b)
{
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

inline std::ostream& operator<<(std::ostream& out, const SDL_Color& c)
{
  return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

namespace Tavlin::Third_party
{

// The video wrapper's private state, for the tests only.
struct SDL_test_access
{
  static auto& images() { return SDL::m_images.map; }
  static auto& fonts() { return SDL::m_fonts.map; }
  static bool is_text_key(const std::string& key) { return SDL::is_text_key(key); }
  static bool is_made_key(const std::string& key) { return SDL::is_made_key(key); }
  static SDL_Renderer* renderer() { return SDL::m_renderer; }
  static SDL_Window* window() { return SDL::m_window; }
  // The window as the engine shows it once titled, at the size a test asks
  // for even where that is larger than the dummy display's desktop.
  static void show_at(int width, int height)
  {
    SDL_ShowWindow(SDL::m_window);
    SDL_SetWindowSize(SDL::m_window, width, height);
  }
  static void set_max_texture(int width, int height)
  {
    SDL::m_max_texture_width = width;
    SDL::m_max_texture_height = height;
  }
  static int max_texture_width() { return SDL::m_max_texture_width; }
  // From now on each frame is held (its drawing noted, and done when the
  // window is read) or drawn; either way the last frame's notes go.
  static void hold_frames(bool on)
  {
    SDL::m_held_frame.clear();
    SDL::m_holding_frames = on;
  }
  static void draw_held_frame() { SDL::draw_held_frame(); }
  static int circle_segments(float radius) { return SDL::circle_segments(radius); }
  static std::optional<SDL_Point> logical_size(int width, int height)
  {
    return SDL::logical_size(width, height);
  }
};

namespace Test
{

using Access = SDL_test_access;

inline constexpr SDL_Color black{0, 0, 0, 255};

// Colours within 2 of each other in red, green and blue: the same drawing
// through the renderer's blending.
inline bool near(const SDL_Color& a, const SDL_Color& b)
{
  auto close = [](int x, int y) { return x - y < 3 && y - x < 3; };
  return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

// RGBA bytes of a picture read back from the renderer.
struct Pixels
{
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bytes;

  SDL_Color at(int x, int y) const
  {
    const std::uint8_t* p = &bytes[(std::size_t(y) * width + x) * 4];
    return SDL_Color{p[0], p[1], p[2], p[3]};
  }
  // Writes the picture as <name>.png into the tests' picture folder
  // (support/pictures.hpp), so that a person can look at it.
  void save_png(const std::string& name) const;
};

// The whole window, bars included: reading the renderer's output clips to
// the logical viewport, so the view is reset for the read and restored.
Pixels read_window();
// The current render target as it is (the logical screen, or a texture).
Pixels read_target(int width, int height);
// The pixels of a texture, drawn alone onto a transparent target.
Pixels read_texture(SDL_Texture* texture);

// A wrapper with an open window of the given size and its logical view.
class Video : public testing::Test
{
protected:
  void open(int width = 1920, int height = 1080, bool fullscreen = false)
  {
    video = std::make_unique<SDL>();
    const int asked_width = width;
    const int asked_height = height;
    video->init(width, height, fullscreen);
    if (!fullscreen)
      Access::show_at(asked_width, asked_height);
    video->update_view();
  }
  void SetUp() override { open(); }
  void TearDown() override { video.reset(); }

  std::unique_ptr<SDL> video;
};

// The packages of the video tests: pictures of the test pattern
// (test_pixel) in several sizes and folders, and two fonts, one stored
// plain and one compressed.
const Tavlin::Test::Packages& video_packages();

// A video wrapper over the test packages.
class Video_packages : public Video
{
protected:
  void SetUp() override
  {
    Packaged_asset_manager::served().adopt("mem/", video_packages());
    Video::SetUp();
  }
};

// The test pattern's colour of pixel (x, y).
inline SDL_Color pattern(int x, int y, bool highlight = false)
{
  return SDL_Color{Uint8(x), Uint8(y), Uint8(highlight), 255};
}

} // namespace Test
} // namespace Tavlin::Third_party
