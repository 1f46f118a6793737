#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#ifdef _WIN32
#include <mutex>
#endif
#include <optional>
#include <span>
#include <string>

// The one layer through which the engine touches files and byte streams.
// Where a function below fails with SDL_GetError holding the reason, errno
// holds the system's error number (0 for a fault of the layer's own), so
// that a caller tells the cause by the number, never by the words.
namespace Tavlin::Third_party::SDL_file
{

// Why a file was refused for reading or not written: the words, for the
// error stream, and the cause, by which the engine chooses what the player
// is told (never by the words, which another system words otherwise).
struct Failure
{
  enum class Cause : std::uint8_t
  {
    // The system refused: error holds its errno (0 when it gave none).
    system,
    // What lies at the file's name cannot be moved aside.
    in_the_way,
    // Another copy of the game holds the per-user folder.
    held_elsewhere,
    // The per-user folder is no folder (a file, a pipe, a link to nothing).
    no_folder,
    // A fault of the engine's own, with nothing the player can mend.
    other
  };
  Cause cause = Cause::system;
  int error = 0;
  std::string text;

  bool empty() const { return text.empty(); }
};

// An open SDL stream and its total size. Copies share the stream: exactly
// one owner closes it.
struct Asset
{
  SDL_RWops* stream = nullptr;
  std::int64_t size = 0;

  explicit operator bool() const { return stream != nullptr; }
};

// For reading, a missing file gives a false asset and an empty refused. A
// path that is there but is no regular file (a folder, a named pipe, a
// socket, a device; a symbolic link too unless follow_link) or cannot be
// read gives a false asset at once, never waiting on the other end of a
// pipe, and refused says why after the file's name ("is a pipe, not a
// regular file", "cannot be read (Permission denied)"); it stays untouched.
// For writing, the file is made new where nothing lies (see free_name);
// false when it cannot be (SDL_GetError holds the reason).
Asset open(const std::string& path, bool write, bool follow_link, std::string& refused);
// A read-only stream over memory the caller keeps alive; false for no bytes.
Asset open(const void* data, std::uint64_t size);

std::uint64_t read(Asset asset, void* destination, std::uint64_t count);
// Writes count bytes; the number written.
std::uint64_t write(Asset asset, const void* data, std::uint64_t count);
std::int64_t tell(Asset asset);
// To an absolute position from the start.
std::int64_t seek(Asset asset, std::uint64_t position);
// Fatal when the platform reports an error (for a written file, the data
// may not have reached the disk).
void close(Asset asset);
// Pushes a written file's data through the buffers of the library and the
// system onto the disk; false, with SDL_GetError holding the reason, when
// that fails or the stream is no file.
bool sync(Asset asset);
// Pushes a folder's entries onto the disk, so that a file renamed into it
// stays renamed after a power cut; false, with SDL_GetError holding the
// reason, when that fails.
bool sync_folder(const std::string& folder);
// Whether sync and sync_folder push data onto the disk, or only out of the
// library's buffers (files then read back whole, but a power cut may lose
// them): for fuzzing runs and tests that write thousands of files into a folder that nobody
// keeps. The previous setting is returned.
bool set_disk_sync(bool sync);
// What sync_folder calls: tests record the calls here. Null puts back the
// platform's own; the previous one is returned.
using Folder_sync = bool (*)(const std::string& folder);
Folder_sync set_folder_sync(Folder_sync sync);
// Closes and tells whether the platform reported no error (SDL_GetError
// holds the reason otherwise).
bool try_close(Asset asset);

// Frees a name that only the engine's own short-lived files take (a
// written file's temporary name): what lies there is removed, a symbolic
// link itself and never what it points to, and so is an empty folder; a
// folder that holds anything is set aside. False, with SDL_GetError holding
// the reason, when the name stays taken; the cause, when asked for, is then
// in_the_way where such a folder could not be set aside, else system.
bool free_name(const std::string& path, Failure::Cause* cause = nullptr);
// Moves what lies at path, a symbolic link itself and never what it points
// to, to the first free name among path.damaged, path.damaged.1, ...,
// never over anything. The new path, or nothing with SDL_GetError holding
// the reason, and failure, when given, the reason and the system's number
// taken where the move failed.
std::optional<std::string> set_aside(const std::string& path, Failure* failure = nullptr);

// The executable's folder and the per-user folder, each ending with a
// separator; the engine cannot run without them, so their absence is fatal.
// The per-user folder lies under XDG_DATA_HOME when that names an absolute
// folder, else under $HOME/.local/share (an empty or relative value is
// ignored, as the XDG rule says); without an absolute HOME there is none.
std::string base_path();
std::string pref_path();
// What keeps the folder at path from taking files: empty for a folder or a
// symbolic link to one (followed, as the system follows the folders above
// it); else what lies there, "is a file, not a folder", "is a link to a
// pipe, not a folder", "is a link to nothing", or why it cannot be told.
std::string folder_fault(const std::string& path);
// Each game keeps its files in a folder of its own under the organisation's:
// pref_path() names the folder of this id from now on (an empty id: the
// engine's own, as before any game). The id is one folder name, checked by
// the caller.
void use_game_folder(const std::string& game_id);

// An advisory lock on a folder, taken for as long as the object lives: two
// copies of one game that share a per-user folder must not write its files
// at once. The system drops it when the process ends, however it ends, so a
// crash never leaves the folder locked.
class Folder_lock
{
public:
  enum class State
  {
    // This process holds the folder.
    held,
    // Another process holds it.
    taken,
    // Whether another holds it cannot be told (failure() says why).
    unknown
  };

