#include "Packer.hpp"
#include "Member_check.hpp"

#include <Tavlin/Check/Game_check.hpp>
#include <Tavlin/Component/Ground_map.hpp>
#include <Tavlin/Files/Game_layout.hpp>
#include <Tavlin/Third_party/LZ4.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/bitmap.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/splitter.hpp>
#include <Tavlin/Utils/string.hpp>
#include <Tavlin/Version.hpp>

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>

namespace Tavlin::Pack
{

namespace
{

using Manager = Packaged_asset_manager;
using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t longest_name = 255;
constexpr int largest_side = Manager::max_picture_side;

void put_u16(Bytes& out, std::uint16_t value)
{
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put_u32(Bytes& out, std::uint32_t value)
{
  put_u16(out, static_cast<std::uint16_t>(value & 0xFFFF));
  put_u16(out, static_cast<std::uint16_t>(value >> 16));
}

void put_name(Bytes& out, const std::string& member, const std::string& stored_name)
{
  if (stored_name.size() > longest_name)
    throw Pack_error(member + ": the stored name \"" + stored_name + "\" is over "
                     + std::to_string(longest_name) + " bytes");
  out.push_back(static_cast<std::uint8_t>(stored_name.size()));
  out.insert(out.end(), stored_name.begin(), stored_name.end());
}

} // namespace

// A record as it is written, and its header: every byte of it but the
// bytes of its member, its tiles and its mask, which the index of its
// package holds.
struct Package_set::Record
{
  Bytes bytes;
  Bytes header;
  // The member's bytes, which end a plain member's record: written after
  // the bytes above from where the caller keeps them, not copied.
  std::span<const std::uint8_t> plain;

