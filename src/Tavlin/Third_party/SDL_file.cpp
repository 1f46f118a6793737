#include <Tavlin/Third_party/SDL_file.hpp>
#include <Tavlin/Utils/check.hpp>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>
#include <utility>

namespace Tavlin::Third_party::SDL_file
{

namespace
{

// Off for a fuzzing run, which writes thousands of files a second into a
// folder that nobody keeps: its files need not reach the disk, only be whole
// to read back, which the flush does. Tests that write as many may say the same.
bool to_disk = true;

Asset sized(SDL_RWops* stream)
{
  return Asset{stream, stream == nullptr ? 0 : SDL_RWsize(stream)};
}

// Keeps the reason in SDL's error and the system's number (0 for none) in
// errno, by which the callers tell the cause; false.
bool failed(int error, const std::string& reason)
{
  SDL_SetError("%s", reason.c_str());
  // Set after SDL's error, so that nothing SDL calls changes it.
  errno = error;
  return false;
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

#ifdef _WIN32
Asset open(const std::string& path, bool write, bool, std::string& refused)
{
  // A folder opens for reading, claiming a size of 2^63 - 1 bytes and
  // reading none: it is no file to read.
  std::error_code ignored;
  if (!write && std::filesystem::is_directory(path, ignored))
  {
    refused = "is a folder, not a regular file";
    return Asset{};
  }
  const Asset asset = sized(SDL_RWFromFile(path.c_str(), write ? "w" : "r"));
  if (!asset && !write && std::filesystem::exists(std::filesystem::symlink_status(path, ignored)))
    refused = std::string("cannot be read (") + SDL_GetError() + ")";
  return asset;
}
#else
namespace
{

// What a path names when it is no regular file.
const char* kind(mode_t mode)
{
  if (S_ISDIR(mode))
    return "a folder";
  if (S_ISFIFO(mode))
    return "a pipe";
  if (S_ISSOCK(mode))
    return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode))
    return "a device";
  if (S_ISLNK(mode))
    return "a link";
  return "no regular file";
}

// Why a path that is there gives nothing to read: what it names, or the
// system's reason; empty when nothing is there (a link followed to nothing
// is as missing as its target).
std::string refusal(const std::string& path, int error)
{
  if (error == ENOENT || error == ENOTDIR)
    return "";
  struct stat status{};
  if (lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
    return std::string("is ") + kind(status.st_mode) + ", not a regular file";
  return std::string("cannot be read (") + std::strerror(error) + ")";
}

// The descriptor of a regular file, or -1 with the reason kept (see open).
int open_descriptor(const std::string& path, bool write, bool follow_link, std::string& refused)
{
  // Opened without waiting: a named pipe would block the open until some
  // other program opened its other end. Only a regular file goes on. A
  // written file is made new where nothing lies: writing through a link
  // that lay at its name would change the file it points to, anywhere.
  const int flags = (write ? O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW : O_RDONLY)
                    | (follow_link ? 0 : O_NOFOLLOW) | O_NONBLOCK | O_CLOEXEC;
  const int descriptor = ::open(path.c_str(), flags, 0666);
  if (descriptor < 0)
  {
    const int error = errno;
    if (!write)
      refused = refusal(path, error);
    failed(error, !refused.empty() ? path + " " + refused
                                   : "Couldn't open " + path + ": " + std::strerror(error));
    return -1;
  }
  struct stat status{};
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
  {
    refused = std::string("is ") + kind(status.st_mode) + ", not a regular file";
    ::close(descriptor);
    failed(0, path + " " + refused);
    return -1;
  }
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  return descriptor;
}

} // namespace

Asset open(const std::string& path, bool write, bool follow_link, std::string& refused)
{
  const int descriptor = open_descriptor(path, write, follow_link, refused);
  if (descriptor < 0)
    return Asset{};
  FILE* file = fdopen(descriptor, write ? "wb" : "rb");
  if (file == nullptr)
  {
    const int error = errno;
    ::close(descriptor);
    failed(error, "Couldn't open " + path + ": " + std::strerror(error));
    return Asset{};
  }
  SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);
  if (stream == nullptr)
    std::fclose(file);
  return sized(stream);
}
#endif

// A stream that never opened reads, writes and seeks nothing.

std::uint64_t read(Asset asset, void* destination, std::uint64_t count)
{
  if (!asset)
    return 0;
  return SDL_RWread(asset.stream, destination, 1, count);
}

std::uint64_t write(Asset asset, const void* data, std::uint64_t count)
{
  if (!asset)
    return 0;
  return SDL_RWwrite(asset.stream, data, 1, count);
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
  if (!asset)
    return failed(0, "No stream to sync");
#ifdef _WIN32
  if (asset.stream->type == SDL_RWOPS_WINFILE)
    return FlushFileBuffers(asset.stream->hidden.windowsio.h) != 0 || failed(0, "FlushFileBuffers failed");
#else
  if (asset.stream->type == SDL_RWOPS_STDFILE)
  {
    FILE* file = asset.stream->hidden.stdio.fp;
    return (std::fflush(file) == 0 && (!to_disk || fsync(fileno(file)) == 0)) || failed(errno, std::strerror(errno));
  }
#endif
  return failed(0, "The stream is no file");
}

namespace
{

bool sync_folder_to_disk(const std::string& folder)
{
#ifdef _WIN32
  // Windows makes a rename durable with the file's own flush.
  (void)folder;
  return true;
#else
  if (!to_disk)
    return true;
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0)
    return failed(errno, std::strerror(errno));
  // Some file systems have nothing to sync in a folder, and say so.
  const bool synced = fsync(descriptor) == 0 || errno == EINVAL || errno == ENOTSUP;
  const int error = errno;
  ::close(descriptor);
  return synced || failed(error, std::strerror(error));
#endif
}

Folder_sync folder_sync = sync_folder_to_disk;

} // namespace

