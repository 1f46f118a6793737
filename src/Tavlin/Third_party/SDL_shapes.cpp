// Colours, generated pictures (rectangles, composed images) and the
// drawing primitives of the debug overlay.
#include <Tavlin/Third_party/SDL.hpp>

#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/geometry.hpp>
#include <Tavlin/Utils/splitter.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tavlin::Third_party
{

namespace
{

// Largest area, in pixels, that create_rectangle draws over a scratch buffer: 262144, or 1 MiB at
// four bytes a pixel. Bigger pictures are shrunk to fit, so m_buffer and m_hbuffer must each hold
// at least this much.
constexpr std::int64_t scratch_pixels = 512 * 512;
// Bytes red, green, blue, alpha in memory.
constexpr Uint32 red_mask = 0xFF;
constexpr Uint32 green_mask = 0xFF00;
constexpr Uint32 blue_mask = 0xFF0000;
constexpr Uint32 alpha_mask = 0xFF000000;

// Over a scratch buffer when one is given, else with pixels of its own.
Surface_ptr rectangle_surface(std::uint8_t* buffer, int width, int height)
{
  // SDL neither copies nor frees a buffer passed in: it must outlive the surface, and a second
  // surface over it overwrites the first. The result may be null, which the callers test.
  SDL_Surface* surface =
    buffer != nullptr
      ? SDL_CreateRGBSurfaceFrom(buffer, width, height, 32, 4 * width, red_mask, green_mask,
                                 blue_mask, alpha_mask)
      : SDL_CreateRGBSurface(0, width, height, 32, red_mask, green_mask, blue_mask, alpha_mask);
  return Surface_ptr(surface);
}

// A white glow: alpha 128 at the centre fading to 0 at the rim of the
// ellipse inscribed in the rectangle. The surface is one of
// rectangle_surface's, red to alpha in memory: written row by row, without
// a look-up of the format per pixel, as every room load makes such glows.
void paint_glow(SDL_Surface* surface)
{
  const double half_w = surface->w / 2.0;
  const double half_h = surface->h / 2.0;
  for (int y = 0; y < surface->h; ++y)
  {
    // The pitch counts bytes, so the row is found on a byte pointer before the cast to whole
    // pixels.
    auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(surface->pixels)
                                          + std::ptrdiff_t(y) * surface->pitch);
    const double dy = (double(y) - half_h) / half_h;
    for (int x = 0; x < surface->w; ++x)
    {
      const double dx = (double(x) - half_w) / half_w;
      const double d = dx * dx + dy * dy;
      // At d = 0 this gives 128, at d = 0.5 it gives 64. In the corners d nears 2: the test keeps
      // a negative number from being converted to unsigned, which is undefined.
      const Uint32 alpha = d > 1 ? 0 : Uint32((1 - d) * 128);
      row[x] = red_mask | green_mask | blue_mask | (alpha << 24);
    }
  }
}

} // namespace

// The alpha is dropped. Nothing checks the range: x and y must lie inside the surface, and a
// negative one would turn into a huge offset.
SDL::Rgb SDL::get_color(const Surface& surface, int x, int y)
{
  Surface_access access(surface.get());
  SDL_Color c = access.get(std::uint64_t(x), std::uint64_t(y));
  // Undoes the lock that the constructor of Surface_access may have taken.
  access.release();
  return Rgb{c.r, c.g, c.b};
}

