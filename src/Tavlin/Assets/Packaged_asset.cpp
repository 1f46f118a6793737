#include <Tavlin/Assets/Packaged_asset.hpp>
#include <Tavlin/Utils/check.hpp>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

namespace Tavlin
{

namespace SDL_file = Third_party::SDL_file;

std::string Packaged_asset::temporary_name(const std::string& path)
{
  return path + ".tmp";
}

Packaged_asset::Packaged_asset(const std::string& path, bool write, bool follow_link)
  : m_target(write ? path : std::string())
{
  std::string refused;
  // The temporary name is the engine's own: whatever a cut write or anyone
  // else left there makes way.
  File_failure::Cause cause = File_failure::Cause::system;
  if (!write || SDL_file::free_name(temporary_name(path), &cause))
    m_asset = SDL_file::open(write ? temporary_name(path) : path, write, follow_link, refused);
  if (write && !m_asset)
  {
    const int error = errno;
    fail("Can't open " + temporary_name(path) + ", " + SDL_GetError(), error);
    m_failure.cause = cause;
  }
  else if (!refused.empty())
  {
    const int error = errno;
    m_failure = {File_failure::Cause::system, error, std::filesystem::path(path).filename().string() + " " + refused};
  }
}

Packaged_asset::Packaged_asset(Bytes bytes, std::uint64_t size)
  : m_buffer(size != 0 ? bytes.get() : nullptr)
{
  m_asset = SDL_file::open(std::move(bytes), size);
}

Packaged_asset::Packaged_asset(const void* data, std::uint64_t size)
  : m_asset(SDL_file::open(data, size))
{
}

Packaged_asset::Packaged_asset(SDL_file::Asset stream)
  : m_asset(stream)
{
}

Packaged_asset Packaged_asset::refused(const std::string& why)
{
  Packaged_asset asset;
  asset.m_failure = {File_failure::Cause::system, 0, why};
  return asset;
}

Packaged_asset::Packaged_asset(Packaged_asset&& other) noexcept
  : m_asset(std::exchange(other.m_asset, {}))
  , m_buffer(std::exchange(other.m_buffer, nullptr))
  , m_target(std::move(other.m_target))
  , m_failure(std::move(other.m_failure))
{
}

Packaged_asset& Packaged_asset::operator=(Packaged_asset&& other) noexcept
{
  if (this != &other)
  {
    const No_unwind closing;
    end();
    m_asset = std::exchange(other.m_asset, {});
    m_buffer = std::exchange(other.m_buffer, nullptr);
    m_target = std::move(other.m_target);
    m_failure = std::move(other.m_failure);
  }
  return *this;
}

Packaged_asset::~Packaged_asset()
{
  const No_unwind closing;
  end();
}

void Packaged_asset::end()
{
  // Only close() may replace a file: an early return or a failed check
  // between the writes must not leave half a file in place of a whole one.
  if (m_target.empty())
    close();
  else
    discard();
}

bool Packaged_asset::close()
{
  if (m_target.empty())
  {
    if (m_asset)
      SDL_file::close(std::exchange(m_asset, {}));
    m_buffer = nullptr;
    return m_failure.empty();
  }
  // The data must be on the disk before the rename makes it the file, or a
  // power cut could leave an empty file in place of the previous one.
  const std::string target = m_target;
  if (m_failure.empty() && !SDL_file::sync(m_asset))
  {
    const int error = errno;
    fail("Can't sync " + target + ", " + SDL_GetError(), error);
  }
  if (m_failure.empty() && !SDL_file::try_close(std::exchange(m_asset, {})))
  {
    const int error = errno;
    fail(std::string("Can't close file, ") + SDL_GetError(), error);
  }
  std::error_code failure;
  if (m_failure.empty())
    std::filesystem::rename(temporary_name(target), target, failure);
  if (failure)
    fail("Can't replace " + target + ", " + failure.message(), failure.value());
  // The rename itself lives in the folder: until the folder reaches the
  // disk, a power cut may bring the previous file back.
  const std::string folder = std::filesystem::path(target).parent_path().string();
  if (m_failure.empty() && !SDL_file::sync_folder(folder.empty() ? "." : folder))
  {
    const int error = errno;
    fail("Can't sync the folder of " + target + ", " + SDL_GetError(), error);
  }
  if (m_failure.empty())
    m_target.clear();
  else
    discard();
  return m_failure.empty();
}

void Packaged_asset::drop_temporary()
{
  // SDL cannot close a stream that never opened; a stream read from memory
  // has no temporary file to drop.
  if (m_asset)
    SDL_file::try_close(std::exchange(m_asset, {}));
  if (m_target.empty())
    return;
  std::error_code ignored;
  std::filesystem::remove(temporary_name(m_target), ignored);
}

void Packaged_asset::discard()
{
  drop_temporary();
  m_target.clear();
}

void Packaged_asset::fail(const std::string& what, int error)
{
  if (m_failure.empty())
    m_failure = {File_failure::Cause::system, error, what};
  drop_temporary();
}

void Packaged_asset::release()
{
  m_asset = {};
  m_buffer = nullptr;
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
  return write_bytes({text.c_str(), SDL_strlen(text.c_str())});
}

std::uint64_t Packaged_asset::write_bytes(std::span<const char> bytes)
{
  if (m_target.empty())
  {
    const std::string error = SDL_GetError();
    discard();
    check(false, "Can't write a stream not open for writing, " + error);
  }
  if (!m_failure.empty())
    return 0;
  errno = 0;
  const std::uint64_t written = SDL_file::write(m_asset, bytes.data(), bytes.size());
  if (written != bytes.size())
  {
    const int error = errno;
    fail("Can't write " + m_target + ", " + SDL_GetError(), error);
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