bool set_disk_sync(bool sync)
{
  return std::exchange(to_disk, sync);
}

bool sync_folder(const std::string& folder)
{
  return folder_sync(folder);
}

Folder_sync set_folder_sync(Folder_sync sync)
{
  const Folder_sync previous = folder_sync;
  folder_sync = sync != nullptr ? sync : sync_folder_to_disk;
  return previous;
}

bool try_close(Asset asset)
{
  // SDL's own error names no cause: the system's number is kept.
  errno = 0;
  if (SDL_RWclose(asset.stream) == 0)
    return true;
  const int error = errno;
  return failed(error, error != 0 ? std::strerror(error) : SDL_GetError());
}

void close(Asset asset)
{
  check(try_close(asset), std::string("Can't close file, ") + SDL_GetError());
}

namespace
{

// The most names tried beside a file set aside: a folder that holds that
// many has something else wrong with it.
constexpr int max_damaged_names = 1000;

// Renames without replacing anything; false with errno EEXIST when the new
// name is taken.
bool rename_to_free(const std::string& from, const std::string& to)
{
#ifdef __linux__
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  // Some file systems cannot promise it: the test below stands in.
  if (errno != EINVAL)
    return false;
#endif
  std::error_code failure;
  if (std::filesystem::exists(std::filesystem::symlink_status(to, failure)))
  {
    errno = EEXIST;
    return false;
  }
  std::filesystem::rename(from, to, failure);
  errno = failure.value();
  return !failure;
}

} // namespace

std::optional<std::string> set_aside(const std::string& path, Failure* failure)
{
  const auto refused = [&](int error, const std::string& reason) {
    failed(error, reason);
    if (failure != nullptr)
      *failure = {Failure::Cause::system, error, reason};
    return std::nullopt;
  };
  for (int n = 0; n < max_damaged_names; ++n)
  {
    const std::string aside = path + ".damaged" + (n == 0 ? "" : "." + std::to_string(n));
    if (rename_to_free(path, aside))
      return aside;
    // Taken at once, before anything else may change it.
    if (const int error = errno; error != EEXIST)
      return refused(error, "Can't set " + path + " aside: " + std::strerror(error));
  }
  return refused(EEXIST, "Can't set " + path + " aside: no free name up to " + path + ".damaged."
                           + std::to_string(max_damaged_names - 1));
}