// Returns the picture with the factor its sides were divided by, which the caller needs to draw it
// at the size asked for. The factor is 1 when full_size is set or the area fits the scratch
// buffer.
std::pair<SDL::Image, double> SDL::create_rectangle(int width, int height, int red, int green,
                                                    int blue, int alpha, bool full_size)
{
  // An empty or negative side still makes a picture of one pixel.
  width = std::max(width, 1);
  height = std::max(height, 1);
  // Widened before multiplying: 50000 by 50000 would overflow an int.
  std::int64_t area = std::int64_t(width) * height;
  std::int64_t k = 1;
  if (!full_size && area > scratch_pixels)
  {
    // Rounded up. 2000 by 1000 is 2000000 pixels, so k is 8 and the picture becomes 250 by 125.
    // Dividing both sides by k cuts the area by about k squared, well within the buffer; the floor
    // of one pixel keeps a thin side from vanishing.
    k = (area + scratch_pixels - 1) / scratch_pixels;
    width = int(std::max<std::int64_t>(width / k, 1));
    height = int(std::max<std::int64_t>(height / k, 1));
  }

  // A full-size picture may be larger than the scratch buffer, so its surface has pixels of its
  // own.
  Surface_ptr surface = rectangle_surface(full_size ? nullptr : m_buffer.get(), width, height);
  check(surface != nullptr,
        std::string("Cannot create rectangle surface (") + SDL_GetError() + ")");
  SDL_FillRect(surface.get(), nullptr,
               SDL_MapRGBA(surface->format, Uint8(red), Uint8(green), Uint8(blue), Uint8(alpha)));
  Surface_ptr glow;
  // Only a wholly transparent rectangle gets a glow as its highlight. The cast matches the one in
  // the fill, so both see the same alpha. The glow uses the second buffer because the first still
  // holds pixels not yet made into textures.
  if (Uint8(alpha) == 0)
  {
    glow = rectangle_surface(full_size ? nullptr : m_hbuffer.get(), width, height);
    if (glow != nullptr)
      paint_glow(glow.get());
  }

  // Can hold even after shrinking, for a long and narrow picture. The glow was painted over the
  // whole surface before the split, so it runs on across the tiles.
  if (exceeds_texture_limit(width, height))
  {
    std::vector<SDL_Texture*> textures = tile_textures(surface.get(), true);
    // Both lists need one entry per tile, since draw looks up textures and highlights with the
    // same index; hence the list of nulls when there is no glow.
    std::vector<SDL_Texture*> highlights = glow != nullptr
                                             ? tile_textures(glow.get(), false)
                                             : std::vector<SDL_Texture*>(textures.size(), nullptr);
    return {share(make_images(textures, highlights, width, height)), double(k)};
  }

  // The texture takes a copy of the pixels, so the scratch buffer is free for the next picture.
  SDL_Texture* texture = SDL_CreateTextureFromSurface(m_renderer, surface.get());
  check(texture != nullptr,
        std::string("Cannot create rectangle texture (") + SDL_GetError() + ")");
  SDL_Texture* highlight
    = glow != nullptr ? SDL_CreateTextureFromSurface(m_renderer, glow.get()) : nullptr;
  return {share(make_image(texture, highlight, width, height)), double(k)};
}

// With up set, the apex is in the middle of the top edge and the base along the bottom; otherwise
// it is upside down. The picture has no highlight.
SDL::Image SDL::create_triangle(int width, int height, bool up)
{
  width = std::max(width, 1);
  height = std::max(height, 1);
  Surface_ptr surface = rectangle_surface(nullptr, width, height);
  check(surface != nullptr, std::string("Cannot create triangle surface (") + SDL_GetError() + ")");
  // Each pixel as opaque as the share of it inside, sampled four by four.
  const double half = width / 2.0;
  for (int y = 0; y < surface->h; ++y)
  {
    auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(surface->pixels)
                                          + std::ptrdiff_t(y) * surface->pitch);
    for (int x = 0; x < surface->w; ++x)
    {
      int inside = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
        {
          // The samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel, on each axis.
          const double py = y + (sy + 0.5) / 4;
          const double px = x + (sx + 0.5) / 4;
          // How far down from the apex, as a share of the height.
          const double depth = (up ? py : height - py) / height;
          // The triangle's half width grows evenly with depth: at depth 0.5 in a picture 8 wide,
          // samples within 2 of the centre line count.
          inside += std::abs(px - half) <= half * depth ? 1 : 0;
        }
      // All 16 samples inside give 255, 8 give 127, none gives 0.
      row[x] = red_mask | green_mask | blue_mask | (Uint32(inside * 255 / 16) << 24);
    }
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(m_renderer, surface.get());
  check(texture != nullptr, std::string("Cannot create triangle texture (") + SDL_GetError() + ")");
  return share(make_image(texture, nullptr, width, height));
}