  void u16(std::uint16_t value)
  {
    put_u16(bytes, value);
    put_u16(header, value);
  }
  void u32(std::uint32_t value)
  {
    put_u32(bytes, value);
    put_u32(header, value);
  }
  void name(const std::string& member, const std::string& stored_name)
  {
    put_name(bytes, member, stored_name);
    put_name(header, member, stored_name);
  }
  void data(const Bytes& data) { bytes.insert(bytes.end(), data.begin(), data.end()); }
  void block(const Bytes& block)
  {
    u32(static_cast<std::uint32_t>(block.size()));
    data(block);
  }
};

std::filesystem::path packing_folder(const std::filesystem::path& data)
{
  // Beside the folder itself, not where a link to it stands: a rename moves
  // a package within one file system alone.
  std::filesystem::path folder = std::filesystem::weakly_canonical(data);
  if (folder.filename().empty())
    folder = folder.parent_path();
  return folder.parent_path() / (folder.filename().string() + ".packing");
}

namespace
{

Bytes compress(const void* bytes, std::size_t size)
{
  return Third_party::lz4_compress_buffer(bytes, size);
}

// The pixels of a tile of a 32-bit picture, row after row without
// padding: read in place where its rows follow each other in the picture
// (a picture stored whole, a column of tiles as wide as it), else copied
// into the room given, which serves every tile of the picture.
std::span<const std::uint8_t> tile_pixels(const SDL_Surface& image, const SDL_Rect& tile, Bytes& room)
{
  const auto* first = static_cast<const std::uint8_t*>(image.pixels) + std::ptrdiff_t(tile.y) * image.pitch
                      + std::ptrdiff_t(tile.x) * 4;
  const auto row = static_cast<std::size_t>(tile.w) * 4;
  const auto size = row * static_cast<std::size_t>(tile.h);
  if (row == static_cast<std::size_t>(image.pitch))
    return {first, size};
  room.resize(size);
  for (int y = 0; y < tile.h; ++y)
    std::memcpy(room.data() + std::size_t(y) * row, first + std::ptrdiff_t(y) * image.pitch, row);
  return {room.data(), size};
}

// The picture lightened halfway towards white, its alpha kept.
void highlight(std::span<const std::uint8_t> pixels, Bytes& light)
{
  light.assign(pixels.begin(), pixels.end());
  for (std::size_t i = 0; i < light.size(); i += 4)
    for (std::size_t channel = 0; channel < 3; ++channel)
      light[i + channel] = static_cast<std::uint8_t>(light[i + channel] + (255 - light[i + channel]) / 2);
}

// Set where the pixel is not fully transparent.
Bitmap_2 mask_of(const SDL_Surface* surface)
{
  Bitmap_2 mask(static_cast<std::uint64_t>(surface->w), static_cast<std::uint64_t>(surface->h), false);
  const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
  for (int y = 0; y < surface->h; ++y)
    for (int x = 0; x < surface->w; ++x)
      mask.set(static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y),
               pixels[y * surface->pitch + x * 4 + 3] > 0);
  return mask;
}

// Writes the file whole, made anew; a write that fails (a full disk, a
// file-size limit) says so with the file and the system's reason, and
// leaves no part of the file behind.
void write_file(const std::string& path, const void* bytes, std::size_t size)
{
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr)
    throw Pack_error(path + ": cannot be written (" + std::strerror(errno) + ")");
  const bool written = std::fwrite(bytes, 1, size, file) == size && std::fflush(file) == 0;
  const int error = errno;
  if (std::fclose(file) == 0 && written)
    return;
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  throw Pack_error(path + ": cannot be written (" + std::strerror(written ? errno : error) + ")");
}

// In one read of its size: a sound of megabytes as fast as the disk gives it.
Bytes read_file(const std::filesystem::path& path)
{
  std::ifstream file(path, std::ios::binary);
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  Bytes bytes(error ? 0 : size);
  if (!file || error
      || !file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    throw Pack_error(path.string() + ": cannot be read");
  return bytes;
}

std::filesystem::path package_file(const std::filesystem::path& data, std::size_t number)
{
  return data / Manager::package_file_name(number);
}

// What a pack is told of its steps; the tests' seam.
Step_trace step_trace;
// The bound of a package a pack keeps to; the tests' seam.
std::uint64_t package_bound = Manager::max_package_size;

void trace(const std::string& step)
{
  if (step_trace)
    step_trace(step);
}

std::filesystem::path note_file(const std::filesystem::path& data)
{
  return data / Manager::unfinished_pack_note;
}

// Where the note is written before it replaces the previous one.
std::string temporary_note(const std::filesystem::path& data)
{
  return note_file(data).string() + ".tmp";
}

// Removes the packages of the folder.
void remove_packages(const std::filesystem::path& folder)
{
  std::error_code ignored;
  for (std::size_t i = 0; i < Manager::nb_packages; ++i)
    std::filesystem::remove(package_file(folder, i), ignored);
}

// Removes what a pack cut short left beside the data folder: the folder of
// its packages and the temporary note.
void remove_temporaries(const std::filesystem::path& data)
{
  std::error_code ignored;
  std::filesystem::remove_all(packing_folder(data), ignored);
  std::filesystem::remove(temporary_note(data), ignored);
}

// Moves the six packages of a folder in place of the data folder's.
void move_packages(const std::filesystem::path& from, const std::filesystem::path& data)
{
  for (std::size_t i = 0; i < Manager::nb_packages; ++i)
  {
    std::filesystem::rename(package_file(from, i), package_file(data, i));
    trace("package " + std::to_string(i));
  }
}

// Each package with its final zero byte.
Packages terminated(Packages packages)
{
  for (Bytes& package : packages)
    package.push_back(0);
  return packages;
}

// The masks of the ground maps that a room names ("null" holds the place of
// a missing first map).
std::vector<std::string> ground_masks(const std::string& room)
{
  Third_party::Yaml document(room);
  std::string damage;
  if (document.parse(damage) == Third_party::Yaml::Parsed::damaged)
    throw Pack_error(damage);
  if (!document.has("ground_map"))
    return {};
  const Third_party::Yaml::Node& maps = document["ground_map"];
  std::vector<std::string> names =
    maps.size() != 0 ? maps.string_array() : std::vector<std::string>{maps.string()};
  std::vector<std::string> masks;
  for (const std::string& name : names)
    if (name != "null")
      masks.push_back("images/backgrounds/" + name + ".png");
  return masks;
}

// A PNG file's bytes as libpng reads them, and the first fault it met, in
// its words ("IDAT: CRC error"): the packer tells it with the file's name,
// and the library prints nothing of its own.
struct Png_reading
{
  const Bytes& bytes;
  std::size_t at = 0;
  std::string fault{};
};

[[noreturn]] void png_fault(png_structp png, png_const_charp message)
{
  static_cast<Png_reading*>(png_get_error_ptr(png))->fault = message;
  png_longjmp(png, 1);
}

// A warning leaves the picture whole.
void png_warning(png_structp, png_const_charp) {}

void png_bytes(png_structp png, png_bytep destination, png_size_t count)
{
  Png_reading& reading = *static_cast<Png_reading*>(png_get_io_ptr(png));
  if (count > reading.bytes.size() - reading.at)
    png_error(png, "the file ends before the picture does");
  std::memcpy(destination, reading.bytes.data() + reading.at, count);
  reading.at += count;
}

// Reads the picture's header, and sets libpng to give any kind of PNG as
// 8-bit red, green, blue and alpha; false with the fault in the reading.
// Only plain C objects live here and below: a fault jumps out of libpng to
// the setjmp, past any destructor.
bool read_png_header(png_structp png, png_infop info, png_uint_32& width, png_uint_32& height)
{
  if (setjmp(png_jmpbuf(png)))
    return false;
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info);
  const png_uint_32 h = png_get_image_height(png, info);
  if (w > png_uint_32(largest_side) || h > png_uint_32(largest_side))
  {
    // Words in a plain array: the jump out of png_error would skip a
    // string's destructor.
    char fault[96];
    std::snprintf(fault, sizeof fault, "the image is %lu x %lu pixels, more than %d a side",
                  static_cast<unsigned long>(w), static_cast<unsigned long>(h), largest_side);
    png_error(png, fault);
  }
  width = w;
  height = h;
  return true;
}

// Reads the picture's rows into the pixels of a surface; false with the
// fault in the reading.
bool read_png_rows(png_structp png, SDL_Surface* surface)
{
  png_bytep* volatile rows = nullptr;
  if (setjmp(png_jmpbuf(png)))
  {
    std::free(rows);
    return false;
  }
  rows = static_cast<png_bytep*>(std::malloc(std::size_t(surface->h) * sizeof(png_bytep)));
  if (rows == nullptr)
    png_error(png, "out of memory");
  for (int y = 0; y < surface->h; ++y)
    rows[y] = static_cast<png_bytep>(surface->pixels) + std::size_t(y) * std::size_t(surface->pitch);
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  std::free(rows);
  return true;
}

// The picture as a surface of RGBA32 pixels. They are written whole, over
// the pixels of an earlier picture where the engine kept them: neither
// cleared first nor faulted in anew for each large picture.
Third_party::SDL::Surface decode_png(const std::string& name, const Bytes& bytes)
{
  Png_reading reading{bytes};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reading, png_fault, png_warning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr)
  {
    png_destroy_read_struct(&png, nullptr, nullptr);
    throw Pack_error(name + ": cannot read the PNG (out of memory)");
  }
  png_set_read_fn(png, &reading, png_bytes);
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  Third_party::SDL::Surface image;
  if (read_png_header(png, info, width, height))
  {
    image = Third_party::SDL::unfilled_surface(int(width), int(height), SDL_PIXELFORMAT_RGBA32);
    if (image == nullptr)
      reading.fault = "out of memory";
    else if (!read_png_rows(png, image.get()))
      image = nullptr;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (image == nullptr)
    throw Pack_error(name + ": unreadable PNG (" + reading.fault + ")");
  return image;
}

// Builds the graph members that the rooms' ground maps need and the source
// lacks. Each room is packed again alone and read with the engine's own
// reader, with no more than one room in memory. A mask is read as the
// packer reads every PNG, into the very pixels that its record stores and
// the engine will see (a ground map is stored whole, as RGBA32), rather
// than packed and unpacked once more.
void add_ground_graphs(Package_set& set, const std::filesystem::path& source, const std::vector<std::string>& members)
{
  std::set<std::string> present(members.begin(), members.end());
  // The rooms' documents are read as the engine reads them.
  Manager packages;
  const Manager::Serving serving(packages);
  for (const std::string& room : members)
  {
    if (!startswith(room, "data/rooms/") || !endswith(room, ".yaml"))
      continue;
    Package_set packed;
    packed.add_file(room, read_file(source / room));
    packages.adopt("", packed.finish());
    for (const std::string& mask : ground_masks(room))
    {
      const std::string graph = Component::Ground_map::graph_member(mask);
      if (present.contains(graph))
        continue;
      if (!present.contains(mask))
        throw Pack_error(room + ": the ground map " + mask + " is missing" + Manager::near_member(mask, members));
      Component::Ground_map ground("background", "ground_map",
                                   decode_png(mask, read_file(source / mask)), 0, 0);
      ground.build_graph([] {});
      std::string bytes = Component::Ground_map::encode(ground.graph());
      set.add_file(graph, Bytes(bytes.begin(), bytes.end()));
      present.insert(graph);
    }
  }
}

} // namespace