bool free_name(const std::string& path, Failure::Cause* cause)
{
  std::error_code failure;
  const auto status = std::filesystem::symlink_status(path, failure);
  if (!std::filesystem::exists(status))
    return true;
  // remove() takes a file, a link, a pipe or an empty folder; what a folder
  // holds is nobody's to drop.
  if (std::filesystem::remove(path, failure) || !failure)
    return true;
  if (std::filesystem::is_directory(status) && failure == std::errc::directory_not_empty)
  {
    if (set_aside(path))
      return true;
    if (cause != nullptr)
      *cause = Failure::Cause::in_the_way;
    return false;
  }
  if (cause != nullptr)
    *cause = Failure::Cause::system;
  return failed(failure.value(), "Can't remove " + path + ": " + failure.message());
}

#ifdef _WIN32
// Not locked on Windows: each copy there writes the folder as if it held it.
Folder_lock::Folder_lock(const std::string&)
  : m_state(State::held)
{
}

Folder_lock::~Folder_lock() = default;
#else
Folder_lock::Folder_lock(const std::string& folder)
{
  // The folder itself is locked, so that no file of the lock's own lies
  // among the player's. Not inherited by a program the engine starts (a
  // web browser for the support link), which may outlive it.
  m_descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (m_descriptor >= 0 && flock(m_descriptor, LOCK_EX | LOCK_NB) == 0)
  {
    m_state = State::held;
    return;
  }
  const int error = errno;
  m_state = error == EWOULDBLOCK ? State::taken : State::unknown;
  m_failure = std::strerror(error);
  if (m_descriptor >= 0)
    ::close(std::exchange(m_descriptor, -1));
}

Folder_lock::~Folder_lock()
{
  if (m_descriptor >= 0)
    ::close(m_descriptor);
}
#endif

#ifdef _WIN32
Read_only_file::Read_only_file(const std::string& path, std::string& refused)
  : m_path(path)
{
  // Read through SDL's stream, one read at a time: the platform's own
  // positioned reads are not wrapped here.
  const Asset asset = open(path, false, true, refused);
  if (!asset)
    return;
  m_stream = asset.stream;
  m_size = static_cast<std::uint64_t>(asset.size);
  m_descriptor = 0;
}

Read_only_file::~Read_only_file()
{
  if (m_stream != nullptr)
    SDL_RWclose(m_stream);
}

std::uint64_t Read_only_file::current_size() const
{
  const std::lock_guard lock(m_reading);
  return static_cast<std::uint64_t>(SDL_RWsize(m_stream));
}

std::uint64_t Read_only_file::read(std::uint64_t offset, std::span<std::uint8_t> into) const
{
  const std::lock_guard lock(m_reading);
  if (SDL_RWseek(m_stream, static_cast<Sint64>(offset), RW_SEEK_SET) < 0)
    return 0;
  return SDL_RWread(m_stream, into.data(), 1, into.size());
}
#else
Read_only_file::Read_only_file(const std::string& path, std::string& refused)
  : m_path(path)
{
  const int descriptor = open_descriptor(path, false, true, refused);
  if (descriptor < 0)
    return;
  struct stat status{};
  if (fstat(descriptor, &status) != 0)
  {
    const int error = errno;
    ::close(descriptor);
    refused = std::string("cannot be read (") + std::strerror(error) + ")";
    failed(error, path + " " + refused);
    return;
  }
  m_size = static_cast<std::uint64_t>(status.st_size);
  // Read-ahead would make each small read of a record's header a long one.
  posix_fadvise(descriptor, 0, 0, POSIX_FADV_RANDOM);
  m_descriptor = descriptor;
}

Read_only_file::~Read_only_file()
{
  if (m_descriptor >= 0)
    ::close(m_descriptor);
}

