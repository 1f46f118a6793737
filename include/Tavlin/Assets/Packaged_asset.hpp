#pragma once

#include <Tavlin/Third_party/SDL_file.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace Tavlin
{

using File_failure = Third_party::SDL_file::Failure;

// A handle on a package member, a file of the data folder or a per-user
// file. It owns its stream (and the decompressed bytes behind it, if any)
// and closes it once: on close() or when destroyed. It moves, never copies.
//
// A file opened for writing is written to a temporary file beside it, which
// replaces the file only when close() finds that the open and every write
// succeeded and the data reached the disk, so that an interrupted or failed
// write leaves the previous file whole; the folder is synced after the
// rename, so that the new file is the one found after a power cut. Failures
// of a written file are returned, never fatal: a full disk must not end the
// game. A written handle destroyed or replaced without close() drops its
// temporary file.
class Packaged_asset
{
public:
  using Bytes = std::unique_ptr<std::uint8_t[]>;

  Packaged_asset() = default;
  // A file, for reading (false when missing, or when the path names no
  // regular file or one that cannot be read: failure() then says why) or
  // writing (false when the temporary file cannot be created; failure()
  // tells why; what lay at its name was removed or set aside). A file read
  // through a symbolic link at its name is read where the link points,
  // unless follow_link is false: the engine's own files, which it writes,
  // are never links.
  Packaged_asset(const std::string& path, bool write, bool follow_link = true);
  // A read-only stream over bytes that the stream owns.
  Packaged_asset(Bytes bytes, std::uint64_t size);
  // A read-only stream over bytes that the caller keeps alive.
  Packaged_asset(const void* data, std::uint64_t size);
  // A read-only stream of its own, which keeps what it reads alive (a
  // window of a package).
  explicit Packaged_asset(Third_party::SDL_file::Asset stream);
  // A file that was there but not opened for reading; failure() says why.
  static Packaged_asset refused(const std::string& why);
  // The file that a written file goes to until close() renames it.
  static std::string temporary_name(const std::string& path);

  Packaged_asset(Packaged_asset&& other) noexcept;
  Packaged_asset& operator=(Packaged_asset&& other) noexcept;
  ~Packaged_asset();

  explicit operator bool() const { return static_cast<bool>(m_asset); }

  // Closes the stream and frees the owned bytes; nothing for a closed handle.
  // A written file replaces the previous one here; false when it did not
  // (the previous file stays as it was).
  bool close();
  // Why a written file failed to open, write, sync, close or replace the
  // previous file, or why a file was refused for reading; empty while
  // nothing failed.
  const File_failure& failure() const { return m_failure; }
  // Gives up the stream to a library that closes it itself (fonts): a
  // stream over a member keeps what it reads alive until it is closed.
  void release();

  // The stream, for SDL's libraries.
  SDL_RWops* base() const { return m_asset.stream; }
  // The bytes of a member decompressed into memory; null for others.
  const std::uint8_t* buffer() const { return m_buffer; }
  std::uint64_t size() const { return static_cast<std::uint64_t>(m_asset.size); }

  std::uint64_t read(void* destination, std::uint64_t count);
  // Fills the destination from the current position, reading until it is
  // full or the stream ends; gives the number of bytes read.
  std::uint64_t binary_read(std::span<std::uint8_t> destination);
  // Writes the characters before the first zero. After a failure nothing
  // more is written and close() reports it. Writing to a stream that was not
  // opened for writing is a fault of the engine and ends the program.
  std::uint64_t write(const std::string& text);
  // Writes the bytes whole, zeros too (a help page in UTF-16 has them in
  // every character); otherwise as write.
  std::uint64_t write_bytes(std::span<const char> bytes);
  std::int64_t tell();
  std::int64_t seek(std::uint64_t position);

private:
  // Ends the handle without replacing any file.
  void end();
  // Closes the stream and drops the temporary file without replacing.
  void discard();
  // The same, keeping the target so that close() still reports the failure.
  void drop_temporary();
  // Records the first failure of a written file, with the system's error
  // number, and drops its temporary file.
  void fail(const std::string& what, int error);

  Third_party::SDL_file::Asset m_asset;
  // Owned by the stream.
  const std::uint8_t* m_buffer = nullptr;
  // The file that the temporary file replaces on close; empty when reading.
  std::string m_target;
  File_failure m_failure;
};

} // namespace Tavlin