namespace
{

const std::string past_bound = "more than the " + std::to_string(Manager::max_package_size >> 30)
                               + " GiB a package may hold, and no engine starts such a package; pack fewer or "
                               + "smaller files";

} // namespace

void Package_set::refuse_sounds_past(std::uint64_t largest, const std::vector<std::string>& members,
                                     const std::vector<std::uint64_t>& sizes)
{
  constexpr std::size_t sounds = 5;
  // Each record's header stands twice, in the record and in the index: its
  // name's length and name, and the member's size.
  std::uint64_t size = closing_size;
  std::size_t count = 0;
  for (std::size_t i = 0; i < members.size(); ++i)
    if (!endswith(members[i], ".png") && package_for(members[i]) == sounds)
    {
      size += sizes[i] + 2 * (1 + members[i].size() + 4);
      ++count;
    }
  if (size > largest)
    throw Pack_error(Manager::package_file_name(sounds) + " would hold " + std::to_string(size) + " bytes with its "
                     + std::to_string(count) + " sounds, which are stored as they are, " + past_bound);
}

std::size_t Package_set::package_for(const std::string& name)
{
  std::size_t number = 0;
  if (endswith(name, ".png"))
    number = startswith(name, "images/animations/") ? 3 : startswith(name, "images/scenery/") ? 4 : 2;
  else if (startswith(name, "sounds/"))
    number = 5;
  else if (name == "data/locale.yaml")
    number = 1;
  return number;
}