std::uint64_t Read_only_file::current_size() const
{
  struct stat status{};
  return fstat(m_descriptor, &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

std::uint64_t Read_only_file::read(std::uint64_t offset, std::span<std::uint8_t> into) const
{
  std::uint64_t done = 0;
  while (done < into.size())
  {
    const ssize_t got = pread(m_descriptor, into.data() + done, into.size() - done, off_t(offset + done));
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    done += std::uint64_t(got);
  }
  return done;
}
#endif

namespace
{

// What a window stream keeps: its source, alive while the stream is open,
// and for a file the bytes last read.
struct Window
{
  std::shared_ptr<const Byte_source> source;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint64_t position = 0;
  std::vector<std::uint8_t> buffer{};
  // The window's bytes in buffer, from buffer_start on.
  std::uint64_t buffer_start = 0;
  std::uint64_t buffered = 0;
};

// A decoder reads a few kilobytes at a time: one read of the file serves
// many of them.
constexpr std::uint64_t window_buffer_size = 64 << 10;

Window& window_of(SDL_RWops* stream)
{
  return *static_cast<Window*>(stream->hidden.unknown.data1);
}

Sint64 window_size(SDL_RWops* stream)
{
  return static_cast<Sint64>(window_of(stream).size);
}

Sint64 window_seek(SDL_RWops* stream, Sint64 offset, int whence)
{
  Window& window = window_of(stream);
  const Sint64 base = whence == RW_SEEK_SET ? 0
                      : whence == RW_SEEK_CUR ? static_cast<Sint64>(window.position)
                                              : static_cast<Sint64>(window.size);
  const Sint64 target = std::clamp<Sint64>(base + offset, 0, static_cast<Sint64>(window.size));
  window.position = static_cast<std::uint64_t>(target);
  return target;
}

// Copies count bytes of the window from the position on; false where the
// source ended before them.
bool window_copy(Window& window, std::uint8_t* into, std::uint64_t count)
{
  if (const std::uint8_t* memory = window.source->memory())
  {
    std::memcpy(into, memory + window.offset + window.position, count);
    return true;
  }
  if (count >= window_buffer_size)
    return window.source->read(window.offset + window.position, {into, count}) == count;
  const bool buffered = window.position >= window.buffer_start
                        && window.position + count <= window.buffer_start + window.buffered;
  if (!buffered)
  {
    window.buffer.resize(std::min(window_buffer_size, window.size));
    window.buffer_start = window.position;
    const std::uint64_t wanted = std::min<std::uint64_t>(window.buffer.size(), window.size - window.position);
    window.buffered = window.source->read(window.offset + window.position, {window.buffer.data(), wanted});
    if (window.buffered < count)
      return false;
  }
  std::memcpy(into, window.buffer.data() + (window.position - window.buffer_start), count);
  return true;
}

size_t window_read(SDL_RWops* stream, void* destination, size_t size, size_t count)
{
  Window& window = window_of(stream);
  if (size == 0)
    return 0;
  const std::uint64_t objects = std::min<std::uint64_t>(count, (window.size - window.position) / size);
  if (objects == 0)
    return 0;
  if (!window_copy(window, static_cast<std::uint8_t*>(destination), objects * size))
  {
    SDL_SetError("%s was cut short: it ends before byte %llu", window.source->name().c_str(),
                 static_cast<unsigned long long>(window.offset + window.position + objects * size));
    window.position = window.size;
    return 0;
  }
  window.position += objects * size;
  return static_cast<size_t>(objects);
}

size_t window_write(SDL_RWops*, const void*, size_t, size_t)
{
  SDL_SetError("A member of a package is read-only");
  return 0;
}

int window_close(SDL_RWops* stream)
{
  delete &window_of(stream);
  SDL_FreeRW(stream);
  return 0;
}

} // namespace

namespace
{
// Bytes in memory that a stream owns, or that its caller keeps alive.
class Owned_bytes : public Byte_source
{
public:
  Owned_bytes(std::unique_ptr<std::uint8_t[]> bytes, std::uint64_t size)
    : m_bytes(bytes.get())
    , m_owned(std::move(bytes))
    , m_size(size)
  {
  }
  Owned_bytes(const void* bytes, std::uint64_t size)
    : m_bytes(static_cast<const std::uint8_t*>(bytes))
    , m_size(size)
  {
  }
  std::uint64_t read(std::uint64_t offset, std::span<std::uint8_t> into) const override
  {
    const std::uint64_t count = offset < m_size ? std::min<std::uint64_t>(into.size(), m_size - offset) : 0;
    std::memcpy(into.data(), m_bytes + offset, count);
    return count;
  }
  const std::uint8_t* memory() const override { return m_bytes; }
  const std::string& name() const override
  {
    static const std::string bytes_in_memory = "bytes in memory";
    return bytes_in_memory;
  }

private:
  const std::uint8_t* m_bytes;
  std::unique_ptr<std::uint8_t[]> m_owned;
  std::uint64_t m_size;
};
} // namespace

Asset open(std::unique_ptr<std::uint8_t[]> bytes, std::uint64_t size)
{
  if (size == 0)
    return Asset{};
  return open(std::make_shared<Owned_bytes>(std::move(bytes), size), 0, size);
}

Asset open(std::shared_ptr<const Byte_source> source, std::uint64_t offset, std::uint64_t size)
{
  if (size == 0)
    return Asset{};
  SDL_RWops* stream = SDL_AllocRW();
  if (stream == nullptr)
    return Asset{};
  stream->size = window_size;
  stream->seek = window_seek;
  stream->read = window_read;
  stream->write = window_write;
  stream->close = window_close;
  stream->type = SDL_RWOPS_UNKNOWN;
  stream->hidden.unknown.data1 = new Window{std::move(source), offset, size};
  return sized(stream);
}

Asset open(const void* data, std::uint64_t size)
{
  // SDL measures its memory streams in int: more is read through a window.
  if (size > INT_MAX)
    return open(std::make_shared<Owned_bytes>(data, size), 0, size);
  return sized(SDL_RWFromConstMem(data, static_cast<int>(size)));
}

std::string folder_fault(const std::string& path)
{
  namespace fs = std::filesystem;
  // With its final separator, the path of a file would be no path at all.
  std::string folder = path;
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  std::error_code error;
  const fs::file_status status = fs::status(folder, error);
  std::error_code ignored;
  const std::string link = fs::is_symlink(fs::symlink_status(folder, ignored)) ? "a link to " : "";
  switch (status.type())
  {
  case fs::file_type::directory: return "";
  case fs::file_type::not_found: return link.empty() ? "is missing" : "is a link to nothing";
  case fs::file_type::regular: return "is " + link + "a file, not a folder";
  case fs::file_type::fifo: return "is " + link + "a pipe, not a folder";
  case fs::file_type::socket: return "is " + link + "a socket, not a folder";
  case fs::file_type::block:
  case fs::file_type::character: return "is " + link + "a device, not a folder";
  default: return "cannot be read (" + error.message() + ")";
  }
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

namespace
{
const char* const organisation = "brennix";

#if !defined(_WIN32) && !defined(__APPLE__)
bool names_absolute_folder(const char* value)
{
  return value != nullptr && value[0] == '/';
}

// What SDL gives under $HOME/.local/share, for when XDG_DATA_HOME holds
// nothing usable: SDL would take an empty value for the root and a relative
// one for the current folder. Each folder is made as SDL makes them, for
// the user alone.
std::string pref_path_in_home()
{
  const char* home = std::getenv("HOME");
  check(names_absolute_folder(home),
        std::string("Can't find the per-user folder, ")
          + (home == nullptr ? "HOME is not set" : "HOME is not an absolute path: \"" + std::string(home) + "\"")
          + " and XDG_DATA_HOME names no absolute folder");
  const std::string path = std::string(home) + "/.local/share/" + organisation + "/" + game_folder + "/";
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
  {
    const std::string folder = path.substr(0, slash);
    check(mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST,
          "Can't find the per-user folder, cannot make " + folder + ": " + std::strerror(errno));
  }
  return path;
}
#endif
} // namespace

std::string pref_path()
{
#if !defined(_WIN32) && !defined(__APPLE__)
  if (!names_absolute_folder(std::getenv("XDG_DATA_HOME")))
    return pref_path_in_home();
#endif
  return take_path(SDL_GetPrefPath(organisation, game_folder.c_str()), "the per-user folder");
}

Fresh_per_user_folder::Fresh_per_user_folder()
{
  if (const char* previous = std::getenv("XDG_DATA_HOME"))
    m_previous = previous;
  // A temporary folder that is none (TMPDIR naming a file) is told like one
  // that cannot be written.
  std::error_code failure;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(failure);
  m_path = (temporary / "tavlin-XXXXXX").string();
  const bool made = !failure && mkdtemp(m_path.data()) != nullptr;
  const char* named = std::getenv("TMPDIR");
  check(made, "Cannot make a fresh per-user folder in "
                + (failure ? std::string(named != nullptr ? named : "the temporary folder") : temporary.string())
                + ": " + (failure ? failure.message() : std::string(std::strerror(errno))));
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
