#include <Tavlin/Third_party/SDL_file.hpp>
#include <Tavlin/Utils/check.hpp>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Tavlin::Third_party::SDL_file
{

namespace
{

// A fuzzing build writes thousands of files a second into a folder that
// nobody keeps: its files need not reach the disk, only be whole to read
// back, which the flush does.
#ifdef TAVLIN_FUZZING
constexpr bool to_disk = false;
#else
constexpr bool to_disk = true;
#endif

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

bool sync(Asset asset)
{
  // SDL_SetError always returns -1: the reason is kept and false returned.
  const auto failed = [](const char* reason) { return SDL_SetError("%s", reason) == 0; };
  if (!asset)
    return failed("No stream to sync");
#ifdef _WIN32
  if (asset.stream->type == SDL_RWOPS_WINFILE)
    return FlushFileBuffers(asset.stream->hidden.windowsio.h) != 0 || failed("FlushFileBuffers failed");
#else
  if (asset.stream->type == SDL_RWOPS_STDFILE)
  {
    FILE* file = asset.stream->hidden.stdio.fp;
    return (std::fflush(file) == 0 && (!to_disk || fsync(fileno(file)) == 0)) || failed(std::strerror(errno));
  }
#endif
  return failed("The stream is no file");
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

namespace
{
// Until a game names its folder (tools and tests that run no game), the
// engine's own name.
const std::string engine_folder = "hollowbrick-quandry";
std::string game_folder = engine_folder;
} // namespace

void use_game_folder(const std::string& game_id)
{
  game_folder = game_id.empty() ? engine_folder : game_id;
}

std::string pref_path()
{
  return take_path(SDL_GetPrefPath("brennix", game_folder.c_str()), "the per-user folder");
}

Fresh_per_user_folder::Fresh_per_user_folder()
{
  if (const char* previous = std::getenv("XDG_DATA_HOME"))
    m_previous = previous;
  m_path = (std::filesystem::temp_directory_path() / "tavlin-XXXXXX").string();
  check(mkdtemp(m_path.data()) != nullptr, "Cannot make a fresh per-user folder in "
                                               + std::filesystem::temp_directory_path().string());
  setenv("XDG_DATA_HOME", m_path.c_str(), 1);
}

Fresh_per_user_folder::~Fresh_per_user_folder()
{
  if (m_previous)
    setenv("XDG_DATA_HOME", m_previous->c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

} // namespace Tavlin::Third_party::SDL_file