// A limit of 0 means that side has none. A side equal to its limit still fits in one texture.
bool SDL::exceeds_texture_limit(int width, int height)
{
  return (m_max_texture_width > 0 && width > m_max_texture_width)
         || (m_max_texture_height > 0 && height > m_max_texture_height);
}

// The position in the result is the tile index that for_each_tile passes to its visitor. When
// required is false, a failed tile stays in the list as null, so that later ones keep their index.
std::vector<SDL_Texture*> SDL::tile_textures(SDL_Surface* surface, bool required)
{
  std::vector<SDL_Texture*> textures;
  for (const Surface_ptr& tile : Splitter::split_image(surface))
  {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(m_renderer, tile.get());
    check(texture != nullptr || !required,
          std::string("Cannot create texture, ") + SDL_GetError());
    textures.push_back(texture);
  }
  return textures;
}

// Paints one layer of the given area into a new texture, which the caller owns. The painter gets
// the area in the picture's coordinates and must subtract its corner, since the texture starts at
// 0, 0.
SDL_Texture* SDL::paint_layer(const SDL_Rect& area, const Painter& paint, bool highlights)
{
  SDL_Texture* target = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, area.w, area.h);
  // Drawing the parts without a target would put them into the frame.
  check(target != nullptr, std::string("Cannot create composed texture (") + SDL_GetError() + ")");
  // The target must be set before the clear, which acts on the current one. A new target texture
  // has undefined contents, so without the clear the unpainted parts would show garbage.
  SDL_SetRenderTarget(m_renderer, target);
  SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
  SDL_RenderClear(m_renderer);
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
  SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
  paint(area, highlights);
  // Drawing goes back to the default target, not to one that was set before the call.
  SDL_SetRenderTarget(m_renderer, nullptr);
  return target;
}

// Runs the painter once per layer, and for a tiled picture once per layer of each tile, so it must
// give the same result when repeated.
SDL::Image_base SDL::painted(int width, int height, const Painter& paint)
{
  if (!exceeds_texture_limit(width, height))
  {
    const SDL_Rect all{0, 0, width, height};
    // The two calls may run in either order; each sets up and leaves its own target.
    return make_image(paint_layer(all, paint, false), paint_layer(all, paint, true), width, height);
  }
  std::vector<SDL_Texture*> textures;
  std::vector<SDL_Texture*> highlights;
  for (const Splitter::Tile& tile : Splitter::tiles(width, height))
  {
    textures.push_back(paint_layer(tile.rect, paint, false));
    highlights.push_back(paint_layer(tile.rect, paint, true));
  }
  return make_images(textures, highlights, width, height);
}

// Copies the source portion of a part to place, given in the picture's coordinates, on the layer
// for area. It talks to the renderer directly: draw may hand itself to hold() instead of painting
// into the target now set.
void SDL::paint_part(const Image& part, const SDL_Rect& source, const SDL_Rect& place, const SDL_Rect& area,
                     bool highlights)
{
  // Parts that only touch the area are skipped too: with an area from 100 to 200, a place starting
  // at 200 gives 100 >= 100.
  if (place.x - area.x >= area.w || place.x + place.w <= area.x || place.y - area.y >= area.h
      || place.y + place.h <= area.y)
    return;
  const std::vector<SDL_Texture*>& layer = highlights ? part->highlights : part->textures;
  // Tiled parts are laid out tile by tile, as they are drawn.
  for_each_tile(*part, source, place.x - area.x, place.y - area.y, place.w, place.h,
                [&](std::size_t k, const SDL_Rect& from, const SDL_FRect& destination) {
                  // A tile without a highlight adds nothing to the highlight layer.
                  if (layer[k] == nullptr)
                    return;
                  // The part's textures are shared: whatever opacity a
                  // holder last drew them with does not belong here.
                  SDL_SetTextureBlendMode(layer[k], SDL_BLENDMODE_BLEND);
                  SDL_SetTextureAlphaMod(layer[k], 255);
                  SDL_RenderCopyF(m_renderer, layer[k], &from, &destination);
                });
}

