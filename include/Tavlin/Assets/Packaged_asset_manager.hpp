#pragma once

#include <Tavlin/Assets/Packaged_asset.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/number_range.hpp>

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace Tavlin
{

// Where a member's bytes lie in the packages.
struct Packaged_asset_info
{
  std::uint64_t package = 0;
  // From the start of the package to the LZ4 block or the plain bytes.
  std::uint64_t offset = 0;
  // 0 for plain bytes.
  std::uint64_t compressed_size = 0;
  std::uint64_t size = 0;
  // Images and their tiles only.
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint32_t format = 0;
};

// The reader and index of a game's six package files. The package files are
// read, never mapped: their index is read once at the start (the index
// record that the packer writes at each package's end, or, in a package
// packed before it, the walk of its records), and a member's bytes are read
// from the disk only when it is opened: plain members as a stream over
// their window of the package, compressed members decompressed per open,
// image tiles straight into the caller's pixels. A game larger than the
// memory of the machine, or than its address space, so starts at once. A
// handle on a member keeps its package open, whatever is served after it; a
// package cut short while the game runs refuses the member it no longer
// holds, naming the package, and never ends the program with a signal.
//
// Its owner (the engine, the game check, the packer, a test) makes it and
// hands it to what reads the game: the systems and the readers of the
// game's files take it by reference. Pictures, fonts, sounds and documents
// are made from a member's name in far too many places to take it along:
// the loaders below them read from the manager whose Serving lives.
class Packaged_asset_manager
{
public:
  Packaged_asset_manager();
  ~Packaged_asset_manager();
  Packaged_asset_manager(const Packaged_asset_manager&) = delete;
  Packaged_asset_manager& operator=(const Packaged_asset_manager&) = delete;

  // While one lives, its manager is the one the loaders read from; the
  // manager served before comes back when it ends. The owner keeps the
  // manager alive longer.
  class Serving
  {
  public:
    explicit Serving(Packaged_asset_manager& packages);
    ~Serving();
    Serving(const Serving&) = delete;
    Serving& operator=(const Serving&) = delete;

  private:
    Packaged_asset_manager* m_before;
  };
  // The manager served now; none served is a fault of the engine and ends
  // the program.
  static Packaged_asset_manager& served();

  static constexpr std::size_t nb_packages = 6;
  // The package files in the order of precedence: an earlier package hides a
  // member of the same name in a later one.
  static const std::array<const char*, nb_packages> package_names;
  static constexpr const char* package_extension = ".data";
  // The bytes of the six packages, in the order of package_names.
  using Packages = std::array<std::vector<std::uint8_t>, nb_packages>;
  // A file that the packer keeps in a data folder while it packs into it,
  // and leaves there, with the reason, when the pack fails: the packages
  // beside it are then an earlier pack's.
  static constexpr const char* unfinished_pack_note = "unfinished-pack.txt";
  static constexpr const char* image_marker = ".sdl_surface.lz4";
  static constexpr const char* compressed_marker = ".lz4";
  // A record that the packer writes as the last of the members' records in
  // each of the six packages of one pack, holding the same 8 bytes drawn
  // from all that it packed: packages whose marks differ were packed apart,
  // and are refused as a set, and so is a set where some packages carry a
  // mark and others not. Six packages without it (packed before marks) are
  // taken as they are.
  static constexpr const char* pack_mark = "pack.mark";
  static constexpr std::size_t pack_mark_size = 8;
  // The record that the packer writes after the mark, last in a package:
  // the headers of all records before it, without their bytes, then a zero
  // byte, their FNV-1a hash (8 bytes) and the record's size again (4
  // bytes), so that the start finds it from the package's end in one or
  // two reads.
  static constexpr const char* pack_index = "pack.index";
  // The record that the packer writes before the mark of general.data when
  // the game passed the whole check of tavlin --check: this name followed by
  // the version of the engine whose rules checked it ("pack.checked.1.6.0"),
  // and nothing in it, so that an engine older than it takes it for an
  // empty member. As a name it stands in the index, hashed with it.
  static constexpr const char* pack_verdict = "pack.checked.";
  // The hash that an index record keeps of its headers (FNV-1a).
  static std::uint64_t index_hash(std::span<const std::uint8_t> headers);
  // The bounds on what a package may claim, checked before anything is
  // allocated: its records give 32-bit sizes; a member (or a tile, a mask)
  // unpacks into memory of its own when it is opened.
  static constexpr std::uint64_t max_package_size = std::uint64_t(4) << 30;
  static constexpr std::uint64_t max_member_size = std::uint64_t(256) << 20;
  // A picture's side in pixels: its tiles are as many surfaces.
  static constexpr int max_picture_side = max_side;
  // What package_fault says of a package file that is not there.
  static constexpr const char* missing_package = "is missing";

  // Stores the folder (ending with a separator); unless local, opens and
  // indexes its six packages. False when nothing lies at the folder's
  // "general.data"; a later package missing, a package that is no file to
  // read ("Package data/general.data is a folder, not a file") or a broken
  // one ends the program, and so does one larger than max_package_size or a
  // record that claims more than max_member_size, before anything is
  // allocated for it. Each package is checked as its index is read, and
  // refused at its first fault without reading the rest. A set mixed from
  // two packs (their pack marks differ, or some have none) ends it too,
  // naming the packages. Handles opened before keep the packages they read.
  bool init(const std::string& folder, bool local);
  // What keeps a package file from being read, in words for the game's
  // author: missing_package, "is a folder, not a file", "is no regular
  // file", "cannot be read (Permission denied)"; empty when nothing does.
  static std::string package_fault(const std::string& path);
  // The version of the engine whose check the packages served passed, as
  // their verdict names it; empty for packages packed without the check.
  const std::string& checked_by() const { return m_checked_by; }
  // Indexes packages already in memory, in the order of package_names;
  // names in messages are folder + package file name. Gives back the
  // packages held before that no open handle still reads, whose memory a
  // caller that adopts again and again may fill anew.
  Packages adopt(const std::string& folder, Packages packages);

  // A package member (empty handle when not in the index), or with local
  // the file folder + name. A member that its package no longer holds (the
  // file cut short since the start) ends the program, naming the package.
  Packaged_asset open(const std::string& name, bool local = false);
  // Reads a package member whole into the destination, which must have
  // room for it, without a copy in between; its size, or nothing when the
  // member is not in the index.
  std::optional<std::uint64_t> read(const std::string& name, std::span<std::uint8_t> destination);
  // Decompresses tile (x, y) of an image, or its highlight, into the pixels
  // of the destination, which must have the tile's size.
  void open(const std::string& name, SDL_Surface* destination, unsigned x, unsigned y, bool highlight);
  // Width, height and pixel format of an image; zeros for other members.
  // One that the index lacks ends the program, with the nearest name of
  // its folder and extension.
  std::tuple<int, int, std::uint32_t> image_info(const std::string& name) const;
  // "Packaged asset images/objects/lamp.png not found; did you mean lamb?"
  std::string not_found(const std::string& name) const;
  // "; did you mean lamb?": the member of the same folder and extension
  // whose name is nearest the name's, as not_found gives it; empty when
  // none is near. The same among the members given.
  std::string near_member(const std::string& name) const;
  static std::string near_member(const std::string& name, const std::vector<std::string>& members);
  bool exists(const std::string& name) const;
  // Unpacks every LZ4 block of the packages once, in the order of their
  // bytes: the first that does not give the size its record claims, in the
  // words of the fatal check that opening it would end in ("LZ4 decompressed
  // size differs from expected (-3 != 10) (package data/general.data,
  // member data/init.yaml)"); empty when every one does.
  std::string damaged_member();
  // A file of the per-user folder; for reading, a symbolic link at its name
  // and a file larger than max_pref_size are refused (a false handle whose
  // failure() says so).
  static Packaged_asset open_pref(const std::string& name, bool write);
  static constexpr std::uint64_t max_pref_size = 16 << 20;
  std::string local_file_name(const std::string& name) const;
  // The file name of a package in a data folder: "general.data" for 0.
  static std::string package_file_name(std::size_t number);
  const std::unordered_map<std::string, Packaged_asset_info>& asset_map() const;

  // Benchmark seam: told the index key of every member and tile taken out
  // of the packages, decompressed or copied, as it is taken; members served
  // in place are not told. The start benchmark redoes exactly that work.
  using Decode_trace = std::function<void(const std::string& key)>;
  void set_decode_trace(Decode_trace trace);

  // While one lives, fatal messages end with the package that holds the
  // member and the member: "(package data/sounds.data, member
  // sounds/effects/bell.ogg)", after the place of the document that uses
  // the member, when one is known: "(data/sounds/bell.yaml:2, sound bell;
  // package ...)". The name must outlive the place.
  class Member_place : public Fatal_place
  {
  public:
    Member_place(const Packaged_asset_manager& packages, const std::string& member);
    std::string where() const override;
    // The file and line of the document that uses the member, if known.
    std::string file_line() const override;

  private:
    const Packaged_asset_manager& m_packages;
    const std::string& m_member;
  };

  // Images under these folders carry highlight tiles and a collision mask.
  static bool is_highlighted(const std::string& image_name);
  // Images of ground maps are stored as a single tile, whatever their size.
  static bool is_single_tile(const std::string& image_name);
  // The key of tile (x, y) of an image, or of its highlight.
  static std::string tile_key(const std::string& image_name, unsigned x, unsigned y,
                              bool highlight);

private:
  class Package;
  using Served = std::array<std::shared_ptr<Package>, nb_packages>;

  // Serves the packages and their index from now on; packages gets the
  // ones served before.
  void take(const std::string& folder, Served& packages,
            std::unordered_map<std::string, Packaged_asset_info> index, std::string checked_by);
  // The stored bytes of a member (its LZ4 block, or its plain bytes): in
  // place in memory, or read into the scratch buffer.
  const std::uint8_t* stored_bytes(const std::string& name, const Packaged_asset_info& info);

  std::string m_folder;
  std::string m_checked_by;
  Served m_packages;
  std::unordered_map<std::string, Packaged_asset_info> m_index;
  Decode_trace m_decode_trace;
  // Compressed members are read into this buffer to be decompressed: kept
  // for the next up to largest_kept_scratch, so that a room's tiles
  // allocate once.
  std::unique_ptr<std::uint8_t[]> m_scratch;
  std::uint64_t m_scratch_size = 0;

  static Packaged_asset_manager* serving;
};

} // namespace Tavlin