Package_set::Package_set(const std::filesystem::path& folder)
  : m_data(folder)
{
  std::filesystem::create_directories(folder);
  for (std::size_t i = 0; i < m_files.size(); ++i)
  {
    m_files[i] = std::fopen(package_file(folder, i).c_str(), "wb");
    if (m_files[i] == nullptr)
      throw Pack_error(package_file(folder, i).string() + ": cannot be written (" + std::strerror(errno) + ")");
  }
}

Package_set::~Package_set()
{
  bool open = false;
  for (std::FILE*& file : m_files)
    if (file != nullptr)
    {
      std::fclose(std::exchange(file, nullptr));
      open = true;
    }
  if (open)
    remove_packages(m_data);
}

void Package_set::put(std::size_t package, const std::string& member, const Record& record)
{
  // The mark, the index's record and the final zero byte are still to
  // come: a package that could not hold them is refused at the member that
  // would carry it past the bound, before anything of it is in place.
  const std::uint64_t length = record.bytes.size() + record.plain.size();
  const std::uint64_t size = m_sizes[package] + length + m_headers[package].size() + record.header.size()
                             + closing_size;
  if (size > m_largest_package)
    throw Pack_error(member + ": " + Manager::package_file_name(package) + " would hold " + std::to_string(size)
                     + " bytes with it, " + past_bound);
  for (const std::span<const std::uint8_t> part : {std::span<const std::uint8_t>(record.bytes), record.plain})
    for (const std::uint8_t byte : part)
      m_mark = (m_mark ^ byte) * 0x100000001b3;
  m_empty = m_empty && length == 0;
  m_sizes[package] += length;
  m_headers[package].insert(m_headers[package].end(), record.header.begin(), record.header.end());
  write(package, record.bytes);
  write(package, record.plain);
}

