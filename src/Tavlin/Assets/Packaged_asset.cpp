#include <Tavlin/Assets/Packaged_asset.hpp>
#include <Tavlin/Utils/check.hpp>

#include <filesystem>
#include <system_error>
#include <utility>

namespace Tavlin
{

namespace SDL_file = Third_party::SDL_file;

namespace
{

std::string temporary_name(const std::string& path)
{
  return path + ".tmp";
}

} // namespace

Packaged_asset::Packaged_asset(const std::string& path, bool write)
  : m_asset(SDL_file::open(write ? temporary_name(path) : path, write))
  , m_target(write ? path : std::string())
{
}

Packaged_asset::Packaged_asset(Bytes bytes, std::uint64_t size)
  : m_asset(SDL_file::open(bytes.get(), size))
  , m_bytes(std::move(bytes))
{
}

Packaged_asset::Packaged_asset(const void* data, std::uint64_t size)
  : m_asset(SDL_file::open(data, size))
{
}

Packaged_asset::Packaged_asset(Packaged_asset&& other) noexcept
  : m_asset(std::exchange(other.m_asset, {}))
  , m_bytes(std::move(other.m_bytes))
  , m_target(std::move(other.m_target))
{
}

Packaged_asset& Packaged_asset::operator=(Packaged_asset&& other) noexcept
{
  if (this != &other)
  {
    close();
    m_asset = std::exchange(other.m_asset, {});
    m_bytes = std::move(other.m_bytes);
    m_target = std::move(other.m_target);
  }
  return *this;
}

Packaged_asset::~Packaged_asset()
{
  close();
}

void Packaged_asset::close()
{
  if (!m_asset)
  {
    m_bytes.reset();
    return;
  }
  if (m_target.empty())
  {
    SDL_file::close(std::exchange(m_asset, {}));
    m_bytes.reset();
    return;
  }
  // Closing flushes the last writes: only a clean close may replace the file.
  const std::string temporary = temporary_name(m_target);
  const bool closed = SDL_file::try_close(std::exchange(m_asset, {}));
  const std::string error = SDL_GetError();
  std::error_code failure;
  if (closed)
    std::filesystem::rename(temporary, m_target, failure);
  if (!closed || failure)
    std::filesystem::remove(temporary, failure);
  const std::string target = std::exchange(m_target, {});
  check(closed, "Can't close file, " + error);
  check(!failure, "Can't replace " + target + ", " + failure.message());
}

void Packaged_asset::discard()
{
  // SDL cannot close a stream that never opened; a stream read from memory
  // has no temporary file to drop.
  if (m_asset)
    SDL_file::try_close(std::exchange(m_asset, {}));
  if (m_target.empty())
    return;
  std::error_code ignored;
  std::filesystem::remove(temporary_name(std::exchange(m_target, {})), ignored);
}

Packaged_asset::Bytes Packaged_asset::release()
{
  m_asset = {};
  return std::move(m_bytes);
}

std::uint64_t Packaged_asset::read(void* destination, std::uint64_t count)
{
  return SDL_file::read(m_asset, destination, count);
}

std::uint64_t Packaged_asset::binary_read(std::span<std::uint8_t> destination)
{
  std::uint64_t done = 0;
  while (done < destination.size())
  {
    const std::uint64_t got = read(destination.data() + done, destination.size() - done);
    if (got == 0)
      break;
    done += got;
  }
  return done;
}

std::uint64_t Packaged_asset::write(const std::string& text)
{
  const std::uint64_t length = SDL_strlen(text.c_str());
  const std::uint64_t written = SDL_file::write(m_asset, text.c_str());
  if (written != length)
  {
    const std::string error = SDL_GetError();
    const std::string target = m_target.empty() ? "a stream not open for writing" : m_target;
    discard();
    check(false, "Can't write " + target + ", " + error);
  }
  return written;
}

std::int64_t Packaged_asset::tell()
{
  return SDL_file::tell(m_asset);
}

std::int64_t Packaged_asset::seek(std::uint64_t position)
{
  return SDL_file::seek(m_asset, position);
}

} // namespace Tavlin
