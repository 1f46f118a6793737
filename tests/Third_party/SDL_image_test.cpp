/*
 * Checks the wrapper's pictures from loading to drawing, against packages whose pictures carry a
 * known colour at each position. Tests load through the shared image cache, draw between begin and
 * a read, and compare the pixels read back with pattern(x, y). They cover the split into tiles,
 * masks and highlights added on demand, composition, cache clearing, surfaces and their reused
 * pixel memory, and handles that outlive the wrapper. The pattern keeps only the low 8 bits of a
 * coordinate, so its colours repeat every 256 pixels.
 */
#include "Third_party/SDL_fixture.hpp"

#include <Tavlin/Utils/splitter.hpp>

#include <set>

namespace Tavlin::Third_party::Test
{
namespace
{

using Video_image = Video_packages;

std::pair<int, int> texture_size(SDL_Texture* texture)
{
  int w = 0;
  int h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  return {w, h};
}

// The tiles cover the picture without overlap, so their sizes add up to it: for the hall 3 * 481 +
// 477 = 1920 across and 361 + 361 + 358 = 1080 down. The order matters, as the expected list runs
// down the first column before it starts the second.
TEST_F(Video_image, pictures_become_one_texture_per_tile_column_by_column)
{
  struct Case
  {
    const char* name;
    int width, height;
    std::vector<std::pair<int, int>> tiles;
  };
  for (const Case& c :
       {Case{"images/objects/key.png", 300, 200, {{300, 200}}},
        Case{"images/objects/square.png", 512, 512,
             {{257, 257}, {257, 255}, {255, 257}, {255, 255}}},
        Case{"images/rooms/hall.png", 1920, 1080,
             {{481, 361}, {481, 361}, {481, 358}, {481, 361}, {481, 361}, {481, 358},
              {481, 361}, {481, 361}, {481, 358}, {477, 361}, {477, 361}, {477, 358}}}})
  {
    SCOPED_TRACE(c.name);
    SDL::Image image = SDL::load_image(c.name, false, false);
    EXPECT_EQ(SDL::width(image), c.width);
    EXPECT_EQ(SDL::height(image), c.height);
    std::vector<std::pair<int, int>> tiles;
    for (SDL_Texture* texture : image->textures)
      tiles.push_back(texture_size(texture));
    EXPECT_EQ(tiles, c.tiles);
    // The highlight list has one entry per tile even when no highlight was asked for; the entries
    // are then null.
    EXPECT_EQ(image->highlights, std::vector<SDL_Texture*>(c.tiles.size(), nullptr));
    EXPECT_TRUE(image->mask.empty());
  }
}

// Handles to one name point to one shared image, so a later load that asks for more changes what
// earlier holders see. Asking for less takes nothing away: the mask is still there after the load
// that wants only the highlight.
TEST_F(Video_image, one_image_per_name_gains_the_mask_and_highlight_a_later_user_needs)
{
  SDL::Image plain = SDL::load_image("images/objects/square.png", false, false);
  EXPECT_TRUE(plain->mask.empty());

  SDL::Image masked = SDL::load_image("images/objects/square.png", true, false);
  EXPECT_EQ(masked, plain);
  ASSERT_FALSE(plain->mask.empty());
  EXPECT_EQ(plain->mask.width(), 512u);
  EXPECT_TRUE(plain->mask(0, 511));
  EXPECT_FALSE(plain->mask(511, 511));
  EXPECT_EQ(plain->highlights, std::vector<SDL_Texture*>(4, nullptr));

  SDL::Image lit = SDL::load_image("images/objects/square.png", false, true);
  EXPECT_EQ(lit, plain);
  for (SDL_Texture* highlight : plain->highlights)
    ASSERT_NE(highlight, nullptr);
  // Index 3 is the second column's second tile, which begins at (257, 257) after a first tile of
  // 257 x 257. The pattern there wraps to red 1 and green 1, and the highlight flag sets blue to
  // 1.
  EXPECT_EQ(read_texture(plain->highlights[3]).at(0, 0), pattern(257, 257, true));
  EXPECT_FALSE(plain->mask.empty());
  EXPECT_EQ(Access::images().size(), 1u);
}

// Asking for a mask where the package has none gives a filled one, so hit tests need no special
// case. The two points checked are the opposite corners of the 256 x 128 picture.
TEST_F(Video_image, an_image_without_a_stored_mask_is_hit_on_its_whole_box)
{
  SDL::Image image = SDL::load_image("images/characters/hero.png", true, false);
  ASSERT_FALSE(image->mask.empty());
  EXPECT_TRUE(image->mask(0, 0));
  EXPECT_TRUE(image->mask(255, 127));
}

TEST_F(Video_image, missing_pictures_and_tiles_are_fatal)
{
  EXPECT_FATAL(SDL::load_image("images/objects/none.png", false, false),
               "Packaged asset images/objects/none.png not found");
  // Only pictures of some folders carry highlight tiles.
  EXPECT_FATAL(SDL::load_image("images/characters/hero.png", false, true),
               "Packaged asset images/characters/hero.png.0x0.HL not found");
}

// Opacity and highlight are the two numbers after the image in each draw. The copies share one set
// of textures, so a draw must set its own opacity: the third copy would come out dim if the
// second's 128 stayed in force.
TEST_F(Video_image, draw_sets_each_copys_opacity_and_adds_the_highlight)
{
  SDL::Image key = SDL::load_image("images/objects/key.png", false, true);
  auto [glow, k] = SDL::create_rectangle(100, 100, 0, 0, 0, 0);
  video->begin();
  SDL::draw(key, 255, 0, 0, 0, 300, 200, 0, 0, 300, 200);
  SDL::draw(key, 128, 0, 0, 0, 300, 200, 400, 0, 300, 200);
  SDL::draw(key, 255, 0, 0, 0, 300, 200, 800, 0, 300, 200);
  // A glow over black: half its alpha at the centre, then half again.
  SDL::draw(glow, 255, 255, 0, 0, 100, 100, 0, 300, 100, 100);
  SDL::draw(glow, 255, 128, 0, 0, 100, 100, 200, 300, 100, 100);
  SDL::draw(glow, 255, 0, 0, 0, 100, 100, 400, 300, 100, 100);
  Pixels frame = read_target(1920, 1080);
  EXPECT_EQ(frame.at(200, 100), pattern(200, 100));
  EXPECT_EQ(frame.at(299, 199), pattern(299, 199));
  // At opacity 128 over black, pattern (200, 100, 0) becomes 200 * 128 / 255 = 100 and 100 * 128 /
  // 255 = 50.
  EXPECT_EQ(frame.at(400 + 200, 100), (SDL_Color{100, 50, 0, 255}));
  // The same shared textures, back at full opacity.
  EXPECT_EQ(frame.at(800 + 200, 100), pattern(200, 100));
  EXPECT_NEAR(frame.at(50, 350).r, 128, 1);
  EXPECT_NEAR(frame.at(250, 350).r, 64, 1);
  EXPECT_EQ(frame.at(450, 350), (SDL_Color{0, 0, 0, 255}));
}

TEST_F(Video_image, tiled_pictures_are_drawn_edge_to_edge)
{
  SDL::Image hall = SDL::load_image("images/rooms/hall.png", false, false);
  video->begin();
  SDL::draw(hall, 255, 0, 0, 0, 1920, 1080, 0, 0, 1920, 1080);
  Pixels frame = read_target(1920, 1080);
  // Mismatches are counted and checked once, since an assertion per pixel could print some two
  // million failures.
  int wrong = 0;
  for (int y = 0; y < 1080; ++y)
    for (int x = 0; x < 1920; ++x)
      wrong += !(frame.at(x, y) == pattern(x, y));
  EXPECT_EQ(wrong, 0);

  // A part across four tiles lands where it belongs, and nothing else is drawn.
  video->begin();
  SDL::draw(hall, 255, 0, 400, 300, 200, 150, 1000, 500, 200, 150);
  frame = read_target(1920, 1080);
  // The part starts at (400, 300) and the hall's tiles meet at x = 481 and y = 361, so offsets
  // (80, 60) and (81, 61) are the last pixel of one tile and the first of its diagonal neighbour.
  for (auto [x, y] : {std::pair{0, 0}, {80, 60}, {81, 61}, {199, 149}, {100, 100}})
    EXPECT_EQ(frame.at(1000 + x, 500 + y), pattern(400 + x, 300 + y)) << x << ", " << y;
  // Just left of, right of and below the part, which covers x 1000 to 1199 and y 500 to 649. Black
  // here also shows that begin cleared the full-screen hall of the frame before.
  EXPECT_EQ(frame.at(999, 500), (SDL_Color{0, 0, 0, 255}));
  EXPECT_EQ(frame.at(1200, 500), (SDL_Color{0, 0, 0, 255}));
  EXPECT_EQ(frame.at(1000, 650), (SDL_Color{0, 0, 0, 255}));
}

// Scaling puts tile borders at fractional window positions, where rounding could leave a gap
// between neighbours. The window sizes give different scales, both below and above 1.
TEST_F(Video_image, tiled_pictures_have_no_seams_in_a_scaled_view)
{
  SDL::Image hall = SDL::load_image("images/rooms/hall.png", false, false);
  for (auto [w, h] : {std::pair{1280, 800}, {1366, 768}, {1000, 700}, {2560, 1440}})
  {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    SDL_SetWindowSize(Access::window(), w, h);
    video->update_view();
    video->begin();
    SDL::draw(hall, 255, 0, 0, 0, 1920, 1080, 0, 0, 1920, 1080);
    Pixels window = read_window();
    // The pattern's green and red never fall to 0 along one middle row and
    // column of the room (logical row 540 and column 600): a seam would.
    double s = std::min(w / 1920.0, h / 1080.0);
    // For 1280 x 800 the scale is 2/3 and the room 720 high, so top is 40, left is 0, the row is
    // 40 + 360 = 400 and the column is 400.
    int top = int((h - 1080 * s) / 2);
    int left = int((w - 1920 * s) / 2);
    int row = top + int(540 * s);
    int column = left + int(600 * s);
    int seams = 0;
    // Only green is tested along the row, because red follows x and wraps to 0 every 256 pixels;
    // down the column it is the other way round. The outermost pixel at each end is left out.
    for (int x = left + 1; x < w - left - 1; ++x)
      seams += window.at(x, row).g == 0;
    for (int y = top + 1; y < h - top - 1; ++y)
      seams += window.at(column, y).r == 0;
    EXPECT_EQ(seams, 0);
  }
}

TEST_F(Video_image, compose_lays_out_every_tile_of_a_tiled_part)
{
  // The window's scale plays no part in a composed texture.
  SDL_SetWindowSize(Access::window(), 1280, 800);
  video->update_view();
  SDL::Image square = SDL::load_image("images/objects/square.png", false, false);
  auto [bar, k] = SDL::create_rectangle(10, 600, 0, 0, 255, 255);
  // Parts go side by side, centred on the tallest: the square starts at x = 10, after the bar, and
  // at y = (600 - 512) / 2 = 44. The result is 10 + 512 = 522 wide, in a single texture.
  SDL::Image image = SDL::compose({bar, square});
  Pixels pixels = read_texture(image->textures.at(0));
  ASSERT_EQ(pixels.width, 522);
  int wrong = 0;
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x)
      wrong += !(pixels.at(10 + x, 44 + y) == pattern(x, y));
  EXPECT_EQ(wrong, 0);
}

TEST_F(Video_image, clear_managers_keeps_only_what_something_else_holds)
{
  SDL::clear_managers(); // empty caches: nothing happens
  EXPECT_TRUE(Access::images().empty());

  SDL::Image held = SDL::load_image("images/objects/key.png", false, false);
  // A weak pointer watches the image without holding it, so after this statement the cache alone
  // keeps it alive.
  std::weak_ptr<SDL::Image_base> dropped =
    SDL::load_image("images/characters/hero.png", false, false);
  EXPECT_FALSE(dropped.expired());
  SDL::clear_managers();
  EXPECT_TRUE(dropped.expired());
  EXPECT_EQ(Access::images().size(), 1u);
  // The held image stayed in the cache, so loading its name gives the same object and not a second
  // copy.
  EXPECT_EQ(SDL::load_image("images/objects/key.png", false, false), held);
  EXPECT_EQ(read_texture(held->textures[0]).at(10, 20), pattern(10, 20));

  SDL::Image again = SDL::load_image("images/characters/hero.png", false, false);
  EXPECT_EQ(read_texture(again->textures[0]).at(10, 20), pattern(10, 20));
}

TEST_F(Video_image, surfaces_hold_the_whole_picture_in_its_format)
{
  // Largest first: the smaller pictures are then read into the pixels the
  // larger ones left, with rows of another length.
  for (auto [name, w, h] : {std::tuple{"images/rooms/hall_map.png", 700, 600},
                            // Larger than one tile, and stored whole.
                            std::tuple{"images/interface/icon.png", 600, 300},
                            std::tuple{"images/characters/hero.png", 256, 128}})
  {
    SCOPED_TRACE(name);
    SDL::Surface first = SDL::load_surface(name);
    SDL::Surface second = SDL::load_surface(name);
    // Surfaces are not shared by name as images are: each load gives the caller its own.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->w, w);
    EXPECT_EQ(first->h, h);
    EXPECT_EQ(first->format->format, Uint32(SDL_PIXELFORMAT_RGBA32));
    SDL::Surface_access access(first.get());
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, h - 1}, {w / 2, h / 2}, {w - 1, 0}, {0, h - 1}})
      EXPECT_EQ(access.get(x, y), pattern(x, y)) << x << ", " << y;
    access.release();
  }
  EXPECT_FATAL(SDL::load_surface("images/none.png"), "Packaged asset images/none.png not found");
  // This asset exists but is no picture, so the message differs from the one for a missing asset.
  EXPECT_FATAL(SDL::load_surface("data/notes.txt"), "Cannot load image data/notes.txt");
}

