/*
 * Supplies the video tests with packaged pictures and fonts to load, and with the renderer's
 * pixels to check. Both read_window and read_texture end in read_target, which copies whatever the
 * render target is at that moment; they first arrange the renderer's state for it, then put the
 * logical size or the target back. A failed pixel read or PNG write is recorded as a test failure,
 * and the function still returns.
 */
#include "Third_party/SDL_fixture.hpp"

#include "support/pictures.hpp"

#include <png.h>

#include <fstream>
#include <iterator>

namespace Tavlin::Third_party::Test
{

void Pixels::save_png(const std::string& name) const
{
  // At libpng's fast setting: the pictures are for a person to look at, and
  // the whole games' tests write hundreds of them, which compressed at the
  // usual level took a tenth of those tests' time.
  const std::string path = Tavlin::Test::picture_file(name).string();
  // libpng's simplified interface needs the struct zeroed and its version set before the write.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGBA;
  image.flags = PNG_IMAGE_FLAG_FAST;
  EXPECT_NE(png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 4 * width, nullptr), 0)
    << path << ": " << image.message;
  png_image_free(&image);
}

namespace
{

std::string font_file(const std::string& name)
{
  // A font that cannot be opened gives an empty string here, with no error.
  std::ifstream file("/usr/share/fonts/truetype/dejavu/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

} // namespace

const Tavlin::Test::Packages& video_packages()
{
  // Built on the first call and shared by reference from then on.
  static const Tavlin::Test::Packages packages = [] {
    Tavlin::Test::Package_bytes general;
    general.image("images/objects/key.png", 300, 200)
      .image("images/objects/square.png", 512, 512)
      .image("images/characters/hero.png", 256, 128)
      .image("images/interface/icon.png", 600, 300)
      .image("images/rooms/hall_map.png", 700, 600)
      .image("images/rooms/hall.png", 1920, 1080)
      .plain("fonts/sans.ttf", font_file("DejaVuSans.ttf"))
      .compressed("fonts/serif.ttf.lz4", font_file("DejaVuSerif.ttf"))
      .plain("data/notes.txt", "not a font");
    return Tavlin::Test::packages_with_general(general.end());
  }();
  return packages;
}

Pixels read_target(int width, int height)
{
  // Zeroed first, so a failed read gives transparent black.
  Pixels pixels{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
  EXPECT_EQ(SDL_RenderReadPixels(Access::renderer(), nullptr, SDL_PIXELFORMAT_RGBA32,
                                 pixels.bytes.data(), 4 * width),
            0)
    << SDL_GetError();
  return pixels;
}

Pixels read_window()
{
  // A held frame is only notes until this call; reading earlier would miss its drawing.
  Access::draw_held_frame();
  SDL_Renderer* renderer = Access::renderer();
  int logical_w = 0;
  int logical_h = 0;
  SDL_RenderGetLogicalSize(renderer, &logical_w, &logical_h);
  SDL_RenderSetLogicalSize(renderer, 0, 0);
  SDL_RenderSetViewport(renderer, nullptr);
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(Access::window(), &w, &h);
  Pixels pixels = read_target(w, h);
  SDL_RenderSetLogicalSize(renderer, logical_w, logical_h);
  return pixels;
}

Pixels read_texture(SDL_Texture* texture)
{
  SDL_Renderer* renderer = Access::renderer();
  int w = 0;
  int h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  // SDL reads back the render target, not a plain texture, so the texture is copied into a target
  // of its own size.
  SDL_Texture* target =
    SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  SDL_SetRenderTarget(renderer, target);
  SDL_BlendMode mode;
  SDL_GetTextureBlendMode(texture, &mode);
  // Without blending the copy replaces every pixel, alpha included, so the new target needs no
  // clearing.
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureAlphaMod(texture, 255);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_SetTextureBlendMode(texture, mode);
  Pixels pixels = read_target(w, h);
  SDL_SetRenderTarget(renderer, previous);
  SDL_DestroyTexture(target);
  return pixels;
}

} // namespace Tavlin::Third_party::Test