void Package_set::write(std::size_t package, std::span<const std::uint8_t> bytes)
{
  if (m_data.empty())
  {
    m_packages[package].insert(m_packages[package].end(), bytes.begin(), bytes.end());
    return;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), m_files[package]) != bytes.size())
    throw Pack_error(package_file(m_data, package).string() + ": cannot be written (" + std::strerror(errno) + ")");
}

Bytes Package_set::index_record(std::size_t package) const
{
  Bytes body = m_headers[package];
  body.push_back(0);
  const std::uint64_t hash = Manager::index_hash(body);
  const auto size = static_cast<std::uint32_t>(body.size() + 12);
  Bytes record;
  put_name(record, Manager::pack_index, Manager::pack_index);
  put_u32(record, size);
  record.insert(record.end(), body.begin(), body.end());
  put_u32(record, static_cast<std::uint32_t>(hash));
  put_u32(record, static_cast<std::uint32_t>(hash >> 32));
  put_u32(record, size);
  record.push_back(0);
  return record;
}

void Package_set::put_in_place()
{
  if (m_verdict)
  {
    const std::string name = Manager::pack_verdict + Version::str(false);
    Record verdict;
    verdict.name(name, name);
    verdict.u32(0);
    put(0, name, verdict);
  }
  // The same mark in all six tells the engine that they are of one pack; a
  // pack of nothing has none to tell.
  Record mark;
  if (!m_empty)
  {
    mark.name(Manager::pack_mark, Manager::pack_mark);
    mark.u32(static_cast<std::uint32_t>(Manager::pack_mark_size));
    Bytes value;
    for (std::size_t shift = 0; shift < 8 * Manager::pack_mark_size; shift += 8)
      value.push_back(static_cast<std::uint8_t>(m_mark >> shift));
    // Read as a field, the mark's bytes belong to its header too.
    mark.data(value);
    mark.header.insert(mark.header.end(), value.begin(), value.end());
  }
  for (std::size_t i = 0; i < m_files.size(); ++i)
  {
    put(i, Manager::pack_mark, mark);
    // A pack of nothing has no records to index either.
    write(i, m_empty ? Bytes{0} : index_record(i));
    const bool flushed = std::fflush(m_files[i]) == 0;
    const int error = errno;
    const bool closed = std::fclose(std::exchange(m_files[i], nullptr)) == 0;
    if (!flushed || !closed)
    {
      // The others stay open: the destructor removes every package.
      remove_packages(m_data);
      throw Pack_error(package_file(m_data, i).string() + ": cannot be written ("
                       + std::strerror(flushed ? errno : error) + ")");
    }
    trace("temporary " + std::to_string(i));
  }
}

void Package_set::add_file(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
  if (name == Manager::pack_mark || name == Manager::pack_index || startswith(name, Manager::pack_verdict))
    throw Pack_error(name + ": the name is the packer's own, for the mark, the verdict and the index of the pack");
  // Stored compressed, a name ending with ".sdl_surface" would read as an image.
  if (contains(name + Manager::compressed_marker, Manager::image_marker))
    throw Pack_error(name + ": a member name must not contain \"" + Manager::image_marker
                     + "\" nor end with \".sdl_surface\"");
  if (!endswith(name, ".png"))
    return add_member(name, bytes);
  add_image(name, decode_png(name, bytes).get());
}