// The pixels of freed ground maps wait for the next room's: a small
// surface made between two rooms (a window icon) would keep a map's pages.
TEST_F(Video_image, a_small_surface_leaves_freed_ground_maps_pixels_to_the_next_maps)
{
  // These addresses are only compared, never read through, as their surfaces are gone by then.
  std::set<void*> freed;
  {
    // Both maps are alive together, so they occupy two separate blocks, and both are freed at the
    // end of this scope.
    SDL::Surface first = SDL::load_surface("images/rooms/hall_map.png");
    SDL::Surface second = SDL::load_surface("images/rooms/hall_map.png");
    freed = {first->pixels, second->pixels};
  }
  SDL::Surface icon = SDL::load_surface("images/characters/hero.png");
  EXPECT_FALSE(freed.contains(icon->pixels));
  SDL::Surface first = SDL::load_surface("images/rooms/hall_map.png");
  SDL::Surface second = SDL::load_surface("images/rooms/hall_map.png");
  // Compared as sets, because the two blocks may be handed out again in either order.
  EXPECT_EQ((std::set<void*>{first->pixels, second->pixels}), freed);
}

// The second call must replace the first one's title. Only the title is read back; for the icon
// the test shows that it loads, and that a missing one is fatal.
TEST_F(Video_image, update_window_sets_title_and_icon)
{
  video->update_window("First", "images/characters/hero.png");
  video->update_window("Second", "images/interface/icon.png");
  EXPECT_STREQ(SDL_GetWindowTitle(Access::window()), "Second");
  EXPECT_FATAL(video->update_window("Third", "images/none.png"),
               "Packaged asset images/none.png not found");
}

// Each kind of handle is still held when the wrapper goes: a loaded picture, a rectangle, a
// composition, a font and a text. The caches must be empty at once, and letting go of the handles
// afterwards must not touch SDL objects that went with the wrapper.
TEST_F(Video_image, pictures_outliving_the_wrapper_are_released_safely)
{
  SDL::Image image = SDL::load_image("images/objects/key.png", true, true);
  SDL::Image rectangle = SDL::create_rectangle(10, 10, 0, 0, 0, 0).first;
  SDL::Image composed = SDL::compose({image, rectangle});
  SDL::Font font = SDL::load_font("fonts/serif.ttf", 20);
  SDL::Image text = SDL::create_text(font, "FFFFFF", "Still here");
  video.reset();
  EXPECT_TRUE(Access::images().empty());
  EXPECT_TRUE(Access::fonts().empty());
  image.reset();
  rectangle.reset();
  composed.reset();
  text.reset();
  font.reset();

  // A new wrapper loads afresh.
  open();
  SDL::Image again = SDL::load_image("images/objects/key.png", false, false);
  EXPECT_EQ(read_texture(again->textures[0]).at(3, 4), pattern(3, 4));
}

} // namespace
} // namespace Tavlin::Third_party::Test
