// Fonts and text images of the video wrapper.
#include <Tavlin/Third_party/SDL.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Utils/splitter.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <vector>

namespace Tavlin::Third_party
{

namespace
{

// The debug overlay's text changes every frame: caching it would only grow
// the cache.
const char* const debug_marker = "[Debug info]";
constexpr Uint32 wrap_width = 1920;

std::string quoted(const std::string& text)
{
  return "\"" + text + "\"";
}

// Text cache keys begin with a zero byte, which no member name holds, and
// carry the lengths of the font's key and of the colour, so that no two
// requests share a key.
std::string text_key(const char* kind, const SDL::Font& font, const std::string& color,
                     const std::string& text)
{
  return std::string(1, '\0') + kind + " " + std::to_string(font->key.size()) + " " + font->key + " " +
         std::to_string(color.size()) + " " + color + text;
}

// SDL_ttf renders no text that measures zero pixels wide: an empty text,
// or one of zero-width characters only. Such a text is a transparent image
// one pixel wide and one line high.
bool zero_width(TTF_Font* font, const std::string& text)
{
  int width = 0;
  return TTF_SizeUTF8(font, text.c_str(), &width, nullptr) == 0 && width == 0;
}

Surface_ptr empty_line(TTF_Font* font)
{
  return Surface_ptr(
    SDL_CreateRGBSurfaceWithFormat(0, 1, TTF_FontHeight(font), 32, SDL_PIXELFORMAT_ARGB8888));
}

// Wrapped, the text breaks at its line ends and at the screen's width.
Surface_ptr render(TTF_Font* font, const std::string& text, SDL_Color color, bool wrapped)
{
  if (zero_width(font, text))
    return empty_line(font);
  return Surface_ptr(wrapped ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), color, wrap_width)
                             : TTF_RenderUTF8_Blended(font, text.c_str(), color));
}

// From one line's top to the next one's, as the font spaces its lines.
int line_skip_of(TTF_Font* font)
{
  return TTF_FontLineSkip(font);
}

