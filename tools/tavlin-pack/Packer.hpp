#pragma once

#include <Tavlin/Assets/Packaged_asset_manager.hpp>

#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tavlin::Pack
{

// What stops a pack: the message names the file and the fault.
struct Pack_error : std::runtime_error
{
  using std::runtime_error::runtime_error;
};

using Packages = Packaged_asset_manager::Packages;

// The six packages of a game, built member by member: in memory, or
// written to the package files of a folder as each member is packed, so
// that a pack holds one member at a time, whatever the game's size.
class Package_set
{
public:
  Package_set() = default;
  // Written to the package files of the folder, made anew.
  explicit Package_set(const std::filesystem::path& folder);
  // Removes the package files unless put_in_place() was called.
  ~Package_set();
  Package_set(const Package_set&) = delete;
  Package_set& operator=(const Package_set&) = delete;

  // A member named by its path below the source folder: PNG files become
  // image records, others are stored compressed or plain.
  void add_file(const std::string& name, const std::vector<std::uint8_t>& bytes);
  // An image record of any surface; its pixels are stored as RGBA32.
  void add_image(const std::string& name, SDL_Surface* surface);
  // The packages so far, each with its final zero byte; the set goes on.
  Packages snapshot() const;
  // The packages, each with its final zero byte.
  Packages finish();
  // Test seam: the bound of a package, below the engine's own.
  void limit_packages(std::uint64_t largest) { m_largest_package = largest; }
  // Refuses, before anything is packed, a pack whose sounds alone carry
  // their package past the bound: they are stored plain, so the size of
  // their package is known from the sizes of their files.
  static void refuse_sounds_past(std::uint64_t largest, const std::vector<std::string>& members,
                                 const std::vector<std::uint64_t>& sizes);
  // The packages will say that this engine's check passed them (the
  // verdict, Packaged_asset_manager::pack_verdict): pack() puts such
  // packages in place of a data folder's only once the check has.
  void carry_verdict() { m_verdict = true; }
  // Ends the packages written to the folder: all six or, on an error, none.
  void put_in_place();

private:
  struct Record;
  // What closes a package after its members' records: the mark, the index
  // record's name, sizes, zero byte and hash, the final zero byte.
  static constexpr std::uint64_t closing_size = 22 + 15 + 1 + 12 + 1;

  void add_member(const std::string& name, const std::vector<std::uint8_t>& bytes);
  static std::size_t package_for(const std::string& name);
  // Appends the record of a member to a package, refusing it where the
  // package would pass the bound of what the engine reads.
  void put(std::size_t package, const std::string& member, const Record& record);
  void write(std::size_t package, std::span<const std::uint8_t> bytes);
  // The package's index record and its final zero byte.
  std::vector<std::uint8_t> index_record(std::size_t package) const;

  Packages m_packages;
  // What each package holds so far, and its records' headers.
  std::array<std::uint64_t, Packaged_asset_manager::nb_packages> m_sizes{};
  Packages m_headers;
  std::uint64_t m_largest_package = Packaged_asset_manager::max_package_size;
  // Empty while built in memory.
  std::filesystem::path m_data;
  std::array<std::FILE*, Packaged_asset_manager::nb_packages> m_files{};
  // Drawn from every record put (FNV-1a): the pack mark that put_in_place
  // writes into each package, the same for the same sources.
  std::uint64_t m_mark = 0xcbf29ce484222325;
  bool m_empty = true;
  bool m_verdict = false;
};

// Whether a pack runs the whole of tavlin --check on what it packs.
enum class Checking
{
  whole_game,
  // For tests and fuzzing that need a damaged game: such packages carry no
  // verdict, and a start of them says so.
  none
};

// Packs the source folder into the six packages of the data folder, with the
// graph member of every ground map that a room names and the folder lacks,
// built from its mask. What the check refuses about where the files stand
// (Files::layout_mistakes) is refused before any file is packed, and so is
// what is neither a file nor a folder, or a link to such a thing, to a
// folder, or out of the source folder, by its name. The packages are made
// in the packing folder beside the data folder; unless told not to, the
// pack then runs the whole check of tavlin --check on them, which prints
// what it finds as the command does (every mistake with its place, the
// warnings, and what it read), and a game with a mistake is refused: its
// packages are never put in place, and they carry the verdict of this
// engine's check where it passed them. The packages replace the folder's
// only when every member packed, all six were written and the check passed.
// Until then the folder holds the note Packaged_asset_manager::unfinished_pack_note,
// which a failed pack leaves there with its reason (a document that is no
// YAML and any fatal check of the engine's readers with the file and line;
// "the check refused the game"), so that no earlier game passes for this
// one; the error says whether earlier packages are still there. The note and
// the packages are each written whole or not at all: a write that fails (a
// full disk, a file-size limit) is told with its file and leaves the
// earlier ones as they were, never an empty note. What a pack killed
// half-way left (the packing folder, the temporary note) is removed first.
void pack(const std::filesystem::path& source, const std::filesystem::path& data,
          Checking checking = Checking::whole_game);
// The folder beside the data folder in which a pack makes its packages
// before they replace the data folder's: "data.packing" for "data".
std::filesystem::path packing_folder(const std::filesystem::path& data);
// Writes the packages as the package files of the data folder, creating it;
// all six or, on an error, none.
void write_packages(const Packages& packages, const std::filesystem::path& data);
// Test seam: told each step of a pack as it is done, "note" (written),
// "temporary <n>" (package n written whole in the packing folder), "check"
// (the check is to run on them), "package <n>" (package n in place).
using Step_trace = std::function<void(const std::string& step)>;
void set_step_trace(Step_trace trace);
// Test seam: the bound of a package that pack() keeps to, below the
// engine's own; 0 for the engine's.
void set_package_bound(std::uint64_t largest);
// One line per index entry of a data folder's packages, sorted by name:
// name, package, size, and width x height for images and tiles.
void list(const std::filesystem::path& data, std::ostream& out);

} // namespace Tavlin::Pack
