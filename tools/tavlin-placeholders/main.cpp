// Writes flat-colour PNG pictures listed in a manifest, so that a game tree
// can name every picture it needs before its artwork exists. One line per
// picture: the member path, width, height and colour as RRGGBBAA; blank
// lines and lines starting with "#" are skipped. A picture already in the
// folder is kept.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace
{
void write_picture(const std::filesystem::path& file, int width, int height, std::uint32_t rgba)
{
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
    SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
  if (!surface)
    throw std::runtime_error("cannot make a surface for " + file.string() + ": " + SDL_GetError());
  SDL_FillRect(surface.get(), nullptr,
               SDL_MapRGBA(surface->format, Uint8(rgba >> 24), Uint8(rgba >> 16), Uint8(rgba >> 8),
                           Uint8(rgba)));
  std::filesystem::create_directories(file.parent_path());
  if (IMG_SavePNG(surface.get(), file.string().c_str()) != 0)
    throw std::runtime_error("cannot write " + file.string() + ": " + SDL_GetError());
}

void write_pictures(const std::filesystem::path& manifest, const std::filesystem::path& folder)
{
  std::ifstream in(manifest);
  if (!in)
    throw std::runtime_error("cannot read " + manifest.string());
  std::string line;
  for (int number = 1; std::getline(in, line); ++number)
  {
    std::istringstream fields(line);
    std::string member, colour;
    int width = 0, height = 0;
    if (!(fields >> member) || member.front() == '#')
      continue;
    if (!(fields >> width >> height >> colour) || width < 1 || height < 1 || colour.size() != 8)
      throw std::runtime_error(manifest.string() + ":" + std::to_string(number)
                               + ": expected: member width height RRGGBBAA");
    const std::filesystem::path file = folder / member;
    if (!std::filesystem::exists(file))
      write_picture(file, width, height, std::uint32_t(std::stoul(colour, nullptr, 16)));
  }
}
} // namespace

int main(int argc, char** argv)
{
  if (argc != 3)
  {
    std::fprintf(stderr, "usage: tavlin-placeholders MANIFEST FOLDER\n");
    return 2;
  }
  try
  {
    write_pictures(argv[1], argv[2]);
  }
  catch (const std::exception& error)
  {
    std::fprintf(stderr, "tavlin-placeholders: %s\n", error.what());
    return 1;
  }
  return 0;
}
