#include "Third_party/SDL_fixture.hpp"

#include <Tavlin/Utils/splitter.hpp>

#include <memory>

namespace Tavlin::Third_party::Test
{
namespace
{

using Video_font = Video_packages;

TEST_F(Video_font, one_font_per_member_and_size)
{
  SDL::Font large = SDL::load_font("fonts/sans.ttf", 80);
  SDL::Font small = SDL::load_font("fonts/sans.ttf", 40);
  EXPECT_NE(large, small);
  EXPECT_GT(TTF_FontHeight(large->plain), TTF_FontHeight(small->plain));
  EXPECT_EQ(SDL::load_font("fonts/sans.ttf", 80), large);
  EXPECT_EQ(TTF_GetFontOutline(large->outline), 10);

  SDL::Font serif = SDL::load_font("fonts/serif.ttf", 80);
  EXPECT_NE(serif, large);
  // Decompressed, its bytes stay with the stream that both sizes of the
  // font read, for every glyph drawn later.
  for (TTF_Font* font : {serif->plain, serif->outline})
  {
    Surface_ptr drawn(TTF_RenderUTF8_Blended(font, "Ag", SDL_Color{255, 255, 255, 255}));
    EXPECT_NE(drawn, nullptr);
  }
  EXPECT_EQ(Access::fonts().size(), 3u);
}

TEST_F(Video_font, fonts_that_cannot_be_opened_are_fatal)
{
  EXPECT_FATAL(SDL::load_font("fonts/none.ttf", 20), "Cannot load font fonts/none.ttf");
  EXPECT_FATAL(SDL::load_font("data/notes.txt", 20),
               "Cannot load font data/notes.txt: Couldn't load font file (package mem/general.data, member "
               "data/notes.txt)");
  EXPECT_TRUE(Access::fonts().empty());
}

TEST_F(Video_font, colour_texts_are_read_as_opaque_hexadecimal)
{
  EXPECT_EQ(SDL::color("FF8000"), (SDL_Color{255, 128, 0, 255}));
  EXPECT_EQ(SDL::color("ff8000"), (SDL_Color{255, 128, 0, 255}));
  EXPECT_EQ(SDL::color("nonsense"), (SDL_Color{0, 0, 0, 255}));
}

class Video_text : public Video_packages
{
protected:
  void SetUp() override
  {
    Video_packages::SetUp();
    font = SDL::load_font("fonts/sans.ttf", 40);
  }
  static Pixels pixels(const SDL::Image& image) { return read_texture(image->textures.at(0)); }
  // Whether two single-texture text images look the same.
  static bool same_picture(const SDL::Image& a, const SDL::Image& b)
  {
    return a->width == b->width && a->height == b->height && pixels(a).bytes == pixels(b).bytes;
  }