SDL::Image SDL::compose(const std::vector<Image>& images)
{
  return share(composition(images));
}

// Both the pieces and the composition come from functions, so neither is made unless cached_text
// calls for it.
SDL::Image SDL::composed(const std::string& key, const std::function<std::vector<Image>()>& pieces)
{
  return cached_text(composed_key_mark + key, [&] { return composition(pieces()); });
}

// Sets the parts side by side, as wide as their sum and as high as the tallest. At least one part
// of some size is needed: SDL makes no texture of 0 by 0, and the check in paint_layer would fail.
SDL::Image_base SDL::composition(const std::vector<Image>& images)
{
  int width = 0;
  int height = 0;
  for (const Image& part : images)
  {
    width += part->width;
    height = std::max(height, part->height);
  }
  return painted(width, height, [&](const SDL_Rect& area, bool highlights) {
    // Starts afresh on each run, as painted calls this once per layer and tile.
    int x = 0;
    for (const Image& part : images)
    {
      // Centred vertically: a part 25 high in a picture 40 high starts at 7.
      paint_part(part, SDL_Rect{0, 0, part->width, part->height},
                 SDL_Rect{x, (height - part->height) / 2, part->width, part->height}, area, highlights);
      x += part->width;
    }
  });
}

SDL::Image SDL::compose_box(const Image& left, const Image& right, int middle, int height, int red, int green,
                            int blue)
{
  const int width = left->width + middle + right->width;
  return share(painted(width, height, [&](const SDL_Rect& area, bool highlights) {
    // The highlight layer stays as paint_layer cleared it, wholly transparent.
    if (highlights)
      return;
    SDL_SetRenderDrawColor(m_renderer, Uint8(red), Uint8(green), Uint8(blue), 255);
    // Takes the picture's coordinates, and skips empty or negative sizes, such as a side with no
    // gap to fill.
    auto fill = [&](int x, int y, int w, int h) {
      const SDL_Rect rectangle{x - area.x, y - area.y, w, h};
      if (w > 0 && h > 0)
        SDL_RenderFillRect(m_renderer, &rectangle);
    };
    fill(left->width, 0, middle, height);
    // Each cap's upper half at the top corner, its lower half at the
    // bottom one, the side between filled as the cap is across its middle.
    int x = 0;
    for (const Image& cap : {left, right})
    {
      // A cap 20 high in a box of 50 gives 10 rows above, 10 below and 30 filled between. A cap of
      // 60 gives 25 and 25: its middle 10 rows are left out and nothing is filled.
      const int upper = std::min(cap->height / 2, height / 2);
      const int lower = std::min(cap->height - cap->height / 2, height - upper);
      paint_part(cap, SDL_Rect{0, 0, cap->width, upper}, SDL_Rect{x, 0, cap->width, upper}, area, false);
      paint_part(cap, SDL_Rect{0, cap->height - lower, cap->width, lower},
                 SDL_Rect{x, height - lower, cap->width, lower}, area, false);
      fill(x, upper, cap->width, height - upper - lower);
      x += cap->width + middle;
    }
  }));
}

