#pragma once

#include "Third_party/SDL_fixture.hpp"

#include <Packer.hpp>
#include <Tavlin/Assets/Packaged_asset_manager.hpp>

#include <SDL.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace Tavlin::Test
{

inline std::vector<std::uint8_t> file_bytes(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// An RGBA picture whose pixels are opaque where opaque(x, y) says so and
// fully transparent elsewhere; the packer makes the collision mask of an
// object's picture from that.
template <typename Opaque>
void add_picture(Pack::Package_set& packages, const std::string& name, int width, int height,
                 Opaque opaque)
{
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
    SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
    {
      auto* pixel = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
      pixel[0] = 200;
      pixel[1] = 100;
      pixel[2] = 50;
      pixel[3] = opaque(x, y) ? 255 : 0;
    }
  packages.add_image(name, surface.get());
}

// The packages of the scene tests, with an open window to make textures:
// - images/objects/lamp.png, 4 x 2: a two-cell sheet whose left cell is
//   opaque at its top-left pixel only and whose right cell is transparent there;
// - images/backgrounds/hall.png, 300 x 200, opaque;
// - fonts/DejaVuSans.ttf; sounds/beep.wav; sounds/musics/{left,right}.ogg.
class Scene_packages : public Third_party::Test::Video
{
protected:
  void SetUp() override
  {
    Pack::Package_set packages;
    add_picture(packages, "images/objects/lamp.png", 4, 2,
                [](int x, int y) { return y == 0 && x % 2 == 0 ? x == 0 : true; });
    add_picture(packages, "images/backgrounds/hall.png", 300, 200, [](int, int) { return true; });
    packages.add_file("fonts/DejaVuSans.ttf",
                      file_bytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    const std::string sounds = TAVLIN_TEST_SOUNDS;
    packages.add_file("sounds/beep.wav", file_bytes(sounds + "/beep.wav"));
    for (const char* track : {"left.ogg", "right.ogg"})
      packages.add_file(std::string("sounds/musics/") + track, file_bytes(sounds + "/" + track));
    Packaged_asset_manager::served().adopt("scene-fixture/", packages.finish());
    Video::SetUp();
  }
};

} // namespace Tavlin::Test