  SDL::Font font;
};

TEST_F(Video_text, texts_are_cached_by_font_colour_text_and_kind)
{
  SDL::Image text = SDL::create_text(font, "FFFFFF", "Hello");
  EXPECT_EQ(SDL::create_text(font, "FFFFFF", "Hello"), text);
  EXPECT_TRUE(text->mask.empty());
  EXPECT_EQ(text->highlights, std::vector<SDL_Texture*>{nullptr});

  SDL::Image small_letters = SDL::create_text(font, "ffffff", "Hello");
  EXPECT_NE(small_letters, text);
  EXPECT_TRUE(same_picture(small_letters, text));

  SDL::Image outlined = SDL::create_outlined_text(font, "FFFFFF", "Hello");
  EXPECT_NE(outlined, text);
  EXPECT_EQ(SDL::create_outlined_text(font, "FFFFFF", "Hello"), outlined);

  SDL::Image serif = SDL::create_text(SDL::load_font("fonts/serif.ttf", 40), "FFFFFF", "Hello");
  EXPECT_NE(serif, text);
  // Separated fields: colour "F" with text "FHello" is another text.
  EXPECT_NE(SDL::create_text(font, "F", "FFFFFHello"), SDL::create_text(font, "FFFFFF", "FHello"));
  EXPECT_EQ(Access::images().size(), 6u);
}

TEST_F(Video_text, a_new_font_never_meets_the_texts_of_a_freed_one)
{
  SDL::Image sans = SDL::create_text(font, "FFFFFF", "Hello");
  font.reset();
  SDL::clear_managers(); // the font goes; the text is still held
  ASSERT_EQ(Access::fonts().size(), 0u);
  // Whatever memory the new font takes, its texts are its own.
  SDL::Font serif = SDL::load_font("fonts/serif.ttf", 40);
  SDL::Image text = SDL::create_text(serif, "FFFFFF", "Hello");
  EXPECT_NE(text, sans);
  EXPECT_FALSE(same_picture(text, sans));
}

TEST_F(Video_text, a_reopened_font_finds_the_texts_made_with_it)
{
  SDL::Image held = SDL::create_text(font, "FFFFFF", "Hello");
  const std::size_t cached = Access::images().size();
  font.reset();
  SDL::clear_managers();
  ASSERT_EQ(Access::fonts().size(), 0u);
  font = SDL::load_font("fonts/sans.ttf", 40);
  EXPECT_EQ(SDL::create_text(font, "FFFFFF", "Hello"), held);
  EXPECT_EQ(Access::images().size(), cached);
}

// Without a room change, what nothing holds and nobody asked for during a
// whole sweep goes; what is held, or was asked for since, stays.
TEST_F(Video_text, idle_texts_and_fonts_are_released_without_a_room_change)
{
  // Each call sweeps once, whatever the count of frames before.
  const auto sweep = [] {
    for (int i = 0; i < SDL::sweep_frames; ++i)
      SDL::release_idle();
  };
  std::weak_ptr<SDL::Image_base> picture = SDL::load_image("images/objects/key.png", false, false);
  SDL::Image held = SDL::create_text(font, "FFFFFF", "Held");
  std::weak_ptr<SDL::Image_base> asked = SDL::create_text(font, "FFFFFF", "Asked");
  std::weak_ptr<SDL::Image_base> idle = SDL::create_text(SDL::load_font("fonts/serif.ttf", 40), "FFFFFF", "Idle");
  sweep();
  EXPECT_FALSE(asked.expired());
  EXPECT_FALSE(idle.expired());

  EXPECT_EQ(SDL::create_text(font, "FFFFFF", "Asked"), asked.lock());
  sweep();
  EXPECT_FALSE(asked.expired());
  EXPECT_TRUE(idle.expired());
  EXPECT_EQ(Access::fonts().size(), 1u); // the serif font went with its text

  sweep();
  EXPECT_TRUE(asked.expired());
  EXPECT_EQ(SDL::create_text(font, "FFFFFF", "Held"), held);
  // Package pictures wait for the room to change.
  EXPECT_FALSE(picture.expired());
}

TEST_F(Video_text, line_feeds_wrap_plain_texts_only)
{
  int line = TTF_FontLineSkip(font->plain);
  SDL::Image two_lines = SDL::create_text(font, "FFFFFF", "Up\nDown");
  EXPECT_GE(SDL::height(two_lines), 2 * TTF_FontHeight(font->plain));

  std::string long_text(100, 'W');
  SDL::Image one_line = SDL::create_text(font, "FFFFFF", long_text);
  EXPECT_GT(SDL::width(one_line), 1920);
  EXPECT_LT(SDL::height(one_line), 2 * line);
  // A line wider than the screen, among others, wraps at its width.
  SDL::Image wrapped = SDL::create_text(font, "FFFFFF", "Up\n" + std::string(100, 'W') + " W");
  EXPECT_LE(SDL::width(wrapped), 1920);
  EXPECT_GE(SDL::height(wrapped), 3 * line);

  SDL::Image outlined = SDL::create_outlined_text(font, "FFFFFF", "Up\nDown");
  EXPECT_LT(SDL::height(outlined), 2 * line);
}

// What the layout of texts relies on: widths measured without drawing, and
// lines of a wrapped text spaced by the line skip, whose outlined form
// holds an outlined line whole.
TEST_F(Video_text, texts_are_measured_as_they_are_drawn)
{
  for (const std::string text : {"Hello", "Caf\xc3\xa9 au lait", "W"})
    EXPECT_EQ(SDL::text_width(font, text), SDL::width(SDL::create_text(font, "FFFFFF", text)))
      << text;
  const int skip = SDL::line_skip(font, false);
  EXPECT_GE(skip, TTF_FontHeight(font->plain));
  SDL::Image three = SDL::create_text(font, "FFFFFF", "gypsy\n\xc3\x89tat\nWide line");
  EXPECT_EQ(SDL::height(three), 3 * skip);
  EXPECT_EQ(SDL::width(three), SDL::text_width(font, "Wide line"));
  EXPECT_EQ(SDL::line_skip(font, true), skip + 20);
  EXPECT_LE(SDL::height(SDL::create_outlined_text(font, "FFFFFF", "g\xc3\x89")), SDL::line_skip(font, true));
}

TEST_F(Video_text, debug_texts_are_wrapped_and_never_cached)
{
  std::string text = "fps 60 [Debug info] " + std::string(100, 'W');
  SDL::Image debug = SDL::create_text(font, "FFFFFF", text);
  EXPECT_TRUE(Access::images().empty());
  EXPECT_NE(SDL::create_text(font, "FFFFFF", text), debug);
  EXPECT_EQ(debug->textures.size(), 1u);
  EXPECT_LE(SDL::width(debug), 1920);
  EXPECT_GE(SDL::height(debug), 2 * TTF_FontHeight(font->plain));
}

TEST_F(Video_text, outline_surrounds_the_glyphs_by_ten_pixels)
{
  SDL::Image plain = SDL::create_text(font, "FFFFFF", "I");
  SDL::Image outlined = SDL::create_outlined_text(font, "FFFFFF", "I");
  EXPECT_EQ(SDL::width(outlined), SDL::width(plain) + 20);
  EXPECT_EQ(SDL::height(outlined), SDL::height(plain) + 20);

  // The glyphs sit 10 pixels in: the plain rendering's pixels, moved.
  Pixels glyphs = pixels(plain);
  Pixels both = pixels(outlined);
  int white = 0;
  for (int y = 0; y < glyphs.height; ++y)
    for (int x = 0; x < glyphs.width; ++x)
      if (glyphs.at(x, y).a == 255)
      {
        ++white;
        EXPECT_EQ(both.at(x + 10, y + 10), (SDL_Color{255, 255, 255, 255}));
      }
  EXPECT_GT(white, 0);
  // Around them, a black outline.
  EXPECT_EQ(both.at(both.width / 2, both.height / 2), (SDL_Color{255, 255, 255, 255}));
  bool black_border = false;
  for (int x = 0; x < both.width; ++x)
    black_border |= both.at(x, both.height / 2) == SDL_Color{0, 0, 0, 255};
  EXPECT_TRUE(black_border);
}

TEST_F(Video_text, empty_texts_are_one_transparent_pixel_wide)
{
  EXPECT_GT(SDL::height(SDL::create_text(font, "FFFFFF", "[Debug info]")), 0);
  // Empty, or only a zero-width space: nothing that SDL_ttf can render.
  for (const char* text : {"", "\u200B"})
  {
    SCOPED_TRACE(text);
    SDL::Image empty = SDL::create_text(font, "FFFFFF", text);
    EXPECT_EQ(SDL::width(empty), 1);
    EXPECT_EQ(SDL::height(empty), TTF_FontHeight(font->plain));
    EXPECT_EQ(pixels(empty).at(0, 0).a, 0);
    EXPECT_EQ(SDL::width(SDL::create_outlined_text(font, "FFFFFF", text)), 1);
  }
}

TEST_F(Video_text, texts_beyond_the_largest_texture_are_tiled)
{
  std::string text(40, 'W');
  SDL::Image whole = SDL::create_text(font, "FFFFFF", text);
  int w = SDL::width(whole);
  int h = SDL::height(whole);
  ASSERT_GT(w, 1024);
  whole.reset();
  SDL::clear_managers();

  Access::set_max_texture(w, h);
  EXPECT_EQ(SDL::create_text(font, "FFFFFF", text)->textures.size(), 1u);
  SDL::clear_managers();

  Access::set_max_texture(w - 1, h);
  SDL::Image tiled = SDL::create_text(font, "FFFFFF", text);
  EXPECT_EQ(tiled->textures.size(), std::size_t(Splitter::nb_sub(w) * Splitter::nb_sub(h)));
  EXPECT_EQ(tiled->highlights, std::vector<SDL_Texture*>(tiled->textures.size(), nullptr));
  EXPECT_EQ(SDL::width(tiled), w);
  SDL::clear_managers();
  Access::set_max_texture(w, h - 1);
  EXPECT_GT(SDL::create_text(font, "FFFFFF", text)->textures.size(), 1u);

  // Drawn, the tiles give the same picture as the whole text.
  Access::set_max_texture(0, 0);
  whole = SDL::create_outlined_text(font, "FFFFFF", text);
  Access::set_max_texture(512, 512);
  // Another colour text for the same colour: another cache entry.
  tiled = SDL::create_outlined_text(font, "ffffff", text);
  ASSERT_GT(tiled->textures.size(), 1u);
  video->begin();
  SDL::draw(whole, 255, 0, 0, 0, whole->width, whole->height, 0, 0, whole->width, whole->height);
  SDL::draw(tiled, 255, 0, 0, 0, tiled->width, tiled->height, 0, 200, tiled->width,
            tiled->height);
  Pixels frame = read_target(1920, 1080);
  int differing = 0;
  for (int y = 0; y < whole->height; ++y)
    for (int x = 0; x < std::min(whole->width, 1920); ++x)
      differing += !(frame.at(x, y) == frame.at(x, y + 200));
  EXPECT_EQ(differing, 0);
}

TEST_F(Video_text, clear_managers_renders_dropped_texts_anew)
{
  SDL::Image shown = SDL::create_text(font, "FFFFFF", "Shown");
  std::weak_ptr<SDL::Image_base> gone = SDL::create_text(font, "FFFFFF", "Gone");
  SDL::clear_managers();
  EXPECT_TRUE(gone.expired());
  EXPECT_EQ(SDL::create_text(font, "FFFFFF", "Shown"), shown);
  EXPECT_EQ(Access::fonts().size(), 1u); // the fixture holds the font
  SDL::Image again = SDL::create_text(font, "FFFFFF", "Gone");
  EXPECT_GT(SDL::width(again), 0);
}

} // namespace
} // namespace Tavlin::Third_party::Test