void Package_set::add_member(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
  Record out;
  // Music and long sound effects stream from the package in place while
  // they play (compressed, each play would unpack a copy first, and Ogg
  // Vorbis hardly shrinks); other members are compressed when that saves
  // more than the extra size field.
  if (!startswith(name, "sounds/"))
    if (const Bytes block = compress(bytes.data(), bytes.size()); block.size() + 4 < bytes.size())
    {
      out.name(name, name + Manager::compressed_marker);
      out.u32(static_cast<std::uint32_t>(bytes.size()));
      out.block(block);
      return put(package_for(name), name, out);
    }
  if (contains(name, Manager::compressed_marker))
    throw Pack_error(name + ": a member stored plain must not contain \"" + Manager::compressed_marker
                     + "\" in its name");
  out.name(name, name);
  out.u32(static_cast<std::uint32_t>(bytes.size()));
  out.plain = bytes;
  put(package_for(name), name, out);
}

void Package_set::add_image(const std::string& name, SDL_Surface* surface)
{
  if (surface->w > largest_side || surface->h > largest_side)
    throw Pack_error(name + ": the image is " + std::to_string(surface->w) + " x "
                     + std::to_string(surface->h) + " pixels, more than " + std::to_string(largest_side)
                     + " a side");
  // A PNG is read as RGBA32 already, its pixels in place: only other
  // surfaces are converted.
  Surface_ptr converted;
  if (surface->format->format != SDL_PIXELFORMAT_RGBA32 || SDL_MUSTLOCK(surface))
  {
    converted.reset(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
    if (converted == nullptr)
      throw Pack_error(name + ": cannot convert the image (" + SDL_GetError() + ")");
  }
  const SDL_Surface& image = converted != nullptr ? *converted : *surface;

  Record record;
  record.name(name, name.substr(0, name.size() - 4) + Manager::image_marker);
  record.u16(static_cast<std::uint16_t>(image.w));
  record.u16(static_cast<std::uint16_t>(image.h));
  record.u32(SDL_PIXELFORMAT_RGBA32);
  const bool lighten = Manager::is_highlighted(name);
  Bytes room;
  Bytes light;
  for (const Splitter::Tile& tile : Splitter::tiles(image.w, image.h, Manager::is_single_tile(name)))
  {
    const std::span<const std::uint8_t> pixels = tile_pixels(image, tile.rect, room);
    record.block(compress(pixels.data(), pixels.size()));
    if (lighten)
    {
      highlight(pixels, light);
      record.block(compress(light.data(), light.size()));
    }
  }
  if (lighten)
  {
    const Bitmap_2 mask = mask_of(&image);
    record.u32(static_cast<std::uint32_t>(mask.size()));
    record.block(compress(mask.data(), mask.size()));
  }
  put(package_for(name), name, record);
}

Packages Package_set::snapshot() const
{
  return terminated(m_packages);
}

Packages Package_set::finish()
{
  return terminated(std::exchange(m_packages, {}));
}

namespace
{
namespace fs = std::filesystem;

// What stands at a path that is neither a file nor a folder, in an author's
// words.
std::string kind_of(fs::file_type type)
{
  switch (type)
  {
  case fs::file_type::not_found:
    return "nothing";
  case fs::file_type::fifo:
    return "a FIFO";
  case fs::file_type::socket:
    return "a socket";
  case fs::file_type::character:
  case fs::file_type::block:
    return "a device";
  default:
    return "no file";
  }
}

// The files of the game in the source folder, refusing by name, at the first,
// whatever the packer cannot pack as a file of the game: what is neither a
// file nor a folder (a FIFO would hold the pack up, a device never ends), a
// link to such a thing or to a folder, which the walk does not follow, and
// a link that leads out of the source folder, whose member name would
// climb out of it. A link to a file within it is packed under its own name.
std::vector<fs::path> game_files(const fs::path& source)
{
  const fs::path root = fs::canonical(source);
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(source))
  {
    const std::string name = entry.path().string();
    if (!entry.is_symlink())
    {
      if (entry.is_regular_file())
        files.push_back(entry.path());
      else if (!entry.is_directory())
        throw Pack_error(name + ": " + kind_of(entry.status().type()) + ", not a file: a game's folder holds files "
                         + "and folders alone");
      continue;
    }
    const fs::file_type type = entry.status().type();
    const fs::path target = type == fs::file_type::not_found ? fs::read_symlink(entry.path())
                                                              : fs::canonical(entry.path());
    if (type == fs::file_type::directory)
      throw Pack_error(name + ": a link to a folder, " + target.string() + ", which the packer does not follow; copy "
                       + "the folder, or link its files");
    if (type != fs::file_type::regular)
      throw Pack_error(name + ": a link to " + target.string() + ", " + kind_of(type) + ", not a file");
    const auto outside = std::mismatch(root.begin(), root.end(), target.begin(), target.end()).first;
    if (outside != root.end())
      throw Pack_error(name + ": a link out of the game's folder, to " + target.string());
    files.push_back(entry.path());
  }
  // Sorted, so that the same sources always give the same packages.
  std::sort(files.begin(), files.end());
  return files;
}

// Where the files stand, refused as the check refuses it, all at once and
// before anything is packed.
void refuse_layout_mistakes(const std::vector<std::string>& members)
{
  std::vector<std::string> lines;
  for (const Files::Layout_mistake& mistake : Files::layout_mistakes(members))
    lines.push_back(mistake.line());
  if (!lines.empty())
    throw Pack_error(joined(lines, "\n"));
}

// Packs the files of the source folder into the packages of the folder,
// with the verdict of the check when it is to check them.
void pack_files(const fs::path& source, const fs::path& folder, Checking checking)
{
  if (!fs::is_directory(source))
    throw Pack_error(source.string() + ": not a folder");
  const std::vector<fs::path> files = game_files(source);
  // Named by their own paths, never by where a link leads.
  std::vector<std::string> members;
  for (const fs::path& file : files)
  {
    members.push_back(file.lexically_relative(source).generic_string());
    // The engine refuses a package whose names are not text.
    if (!is_printable_text(members.back()))
      throw Pack_error(escaped(members.back()) + ": the name is not text without control characters, which a "
                       + "member's name must be");
  }
  refuse_layout_mistakes(members);
  std::vector<std::uint64_t> sizes;
  for (const fs::path& file : files)
    sizes.push_back(fs::file_size(file));
  Package_set::refuse_sounds_past(package_bound, members, sizes);
  Package_set set(folder);
  set.limit_packages(package_bound);
  for (std::size_t i = 0; i < files.size(); ++i)
  {
    const Bytes bytes = read_file(files[i]);
    check_member(members[i], bytes);
    set.add_file(members[i], bytes);
  }
  add_ground_graphs(set, source, members);
  if (checking == Checking::whole_game)
    set.carry_verdict();
  set.put_in_place();
}

// tavlin --check on the packages of the folder, which prints what it finds
// as the command does; refused where it finds a mistake, or cannot read
// them.
void refuse_mistakes(const fs::path& folder)
{
  trace("check");
  const int status = Game_check::run(folder.string() + "/");
  // Its lines come before what the packer says of them.
  std::fflush(stdout);
  if (status != 0)
    throw Pack_error("the check refused the game");
}

// Replaces the note of an unfinished pack with the text, whole: a note
// that cannot be written (a full disk, a file-size limit) leaves the
// previous one as it was, never an empty one.
void write_note(const std::filesystem::path& data, const std::string& text)
{
  const std::string line = text + '\n';
  write_file(temporary_note(data), line.data(), line.size());
  std::error_code error;
  std::filesystem::rename(temporary_note(data), note_file(data), error);
  if (!error)
    return;
  std::error_code ignored;
  std::filesystem::remove(temporary_note(data), ignored);
  throw Pack_error(note_file(data).string() + ": cannot be written (" + error.message() + ")");
}

// What a failed pack leaves: whether the packages of the folder are an
// earlier pack's, and whether a note refuses them.
std::string left_by_failure(const std::filesystem::path& data)
{
  namespace fs = std::filesystem;
  std::error_code error;
  const bool earlier = fs::exists(package_file(data, 0), error);
  const bool noted = fs::exists(note_file(data), error);
  return "\nnothing was packed into " + data.string() + ": "
         + (earlier ? "the packages there are an earlier pack's" : "no packages were written")
         + (noted ? "; tavlin --check refuses the folder until a pack succeeds" : "");
}

// The note of a failed pack, with the reason, and the error that says so
// and what the pack left.
std::string failed(const std::filesystem::path& source, const std::filesystem::path& data, const std::string& reason)
{
  // Where the reason cannot be noted, the note of the pack's start stays.
  std::string unnoted;
  try
  {
    write_note(data, "tavlin-pack pack " + source.string() + " failed: " + reason);
  }
  catch (const Pack_error& note_error)
  {
    unnoted = std::string("\n") + note_error.what();
  }
  return reason + unnoted + left_by_failure(data);
}

} // namespace

