// Images of the video wrapper: package images as tiled textures with
// highlights and masks, the image cache, drawing and pixel access.
#include <Tavlin/Third_party/SDL.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Utils/splitter.hpp>
#include <Tavlin/Utils/check.hpp>

#include <cmath>
#include <cstring>

namespace Tavlin::Third_party
{

namespace
{

// A surface over a scratch buffer holding a tile of a package image.
Surface_ptr tile_surface(const std::string& name, std::uint8_t* buffer, const Splitter::Tile& tile,
                         Uint32 format, bool highlight)
{
  // Rows are packed in the package: the pitch is the row's bytes.
  const SDL_Rect& r = tile.rect;
  int pitch = r.w * SDL_BYTESPERPIXEL(format);
  Surface_ptr surface(SDL_CreateRGBSurfaceWithFormatFrom(buffer, r.w, r.h, 32, pitch, format));
  check(surface != nullptr, "Cannot create texture from " + name + " (" + SDL_GetError() + ")");
  // A surface over the caller's pixels never needs locking.
  Packaged_asset_manager::served().open(name, surface.get(), tile.x, tile.y, highlight);
  return surface;
}

} // namespace

void SDL::Image_deleter::operator()(Image_base* image) const
{
  // Textures of a renderer that is gone were destroyed with it.
  if (m_renderer != nullptr && image->renderer_serial == m_renderer_serial)
  {
    for (SDL_Texture* texture : image->textures)
      if (texture != nullptr)
        SDL_DestroyTexture(texture);
    for (SDL_Texture* texture : image->highlights)
      if (texture != nullptr)
        SDL_DestroyTexture(texture);
  }
  delete image;
}

SDL::Image SDL::share(Image_base&& image)
{
  return Image(new Image_base(std::move(image)), m_images.deleter);
}

SDL::Image SDL::cached_image(const std::string& key, const std::function<Image_base()>& maker)
{
  auto found = m_images.map.find(key);
  if (found != m_images.map.end())
    return found->second;
  Image image = share(maker());
  m_images.map[key] = image;
  return image;
}

SDL::Image SDL::load_image(const std::string& name, bool with_mask, bool highlight)
{
  Image image = cached_image(name, [&] { return load_tiles(name); });
  // The mask and the highlight come with the first request that needs
  // them, also when the picture was first loaded without: every holder
  // shares the one image.
  if (with_mask && image->mask.empty())
    image->mask = load_mask(name, image->width, image->height);
  if (highlight && !image->highlight_loaded)
    load_highlights(*image, name);
  return image;
}

SDL::Image_base SDL::load_tiles(const std::string& name)
{
  auto [w, h, format] = Packaged_asset_manager::served().image_info(name);
  std::vector<SDL_Texture*> textures;
  for (const Splitter::Tile& tile : Splitter::tiles(w, h))
  {
    // The pixels stay only in the texture: the buffer serves the next tile.
    Surface_ptr surface = tile_surface(name, m_buffer.get(), tile, format, false);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(m_renderer, surface.get());
    check(texture != nullptr, "Cannot create texture from " + name + " (" + SDL_GetError() + ")");
    textures.push_back(texture);
  }
  return make_images(textures, std::vector<SDL_Texture*>(textures.size(), nullptr), w, h);
}

void SDL::load_highlights(Image_base& image, const std::string& name)
{
  auto [w, h, format] = Packaged_asset_manager::served().image_info(name);
  const std::vector<Splitter::Tile> tiles = Splitter::tiles(w, h);
  for (std::size_t k = 0; k < tiles.size(); ++k)
  {
    Surface_ptr surface = tile_surface(name, m_hbuffer.get(), tiles[k], format, true);
    // A highlight that cannot be made leaves the tile without one.
    image.highlights[k] = SDL_CreateTextureFromSurface(m_renderer, surface.get());
  }
  image.highlight_loaded = true;
}

Bitmap_2 SDL::load_mask(const std::string& name, int width, int height)
{
  Bitmap_2 mask(std::uint64_t(width), std::uint64_t(height), false);
  // Without a stored mask the whole box of the image counts for hits,
  // rather than ending the game or making the image unclickable.
  if (!Packaged_asset_manager::served().read(name + ".mask", {mask.data(), mask.size()}))
    mask = Bitmap_2(std::uint64_t(width), std::uint64_t(height), true);
  return mask;
}

SDL::Image_base SDL::make_image(SDL_Texture* texture, SDL_Texture* highlight, int width,
                                int height)
{
  return make_images({texture}, {highlight}, width, height);
}

SDL::Image_base SDL::make_images(const std::vector<SDL_Texture*>& textures,
                                 const std::vector<SDL_Texture*>& highlights, int width,
                                 int height)
{
  Image_base image;
  image.textures = textures;
  image.highlights = highlights;
  image.width = width;
  image.height = height;
  image.renderer_serial = m_renderer_serial;
  return image;
}

int SDL::width(const Image& image)
{
  return image->width;
}

int SDL::height(const Image& image)
{
  return image->height;
}

namespace
{

// Neighbouring tiles share an edge. Renderers that round a copy's position
// and size apart (SDL's software renderer) would leave a gap of one window
// pixel there when the view is scaled: the edges are put on whole window
// pixels, a quarter pixel in, so that any rounding keeps them shared.
SDL_FRect snapped(SDL_Renderer* renderer, double left, double top, double right, double bottom)
{
  float sx = 1;
  float sy = 1;
  SDL_RenderGetScale(renderer, &sx, &sy);
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer, &viewport);
  auto pixel = [](double logical, int offset, float scale) {
    return std::round((logical + offset) * scale);
  };
  double l = pixel(left, viewport.x, sx);
  double r = pixel(right, viewport.x, sx);
  double t = pixel(top, viewport.y, sy);
  double b = pixel(bottom, viewport.y, sy);
  return SDL_FRect{float((l + 0.25) / sx - viewport.x), float((t + 0.25) / sy - viewport.y),
                   float((r - l + 0.1) / sx), float((b - t + 0.1) / sy)};
}

} // namespace

