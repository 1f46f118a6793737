#include <Tavlin/Third_party/SDL_file.hpp>
#include <Tavlin/Utils/check.hpp>

#include <climits>
#include <filesystem>
#include <system_error>

namespace Tavlin::Third_party::SDL_file
{

namespace
{

Asset sized(SDL_RWops* stream)
{
  return Asset{stream, stream == nullptr ? 0 : SDL_RWsize(stream)};
}

// Copies and releases a path that SDL allocated.
std::string take_path(char* path, const char* what)
{
  check(path != nullptr, std::string("Can't find ") + what + ", " + SDL_GetError());
  std::string text = path;
  SDL_free(path);
  return text;
}

} // namespace

Asset open(const std::string& path, bool write)
{
  // A folder opens for reading on Linux, claiming a size of 2^63 - 1 bytes
  // and reading none: it is no file to read.
  std::error_code ignored;
  if (!write && std::filesystem::is_directory(path, ignored))
    return Asset{};
  SDL_RWops* stream = SDL_RWFromFile(path.c_str(), write ? "w" : "r");
  if (write)
    check(stream != nullptr, "Can't open " + path + ", " + SDL_GetError());
  const Asset asset = sized(stream);
  // Readers size their buffers by the file: a stream that cannot tell its
  // size (a pipe, a terminal) is no file to read either.
  if (!write && asset && asset.size < 0)
  {
    SDL_RWclose(asset.stream);
    return Asset{};
  }
  return asset;
}

Asset open(const void* data, std::uint64_t size)
{
  // SDL measures memory streams in int.
  if (size > INT_MAX)
    return Asset{};
  return sized(SDL_RWFromConstMem(data, static_cast<int>(size)));
}

// A stream that never opened reads, writes and seeks nothing.

std::uint64_t read(Asset asset, void* destination, std::uint64_t count)
{
  if (!asset)
    return 0;
  return SDL_RWread(asset.stream, destination, 1, count);
}

std::uint64_t write(Asset asset, const char* text)
{
  if (!asset)
    return 0;
  return SDL_RWwrite(asset.stream, text, 1, SDL_strlen(text));
}

std::int64_t tell(Asset asset)
{
  if (!asset)
    return -1;
  return SDL_RWtell(asset.stream);
}

std::int64_t seek(Asset asset, std::uint64_t position)
{
  if (!asset)
    return -1;
  return SDL_RWseek(asset.stream, static_cast<Sint64>(position), RW_SEEK_SET);
}

bool try_close(Asset asset)
{
  return SDL_RWclose(asset.stream) == 0;
}

void close(Asset asset)
{
  check(try_close(asset), std::string("Can't close file, ") + SDL_GetError());
}

std::string base_path()
{
  return take_path(SDL_GetBasePath(), "the executable's folder");
}

std::string pref_path()
{
  return take_path(SDL_GetPrefPath("brennix", "hollowbrick-quandry"), "the per-user folder");
}

} // namespace Tavlin::Third_party::SDL_file