// A text of several lines: each line drawn alone (one wider than the screen
// wrapped at its width), one line skip below the one before, in a picture
// as wide as its widest line.
Surface_ptr render_lines(TTF_Font* font, const std::string& text, SDL_Color color)
{
  std::vector<Surface_ptr> lines;
  for (const std::string& line : split(text, '\n'))
  {
    int width = 0;
    TTF_SizeUTF8(font, line.c_str(), &width, nullptr);
    lines.push_back(render(font, line, color, width > int(wrap_width)));
    if (lines.back() == nullptr)
      return nullptr;
  }
  // A wrapped line takes the lines it was wrapped onto.
  auto advance = [&](const Surface_ptr& line) {
    return line->h - TTF_FontHeight(font) + line_skip_of(font);
  };
  int width = 1;
  int height = 0;
  for (const Surface_ptr& line : lines)
  {
    width = std::max(width, line->w);
    height += advance(line);
  }
  Surface_ptr picture(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (picture == nullptr)
    return nullptr;
  SDL_Rect place{0, 0, 0, 0};
  for (const Surface_ptr& line : lines)
  {
    SDL_SetSurfaceBlendMode(line.get(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(line.get(), nullptr, picture.get(), &place);
    place.y += advance(line);
  }
  return picture;
}

} // namespace

void SDL::Font_deleter::operator()(Font_base* font) const
{
  // Fonts still held when the text library shut down were closed then.
  if (font->plain != nullptr)
    TTF_CloseFont(font->plain);
  if (font->outline != nullptr)
    TTF_CloseFont(font->outline);
  delete font; // the bytes go last: the stream read them
}

void SDL::release_fonts()
{
  for (auto& [key, font] : m_fonts.map)
  {
    TTF_CloseFont(font->plain);
    TTF_CloseFont(font->outline);
    font->plain = nullptr;
    font->outline = nullptr;
  }
  m_fonts.map.clear();
}

bool SDL::is_text_key(const std::string& key)
{
  return key.starts_with('\0');
}

bool SDL::is_made_key(const std::string& key)
{
  return is_text_key(key) || key.starts_with(composed_key_mark);
}

SDL::Image SDL::cached_text(const std::string& key, const std::function<Image_base()>& maker)
{
  m_asked.insert(key);
  return cached_image(key, maker);
}

SDL_Color SDL::color(const std::string& text)
{
  auto [r, g, b] = color_from_string(text);
  return SDL_Color{r, g, b, 255};
}

SDL::Font SDL::load_font(const std::string& name, int size)
{
  // One member can serve at several sizes.
  std::string key = name + '\0' + std::to_string(size);
  m_asked.insert(key);
  auto found = m_fonts.map.find(key);
  if (found != m_fonts.map.end())
    return found->second;

  Packaged_asset asset = Packaged_asset_manager::served().open(name, false);
  check(asset, "Cannot load font " + name + Packaged_asset_manager::served().near_member(name));
  // The member is there: a fault of its bytes is told with its package.
  const Packaged_asset_manager::Member_place place(Packaged_asset_manager::served(), name);
  SDL_RWops* stream = asset.base();
  TTF_Font* plain = TTF_OpenFontRW(stream, 0, size);
  check(plain != nullptr, "Cannot load font " + name + ": " + TTF_GetError());

  SDL_RWseek(stream, 0, RW_SEEK_SET);
  // From here the outline font owns the stream, which keeps its bytes.
  asset.release();
  TTF_Font* outline = TTF_OpenFontRW(stream, 1, size);
  if (outline == nullptr)
    TTF_CloseFont(plain); // the failed open closed the stream itself
  check(outline != nullptr, "Cannot load outlined font " + name + ": " + TTF_GetError());
  TTF_SetFontOutline(outline, outline_width);

  Font font(new Font_base{plain, outline, key}, m_fonts.deleter);
  m_fonts.map.emplace(key, font);
  return font;
}

SDL::Image SDL::create_text(const Font& font, const std::string& color, const std::string& text)
{
  if (contains(text, debug_marker))
  {
    Surface_ptr surface = render(font->plain, text, SDL::color(color), true);
    check(surface != nullptr, "Cannot create text " + quoted(text));
    SDL_Texture* texture = SDL_CreateTextureFromSurface(m_renderer, surface.get());
    check(texture != nullptr, "Cannot create texture from text " + quoted(text));
    return share(make_image(texture, nullptr, surface->w, surface->h));
  }
  return cached_text(text_key("text", font, color, text),
                      [&] { return render_text(font, color, text); });
}

SDL::Image SDL::create_outlined_text(const Font& font, const std::string& color,
                                     const std::string& text)
{
  return cached_text(text_key("outlined", font, color, text),
                      [&] { return render_outlined_text(font, color, text); });
}

int SDL::text_width(const Font& font, const std::string& text)
{
  int width = 0;
  TTF_SizeUTF8(font->plain, text.c_str(), &width, nullptr);
  return width;
}

bool SDL::draws(const Font& font, std::uint32_t code_point)
{
  return TTF_GlyphIsProvided32(font->plain, code_point) != 0;
}

int SDL::line_skip(const Font& font, bool outlined)
{
  return line_skip_of(font->plain) + (outlined ? 2 * outline_width : 0);
}

SDL::Image_base SDL::render_text(const Font& font, const std::string& color,
                                 const std::string& text)
{
  Surface_ptr surface = contains(text, "\n") ? render_lines(font->plain, text, SDL::color(color))
                                              : render(font->plain, text, SDL::color(color), false);
  check(surface != nullptr, "Cannot create text " + quoted(text));
  return surface_to_image(surface.get(), text, true);
}

SDL::Image_base SDL::render_outlined_text(const Font& font, const std::string& color,
                                          const std::string& text)
{
  Surface_ptr glyphs = render(font->plain, text, SDL::color(color), false);
  check(glyphs != nullptr, "Cannot create text " + quoted(text));
  Surface_ptr outline = render(font->outline, text, SDL_Color{0, 0, 0, 255}, false);
  check(outline != nullptr, "Cannot create text " + quoted(text));
  SDL_SetSurfaceBlendMode(glyphs.get(), SDL_BLENDMODE_BLEND);
  SDL_Rect place{outline_width, outline_width, glyphs->w, glyphs->h};
  SDL_BlitSurface(glyphs.get(), nullptr, outline.get(), &place);
  return surface_to_image(outline.get(), text, false);
}

SDL::Image_base SDL::surface_to_image(SDL_Surface* surface, const std::string& text,
                                      bool with_error)
{
  // A largest size of 0 means that the renderer sets no limit.
  bool too_wide = m_max_texture_width > 0 && surface->w > m_max_texture_width;
  bool too_high = m_max_texture_height > 0 && surface->h > m_max_texture_height;
  if (!too_wide && !too_high)
  {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(m_renderer, surface);
    check(texture != nullptr, "Cannot create texture from text " + quoted(text) +
                                (with_error ? std::string(", ") + SDL_GetError() : ""));
    return make_image(texture, nullptr, surface->w, surface->h);
  }

  std::vector<SDL_Texture*> textures;
  for (const Surface_ptr& tile : Splitter::split_image(surface))
  {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(m_renderer, tile.get());
    check(texture != nullptr, std::string("Cannot create texture, ") + SDL_GetError());
    textures.push_back(texture);
  }
  std::vector<SDL_Texture*> highlights(textures.size(), nullptr);
  return make_images(textures, highlights, surface->w, surface->h);
}

} // namespace Tavlin::Third_party
