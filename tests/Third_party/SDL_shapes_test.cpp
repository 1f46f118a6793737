/*
 * Checks the pixels and sizes of pictures built from plain colours and from parts, and of shapes
 * drawn straight on the screen. Images are built through SDL calls, then their textures are copied
 * back into Pixels and compared at points chosen on either side of an edge. The shape tests share
 * a fixture that begins a frame, draw through video and read the 1920 x 1080 target. The surface
 * tests at the end need no fixture, as they work on memory surfaces alone.
 */
#include "Third_party/SDL_fixture.hpp"

#include <Tavlin/Utils/splitter.hpp>

namespace Tavlin::Third_party::Test
{
namespace
{

// What a composed texture holds where no part covers it: alpha 0 as well as black, unlike the
// opaque fill of a box.
const SDL_Color clear{0, 0, 0, 0};

using Video_rectangle = Video;

TEST_F(Video_rectangle, large_rectangles_are_reduced_by_the_area_ratio)
{
  struct Case
  {
    int width, height, reduced_width, reduced_height;
    double k;
  };
  // The expected k is the area over 512 x 512, rounded up, and at least 1. For 1920 x 1080 that is
  // 2073600 / 262144 = 7.9, so 8, which gives 240 x 135. Sides are divided by k, rounded down and
  // held at 1 or more: 2160 / 32 = 67.5 gives 67, and 2 / 8 gives 1.
  for (Case c : {Case{512, 512, 512, 512, 1}, Case{513, 512, 256, 256, 2},
                 Case{1920, 1080, 240, 135, 8}, Case{1000, 300, 500, 150, 2},
                 Case{3840, 2160, 120, 67, 32},
                 // Areas beyond 32 bits, thin strips and empty sides.
                 Case{70000, 70000, 3, 3, 18693}, Case{1, 1000000, 1, 250000, 4},
                 Case{1000000, 2, 125000, 1, 8}, Case{0, 0, 1, 1, 1}, Case{-5, 10, 1, 10, 1}})
  {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    auto [image, k] = SDL::create_rectangle(c.width, c.height, 10, 20, 30, 255);
    EXPECT_EQ(SDL::width(image), c.reduced_width);
    EXPECT_EQ(SDL::height(image), c.reduced_height);
    EXPECT_EQ(k, c.k);
    int w = 0;
    int h = 0;
    // The texture is asked for its own size, so the sizes the image reports cannot agree merely
    // with each other.
    SDL_QueryTexture(image->textures.at(0), nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, c.reduced_width);
    EXPECT_EQ(h, c.reduced_height);
    EXPECT_TRUE(image->mask.empty());
  }
}

TEST_F(Video_rectangle, full_size_rectangles_keep_their_size)
{
  // The last argument turns the reduction off: 2000 x 300 is 600000 pixels, over 512 x 512, and
  // would otherwise be reduced.
  auto [image, k] = SDL::create_rectangle(2000, 300, 0, 0, 0, 255, true);
  EXPECT_EQ(k, 1);
  EXPECT_EQ(SDL::width(image), 2000);
  EXPECT_EQ(SDL::height(image), 300);
  Pixels pixels = read_texture(image->textures[0]);
  EXPECT_EQ(pixels.at(1999, 299), black);
}

TEST_F(Video_rectangle, colour_and_the_glow_of_transparent_rectangles)
{
  // Alpha 1 is the lowest that counts as not transparent: the highlight list still has its entry
  // for the one texture, but it is null.
  auto [solid, k] = SDL::create_rectangle(100, 100, 200, 100, 50, 1);
  EXPECT_EQ(read_texture(solid->textures[0]).at(50, 50), (SDL_Color{200, 100, 50, 1}));
  EXPECT_EQ(solid->highlights, std::vector<SDL_Texture*>{nullptr});

  // Alpha 0 is what brings a highlight: a white glow at half opacity in the middle that falls to
  // nothing at the edges, so the point halfway between lies strictly between 0 and 128.
  auto [transparent, k2] = SDL::create_rectangle(100, 100, 200, 100, 50, 0);
  ASSERT_NE(transparent->highlights.at(0), nullptr);
  Pixels glow = read_texture(transparent->highlights[0]);
  EXPECT_EQ(glow.at(50, 50), (SDL_Color{255, 255, 255, 128}));
  EXPECT_EQ(glow.at(0, 0).a, 0);
  EXPECT_EQ(glow.at(50, 0).a, 0);
  EXPECT_GT(glow.at(50, 25).a, 0);
  EXPECT_LT(glow.at(50, 25).a, 128);
}

using Video_compose = Video;

TEST_F(Video_compose, parts_stand_side_by_side_centred_in_the_tallest_height)
{
  auto [red, k1] = SDL::create_rectangle(20, 40, 255, 0, 0, 255);
  auto [blue, k2] = SDL::create_rectangle(30, 100, 0, 0, 255, 255);
  auto [green, k3] = SDL::create_rectangle(10, 41, 0, 255, 0, 255);
  // Opacity left on a shared texture by another holder plays no part.
  SDL_SetTextureAlphaMod(red->textures[0], 10);
  // The widths add up in the order given: red takes columns 0 to 19, blue 20 to 49, green 50 to
  // 59. Red is 40 high in 100, so it starts at row (100 - 40) / 2 = 30 and ends at 69.
  SDL::Image image = SDL::compose({red, blue, green});
  EXPECT_EQ(SDL::width(image), 60);
  EXPECT_EQ(SDL::height(image), 100);

  Pixels pixels = read_texture(image->textures.at(0));
  const SDL_Color r{255, 0, 0, 255};
  const SDL_Color b{0, 0, 255, 255};
  const SDL_Color g{0, 255, 0, 255};
  EXPECT_EQ(pixels.at(10, 29), clear);
  EXPECT_EQ(pixels.at(0, 30), r);
  EXPECT_EQ(pixels.at(19, 69), r);
  EXPECT_EQ(pixels.at(10, 70), clear);
  EXPECT_EQ(pixels.at(20, 0), b);
  EXPECT_EQ(pixels.at(49, 99), b);
  // An odd difference: (100 - 41) / 2 = 29.
  EXPECT_EQ(pixels.at(55, 28), clear);
  EXPECT_EQ(pixels.at(50, 29), g);
  EXPECT_EQ(pixels.at(59, 69), g);
  EXPECT_EQ(pixels.at(55, 70), clear);

  // Without highlighted parts the highlight is there and fully clear.
  ASSERT_NE(image->highlights.at(0), nullptr);
  Pixels glow = read_texture(image->highlights[0]);
  for (int x = 0; x < 60; x += 7)
    for (int y = 0; y < 100; y += 7)
      ASSERT_EQ(glow.at(x, y).a, 0);
}

TEST_F(Video_compose, highlights_are_joined_and_the_frame_is_untouched)
{
  auto [solid, k1] = SDL::create_rectangle(40, 40, 255, 255, 255, 255);
  auto [glowing, k2] = SDL::create_rectangle(100, 100, 0, 0, 0, 0);
  // The frame is begun before composing, so anything compose drew into the current target instead
  // of its own textures would show in the frame read below.
  video->begin();
  SDL::Image image = SDL::compose({solid, glowing});
  Pixels glow = read_texture(image->highlights.at(0));
  EXPECT_EQ(glow.at(20, 50).a, 0);
  // The glowing part starts at column 40, so column 90 is its column 50, the centre where its own
  // glow is 128.
  EXPECT_EQ(glow.at(90, 50).a, 128);
  // Composing drew nothing into the frame being built.
  Pixels frame = read_target(1920, 1080);
  EXPECT_EQ(frame.at(20, 50), black);
  EXPECT_EQ(frame.at(90, 50), black);
}

TEST_F(Video_compose, wide_rectangles_and_compositions_come_in_tiles_beyond_the_largest_texture)
{
  // A small limit forces tiles at a size that is quick to draw; it has to be in place before both
  // the rectangle and the composition are made.
  Access::set_max_texture(1024, 1024);
  auto [wide, k] = SDL::create_rectangle(3000, 100, 0, 0, 255, 255, true);
  EXPECT_EQ(k, 1);
  EXPECT_EQ(wide->textures.size(), std::size_t(Splitter::nb_sub(3000) * Splitter::nb_sub(100)));
  auto [cap, k2] = SDL::create_rectangle(50, 100, 255, 0, 0, 255);
  SDL::Image joined = SDL::compose({cap, wide, cap});
  EXPECT_EQ(SDL::width(joined), 3100);
  EXPECT_GT(joined->textures.size(), 1u);
  EXPECT_EQ(joined->highlights.size(), joined->textures.size());
  // Only EXPECT checks stand before this reset, so a failed one still reaches it; an ASSERT would
  // return early and skip it.
  Access::set_max_texture(0, 0);

  // Drawn reduced into the screen, every part lands where it belongs.
  video->begin();
  // Everything is halved: the caps cover columns 0 to 24 and 1525 to 1549, the blue part lies
  // between them, and 1560 is past the end. The blue samples are spread out so that they fall in
  // different tiles.
  SDL::draw(joined, 255, 0, 0, 0, 3100, 100, 0, 0, 1550, 50);
  Pixels frame = read_target(1920, 1080);
  EXPECT_EQ(frame.at(10, 25), (SDL_Color{255, 0, 0, 255}));
  for (int x : {40, 500, 1000, 1500})
    EXPECT_EQ(frame.at(x, 25), (SDL_Color{0, 0, 255, 255})) << x;
  EXPECT_EQ(frame.at(1540, 25), (SDL_Color{255, 0, 0, 255}));
  EXPECT_EQ(frame.at(1560, 25), black);
}

using Video_box = Video_packages;

// A box's corners are its caps' halves, their sides between and its middle
// filled with its colour: the test pattern tells which pixel of a cap
// lands where.
TEST_F(Video_box, the_caps_halves_round_the_corners_of_a_taller_box)
{
  SDL::Image cap = SDL::load_image("images/objects/key.png", false, false); // 300 x 200
  // The width is 300 + 50 + 300 = 650. Each cap is cut at half its height: rows 0 to 99 stay at
  // the top, rows 100 to 199 move to 400 to 499, and the fill takes the 300 rows between. The
  // second cap starts at column 350, so pixel (355, 5) is its (5, 5).
  SDL::Image box = SDL::compose_box(cap, cap, 50, 500, 10, 20, 30);
  ASSERT_EQ(SDL::width(box), 650);
  ASSERT_EQ(SDL::height(box), 500);
  Pixels pixels = read_texture(box->textures.at(0));
  const SDL_Color fill{10, 20, 30, 255};
  EXPECT_EQ(pixels.at(10, 20), pattern(10, 20));
  EXPECT_EQ(pixels.at(10, 99), pattern(10, 99));
  EXPECT_EQ(pixels.at(10, 100), fill);
  EXPECT_EQ(pixels.at(10, 399), fill);
  EXPECT_EQ(pixels.at(10, 400), pattern(10, 100));
  EXPECT_EQ(pixels.at(10, 499), pattern(10, 199));
  EXPECT_EQ(pixels.at(320, 0), fill);
  EXPECT_EQ(pixels.at(320, 499), fill);
  EXPECT_EQ(pixels.at(355, 5), pattern(5, 5));
  EXPECT_EQ(pixels.at(649, 499), pattern(299, 199));
}

TEST_F(Video_compose, a_target_that_cannot_be_made_is_fatal)
{
  // With no parts both the summed width and the tallest height are 0, which SDL refuses; its own
  // error text is carried in the message.
  EXPECT_FATAL(SDL::compose({}), "Cannot create composed texture (Texture dimensions can't be 0)");
}

// The drawing primitives, read back from the logical screen.
class Video_shapes : public Video
{
protected:
  void SetUp() override
  {
    // The base fixture is set up first, since begin() is called on its video; each test then draws
    // into a frame already begun.
    Video::SetUp();
    video->begin();
  }
  // Tells whether something was drawn, not in which colour; a shape drawn in black would pass for
  // unlit.
  bool lit(const Pixels& frame, int x, int y) { return frame.at(x, y) != black; }
};

TEST_F(Video_shapes, square_is_centred_on_its_point)
{
  video->draw_square(10, 10, 5, 255, 0, 0);
  Pixels frame = read_target(1920, 1080);
  for (int i = 0; i < 15; ++i)
  {
    // Side 5 around 10 reaches two pixels each way, so 8 to 12.
    bool inside = i >= 8 && i <= 12;
    EXPECT_EQ(lit(frame, i, 10), inside) << i;
    EXPECT_EQ(lit(frame, 10, i), inside) << i;
  }
  // A corner, which the row and column through the centre do not cover: a mere cross would fail
  // here.
  EXPECT_EQ(frame.at(8, 12), (SDL_Color{255, 0, 0, 255}));
}

TEST_F(Video_shapes, outlined_rectangle_spans_one_pixel_more_than_a_filled_one)
{
  video->draw_rectangle(100, 100, 10, 10, 0, 255, 0, 255, false);
  video->draw_rectangle(300, 100, 10, 10, 0, 255, 0, 255, true);
  Pixels frame = read_target(1920, 1080);
  // Row 95 is the outline's top edge. Ten wide around 100, it lights 95 to 105, eleven pixels,
  // while the filled one around 300 lights 295 to 304, ten.
  for (int x = 90; x < 110; ++x)
    EXPECT_EQ(lit(frame, x, 95), x >= 95 && x <= 105) << x;
  EXPECT_FALSE(lit(frame, 100, 100)); // outline only
  for (int x = 290; x < 310; ++x)
    EXPECT_EQ(lit(frame, x, 100), x >= 295 && x < 305) << x;
}

TEST_F(Video_shapes, line_is_three_pixels_thick)
{
  video->draw_line(100, 200, 200, 200, 0, 0, 255, 255);
  video->draw_line(50, 50, 50, 50, 0, 0, 255, 255); // no length: no side strokes
  Pixels frame = read_target(1920, 1080);
  // The stroke on row 200 has one more on each side, so 199 to 201 are lit and the rows beyond
  // stay black.
  for (int y = 197; y <= 203; ++y)
    EXPECT_EQ(lit(frame, 150, y), y >= 199 && y <= 201) << y;
  EXPECT_TRUE(lit(frame, 50, 50));
}

TEST_F(Video_shapes, circle_has_segments_by_its_length)
{
  EXPECT_EQ(Access::circle_segments(5), 8);
  // Radius 100 has a circumference of about 628, so 62 segments are some ten pixels long each;
  // radius 5, with about 31, still gets 8 so that it looks round.
  EXPECT_EQ(Access::circle_segments(100), 62);
  video->draw_circle(500, 500, 100, 255, 255, 0, 255);
  Pixels frame = read_target(1920, 1080);
  EXPECT_TRUE(lit(frame, 600, 500)); // the first point: angle 0
  // 62 does not divide by 4, so with equal segments from angle 0 no corner falls at a quarter
  // turn. The middle of a side lies there, at about 99.9 from the centre, and may round to either
  // row.
  EXPECT_TRUE(lit(frame, 500, 600) || lit(frame, 500, 599));
  EXPECT_FALSE(lit(frame, 500, 500));
  EXPECT_FALSE(lit(frame, 610, 500));
}

TEST(Video_pixels, get_color_reads_every_pixel_size)
{
  struct Case
  {
    Uint32 format;
    std::vector<std::uint8_t> bytes;
    SDL::Rgb expected;
  };
  // 24-bit pixels: the first byte is the lowest.
  for (const Case& c :
       {Case{SDL_PIXELFORMAT_RGB24, {10, 20, 30}, {10, 20, 30}},
        Case{SDL_PIXELFORMAT_BGR24, {10, 20, 30}, {30, 20, 10}},
        Case{SDL_PIXELFORMAT_RGBA32, {10, 20, 30, 40}, {10, 20, 30}},
        Case{SDL_PIXELFORMAT_RGB565, {0x00, 0xF8}, {255, 0, 0}}})
  {
    SCOPED_TRACE(SDL_GetPixelFormatName(c.format));
    SDL::Surface surface(SDL_CreateRGBSurfaceWithFormat(0, 4, 3, 32, c.format), SDL_FreeSurface);
    // Rows are stepped by pitch, in bytes, not by width. Pixel (3, 2) is the last of the 4 x 3
    // surface; in 24 bits, reading four bytes there would run past the pixel data.
    auto* row = static_cast<std::uint8_t*>(surface->pixels) + 2 * surface->pitch;
    std::copy(c.bytes.begin(), c.bytes.end(), row + 3 * c.bytes.size());
    EXPECT_EQ(SDL::get_color(surface, 3, 2), c.expected);
    EXPECT_EQ(SDL::get_color(surface, 0, 0), (SDL::Rgb{0, 0, 0}));
  }
}

TEST(Video_pixels, surface_access_writes_what_it_reads)
{
  struct Case
  {
    Uint32 format;
    // Formats without alpha drop the written one and read back as opaque, 255.
    SDL_Color written, read;
  };
  for (const Case& c : {Case{SDL_PIXELFORMAT_RGBA32, {1, 2, 3, 4}, {1, 2, 3, 4}},
                        Case{SDL_PIXELFORMAT_RGB888, {1, 2, 3, 4}, {1, 2, 3, 255}},
                        Case{SDL_PIXELFORMAT_RGB24, {5, 6, 7, 8}, {5, 6, 7, 255}}})
  {
    SCOPED_TRACE(SDL_GetPixelFormatName(c.format));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 5, 5, 32, c.format);
    SDL::Surface_access access(surface);
    EXPECT_EQ(access.width(), 5u);
    access.set(4, 4, c.written);
    EXPECT_EQ(access.get(4, 4), c.read);
    // A new surface is filled with zeros, so the neighbour of the written pixel must still be
    // black, with alpha 0 only where the format stores one.
    Uint8 untouched_alpha = SDL_ISPIXELFORMAT_ALPHA(c.format) ? 0 : 255;
    EXPECT_EQ(access.get(3, 4), (SDL_Color{0, 0, 0, untouched_alpha}));
    // The access lives on to the end of the loop body, after the surface is freed, so it has to
    // let go of it first.
    access.release();
    SDL_FreeSurface(surface);
  }
}

} // namespace
} // namespace Tavlin::Third_party::Test