// Thickens the line with a parallel stroke one unit to either side of the centre one.
void SDL::draw_line(int x1, int y1, int x2, int y2, int red, int green, int blue, int alpha)
{
  if (holding())
  {
    // The arguments are copied, since the held call runs after this one has returned.
    hold([=, this] { draw_line(x1, y1, x2, y2, red, green, blue, alpha); });
    return;
  }
  SDL_SetRenderDrawColor(m_renderer, Uint8(red), Uint8(green), Uint8(blue), Uint8(alpha));
  SDL_RenderDrawLine(m_renderer, x1, y1, x2, y2);
  // A line of no length has no side: its centre stroke is all there is.
  if (x1 == x2 && y1 == y2)
    return;
  Vector n = Vector(x2 - x1, y2 - y1).perpendicular();
  // Brings the offset to length one whatever the line's length; the return above keeps a zero
  // vector from getting here.
  n.normalize();
  for (double side : {1.0, -1.0})
    SDL_RenderDrawLineF(m_renderer, float(x1 + side * n.x()), float(y1 + side * n.y()),
                        float(x2 + side * n.x()), float(y2 + side * n.y()));
}

void SDL::draw_square(int x, int y, int size, int red, int green, int blue)
{
  if (holding())
  {
    hold([=, this] { draw_square(x, y, size, red, green, blue); });
    return;
  }
  SDL_SetRenderDrawColor(m_renderer, Uint8(red), Uint8(green), Uint8(blue), 255);
  // Centred on x, y with halves rounded down: size 5 at x = 10 covers 8 to 12, size 4 covers 8 to
  // 11.
  SDL_Rect square{x - size / 2, y - size / 2, size, size};
  SDL_RenderFillRect(m_renderer, &square);
}

void SDL::draw_rectangle(int x, int y, int width, int height, int red, int green, int blue,
                         int alpha, bool filled)
{
  if (holding())
  {
    hold([=, this] { draw_rectangle(x, y, width, height, red, green, blue, alpha, filled); });
    return;
  }
  SDL_SetRenderDrawColor(m_renderer, Uint8(red), Uint8(green), Uint8(blue), Uint8(alpha));
  int left = x - width / 2;
  int top = y - height / 2;
  if (filled)
  {
    SDL_Rect rectangle{left, top, width, height};
    SDL_RenderFillRect(m_renderer, &rectangle);
    return;
  }
  // The outline includes both end pixels: width 10 at x = 50 runs from 45 to 55, while the filled
  // form covers 45 to 54.
  int right = x + width / 2;
  int bottom = y + height / 2;
  SDL_RenderDrawLine(m_renderer, left, top, right, top);
  SDL_RenderDrawLine(m_renderer, right, top, right, bottom);
  SDL_RenderDrawLine(m_renderer, right, bottom, left, bottom);
  SDL_RenderDrawLine(m_renderer, left, bottom, left, top);
}

int SDL::circle_segments(float radius)
{
  // About one segment per 10 pixels of circumference, and at least 8: radius 50 gives 31, radius 5
  // would give 3 and gets 8.
  return std::max(int(radius * 2 * std::numbers::pi / 10), 8);
}

void SDL::draw_circle(int x, int y, float radius, int red, int green, int blue, int alpha)
{
  if (holding())
  {
    hold([=, this] { draw_circle(x, y, radius, red, green, blue, alpha); });
    return;
  }
  SDL_SetRenderDrawColor(m_renderer, Uint8(red), Uint8(green), Uint8(blue), Uint8(alpha));
  int n = circle_segments(radius);
  auto point = [&](int i) {
    // The index is made a double first, as an integer division would give 0 for each i below n. At
    // i = n the angle is a full turn, which closes the circle.
    double theta = double(i) / n * 2 * std::numbers::pi;
    return SDL_FPoint{float(x + radius * std::cos(theta)), float(y + radius * std::sin(theta))};
  };
  for (int i = 1; i <= n; ++i)
  {
    SDL_FPoint a = point(i - 1);
    SDL_FPoint b = point(i);
    SDL_RenderDrawLineF(m_renderer, a.x, a.y, b.x, b.y);
  }
}

} // namespace Tavlin::Third_party