void SDL::for_each_tile(const Image_base& image, const SDL_Rect& source, double dx, double dy,
                        double dw, double dh, const Tile_visitor& visit)
{
  if (image.textures.size() == 1)
  {
    visit(0, source, SDL_FRect{float(dx), float(dy), float(dw), float(dh)});
    return;
  }

  // Callers keep the proportions of the source: one factor for both axes.
  double f = dh / source.h;
  int nx = Splitter::nb_sub(image.width);
  int ny = Splitter::nb_sub(image.height);
  std::size_t k = 0;
  for (int x = 0; x < nx; ++x)
    for (int y = 0; y < ny; ++y, ++k)
    {
      SDL_Rect t = Splitter::rect(image.width, image.height, x, y);
      SDL_Rect i;
      if (!SDL_IntersectRect(&source, &t, &i))
        continue;
      double left = (i.x - source.x) * f + dx;
      double top = (i.y - source.y) * f + dy;
      visit(k, SDL_Rect{i.x - t.x, i.y - t.y, i.w, i.h},
            snapped(m_renderer, left, top, left + i.w * f, top + i.h * f));
    }
}

void SDL::draw(const Image& image, std::uint8_t alpha, std::uint8_t highlight_alpha, int sx,
               int sy, int sw, int sh, double dx, double dy, double dw, double dh)
{
  if (holding())
  {
    hold([=] { draw(image, alpha, highlight_alpha, sx, sy, sw, sh, dx, dy, dw, dh); });
    return;
  }
  // The opacities go by value: a visitor this small is held without an
  // allocation on every draw.
  for_each_tile(*image, SDL_Rect{sx, sy, sw, sh}, dx, dy, dw, dh,
                [&image, alpha, highlight_alpha](std::size_t k, const SDL_Rect& source,
                                                 const SDL_FRect& destination) {
                  // Every holder of a shared picture has its own opacity:
                  // set it before each copy.
                  SDL_SetTextureAlphaMod(image->textures[k], alpha);
                  SDL_RenderCopyF(m_renderer, image->textures[k], &source, &destination);
                  // The highlight goes over its tile, never instead of it.
                  SDL_Texture* highlight = image->highlights[k];
                  if (highlight != nullptr && highlight_alpha != 0)
                  {
                    SDL_SetTextureAlphaMod(highlight, highlight_alpha);
                    SDL_RenderCopyF(m_renderer, highlight, &source, &destination);
                  }
                });
}

SDL::Surface_access::Surface_access(SDL_Surface* surface)
  : m_surface(surface)
  , m_bytes_per_pixel(surface->format->BytesPerPixel)
{
  if (SDL_MUSTLOCK(m_surface))
    SDL_LockSurface(m_surface);
}

std::uint64_t SDL::Surface_access::width() const
{
  return std::uint64_t(m_surface->w);
}

std::uint64_t SDL::Surface_access::height() const
{
  return std::uint64_t(m_surface->h);
}

std::uint8_t* SDL::Surface_access::pixel(std::uint64_t x, std::uint64_t y) const
{
  return static_cast<std::uint8_t*>(m_surface->pixels) + y * std::uint64_t(m_surface->pitch) +
         x * std::uint64_t(m_bytes_per_pixel);
}

std::uint32_t SDL::Surface_access::value(std::uint64_t x, std::uint64_t y) const
{
  const std::uint8_t* p = pixel(x, y);
  switch (m_bytes_per_pixel)
  {
  case 1:
    return *p;
  case 2:
  {
    std::uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  case 3:
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
  default:
  {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  }
}

SDL_Color SDL::Surface_access::get(std::uint64_t x, std::uint64_t y) const
{
  SDL_Color color;
  SDL_GetRGBA(value(x, y), m_surface->format, &color.r, &color.g, &color.b, &color.a);
  return color;
}

void SDL::Surface_access::set(std::uint64_t x, std::uint64_t y, SDL_Color color)
{
  std::uint32_t v = SDL_MapRGBA(m_surface->format, color.r, color.g, color.b, color.a);
  std::uint8_t* p = pixel(x, y);
  switch (m_bytes_per_pixel)
  {
  case 1:
    *p = std::uint8_t(v);
    break;
  case 2:
  {
    std::uint16_t low = std::uint16_t(v);
    std::memcpy(p, &low, sizeof low);
    break;
  }
  case 3:
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    break;
  default:
    std::memcpy(p, &v, sizeof v);
  }
}

void SDL::Surface_access::release()
{
  if (SDL_MUSTLOCK(m_surface))
    SDL_UnlockSurface(m_surface);
}

} // namespace Tavlin::Third_party