void pack(const std::filesystem::path& source, const std::filesystem::path& data, Checking checking)
{
  namespace fs = std::filesystem;
  // The note stays while the packages may be an earlier pack's, or a mix:
  // from before the first write until all six are in place, and for good
  // when the pack fails.
  fs::create_directories(data);
  // What a pack killed half-way left.
  remove_temporaries(data);
  // A note that cannot be written stops the pack before anything changed:
  // the earlier packages and note stay as they were.
  try
  {
    write_note(data, "tavlin-pack pack " + source.string() + " began and did not finish");
  }
  catch (const Pack_error& error)
  {
    throw Pack_error(error.what() + left_by_failure(data));
  }
  trace("note");
  // The packages are made and checked beside the data folder, and replace
  // its own only then. A fatal check of the engine's readers (a document
  // that is no YAML, say) fails the pack as an error does: its note keeps
  // the reason, and the packer tells it in its own words.
  const fs::path packing = packing_folder(data);
  try
  {
    const Fatal_catch catching;
    pack_files(source, packing, checking);
    if (checking == Checking::whole_game)
      refuse_mistakes(packing);
    move_packages(packing, data);
  }
  catch (const std::exception& error)
  {
    remove_temporaries(data);
    throw Pack_error(failed(source, data, error.what()));
  }
  remove_temporaries(data);
  fs::remove(note_file(data));
}