  explicit Folder_lock(const std::string& folder);
  ~Folder_lock();
  Folder_lock(const Folder_lock&) = delete;
  Folder_lock& operator=(const Folder_lock&) = delete;

  State state() const { return m_state; }
  const std::string& failure() const { return m_failure; }

private:
  int m_descriptor = -1;
  State m_state = State::unknown;
  std::string m_failure;
};

// Bytes that streams over a window of them read: a file read through its
// descriptor, or bytes in memory. Read from any thread.
class Byte_source
{
public:
  virtual ~Byte_source() = default;
  // Reads the bytes from offset on into `into`; how many were read: fewer at
  // the end of the source, or on a fault, which errno then tells.
  virtual std::uint64_t read(std::uint64_t offset, std::span<std::uint8_t> into) const = 0;
  // The bytes in place, or null where they are read from a file.
  virtual const std::uint8_t* memory() const { return nullptr; }
  // The source in messages: the file's path.
  virtual const std::string& name() const = 0;
};

// A regular file opened for reading and read through its descriptor, never
// mapped: a file cut short or changed while it is open gives short reads,
// never a signal, on whatever thread reads it, and costs the process only
// what it reads. The descriptor keeps the file's bytes even when another
// file replaces it at its name.
class Read_only_file : public Byte_source
{
public:
  // As open() takes a file for reading: false when nothing lies at path
  // (refused stays empty) or when what lies there is refused (refused says
  // why, after the file's name, as open() words it).
  Read_only_file(const std::string& path, std::string& refused);
  ~Read_only_file() override;
  Read_only_file(const Read_only_file&) = delete;
  Read_only_file& operator=(const Read_only_file&) = delete;

  explicit operator bool() const { return m_descriptor >= 0; }
  // The size when opened.
  std::uint64_t size() const { return m_size; }
  // The size now: smaller when the file was cut short since.
  std::uint64_t current_size() const;
  std::uint64_t read(std::uint64_t offset, std::span<std::uint8_t> into) const override;
  const std::string& name() const override { return m_path; }

private:
  std::string m_path;
  std::uint64_t m_size = 0;
  int m_descriptor = -1;
#ifdef _WIN32
  SDL_RWops* m_stream = nullptr;
  mutable std::mutex m_reading;
#endif
};

// A read-only stream over the bytes [offset, offset + size) of a source,
// which the stream keeps alive until it is closed, by whoever closes it (a
// library that takes the stream, as the text library takes a font's). A
// window of a file is read through a buffer of its own; a read that finds
// the file shorter than the window ends there, the stream reading as ended
// with SDL_GetError saying so. False for no bytes.
Asset open(std::shared_ptr<const Byte_source> source, std::uint64_t offset, std::uint64_t size);
// A read-only stream over bytes that it owns, freed when it is closed, by
// whoever closes it; false for no bytes.
Asset open(std::unique_ptr<std::uint8_t[]> bytes, std::uint64_t size);

// A new, empty per-user folder while it lives (XDG_DATA_HOME points there):
// a configuration or a save that an earlier run left behind would change
// what the engine does (a save makes it start in that save's room). Removed
// with what the engine wrote there; the earlier folder is put back.
class Fresh_per_user_folder
{
public:
  Fresh_per_user_folder();
  ~Fresh_per_user_folder();
  Fresh_per_user_folder(const Fresh_per_user_folder&) = delete;
  Fresh_per_user_folder& operator=(const Fresh_per_user_folder&) = delete;

private:
  std::string m_path;
  std::optional<std::string> m_previous;
};

} // namespace Tavlin::Third_party::SDL_file