void write_packages(const Packages& packages, const std::filesystem::path& data)
{
  namespace fs = std::filesystem;
  // Every package goes beside the folder first; the packages replace the
  // old ones only when all six were written.
  fs::create_directories(data);
  const fs::path packing = packing_folder(data);
  try
  {
    fs::create_directories(packing);
    for (std::size_t i = 0; i < packages.size(); ++i)
    {
      write_file(package_file(packing, i).string(), packages[i].data(), packages[i].size());
      trace("temporary " + std::to_string(i));
    }
    move_packages(packing, data);
  }
  catch (...)
  {
    remove_temporaries(data);
    throw;
  }
  remove_temporaries(data);
}

void set_step_trace(Step_trace trace)
{
  step_trace = std::move(trace);
}

void set_package_bound(std::uint64_t largest)
{
  package_bound = largest == 0 ? Manager::max_package_size : largest;
}

void list(const std::filesystem::path& data, std::ostream& out)
{
  const std::string folder = data.string() + "/";
  Manager packages;
  if (!packages.init(folder, false))
    throw Pack_error(folder + "general.data: missing");
  std::vector<std::pair<std::string, Packaged_asset_info>> entries(packages.asset_map().begin(),
                                                                    packages.asset_map().end());
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [name, info] : entries)
  {
    out << name << '\t' << Manager::package_names[info.package] << '\t' << info.size;
    if (info.width != 0 || info.height != 0)
      out << '\t' << info.width << 'x' << info.height;
    out << '\n';
  }
}

} // namespace Tavlin::Pack
