#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Third_party/LZ4.hpp>
#include <Tavlin/Utils/bitmap.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/splitter.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string_view>
#include <tuple>

namespace Tavlin
{

const std::array<const char*, Packaged_asset_manager::nb_packages>
  Packaged_asset_manager::package_names = {
    "general", "locale", "images", "images_animations", "images_scenery", "sounds"};

std::string Packaged_asset_manager::folder_name;
Packaged_asset_manager::Packages Packaged_asset_manager::buffers;
Packaged_asset_manager::Mappings Packaged_asset_manager::mappings;
Packaged_asset_manager::Views Packaged_asset_manager::views;
std::uint64_t Packaged_asset_manager::read_since_given_back = 0;
std::unordered_map<std::string, Packaged_asset_info> Packaged_asset_manager::package_asset_map;
Packaged_asset_manager::Decode_trace Packaged_asset_manager::decode_trace;

namespace
{

using Index = std::unordered_map<std::string, Packaged_asset_info>;

// Walks the records of one package, trusting none of the lengths it reads:
// whatever would lead past the end of the package ends the program with a
// message naming it, at the first fault, so that a damaged or padded file
// of gigabytes is refused at once. Of a mapped package only the records'
// headers are read, from the file and not through the mapping: a game of
// thousands of pictures has tens of thousands of them, one every few pages,
// and a page fault for each would cost more than the reads.
class Package_reader
{
public:
  Package_reader(const std::string& path, std::uint64_t package, std::span<const std::uint8_t> bytes,
                 Index& index, const Third_party::SDL_file::Mapped_file* mapping = nullptr)
    : m_path(path)
    , m_package(package)
    , m_bytes(bytes)
    , m_mapping(mapping)
    , m_index(index)
  {
  }

  void read_records()
  {
    for (;;)
    {
      check(m_position < m_bytes.size(), "Broken package " + m_path + ": the final zero byte is missing");
      const std::uint8_t length = u8();
      if (length == 0)
        break;
      ++m_record;
      std::string name = text(length);
      // A damaged header reads as a name of stray bytes: show them, escaped,
      // rather than print control bytes or stop at a zero.
      check(is_printable_text(name), "Broken package " + m_path + ": record " + std::to_string(m_record)
                                       + " of " + file_name() + ": name is not text: \"" + escaped(name) + "\"");
      read_record(std::move(name));
    }
    check(m_position == m_bytes.size(), "Broken package " + m_path + ": data after the final zero byte at byte "
                                          + std::to_string(m_position));
  }

  // The package's pack mark, if it has one.
  std::optional<std::uint64_t> mark() const { return m_mark; }

private:
  void read_record(std::string stored_name)
  {
    using Manager = Packaged_asset_manager;
    // The stored name is cut to the member's name in place: opening a
    // folder makes one name per member, without copies.
    if (const auto marker = stored_name.find(Manager::image_marker); marker != std::string::npos)
    {
      stored_name.resize(marker);
      read_image(stored_name.append(".png"));
    }
    else if (contains(stored_name, Manager::compressed_marker))
    {
      stored_name.resize(stored_name.size() - 4);
      const std::uint32_t size = u32();
      const Packaged_asset_info info = block(stored_name, size);
      add(std::move(stored_name), info);
    }
    else if (stored_name == Manager::pack_mark)
      read_mark();
    else
    {
      const std::uint32_t size = u32();
      Packaged_asset_info info = entry();
      info.offset = skip(stored_name, size);
      info.size = size;
      add(std::move(stored_name), info);
    }
  }

  // The mark of the pack that wrote the package: kept aside, no member.
  void read_mark()
  {
    const std::uint32_t size = u32();
    check(size == Packaged_asset_manager::pack_mark_size,
          "Broken package " + m_path + ": its pack mark holds " + std::to_string(size) + " bytes instead of "
            + std::to_string(Packaged_asset_manager::pack_mark_size));
    m_mark = little_endian(Packaged_asset_manager::pack_mark_size);
  }

  void read_image(const std::string& name)
  {
    Packaged_asset_info image = entry();
    image.width = u16();
    image.height = u16();
    check(image.width <= Packaged_asset_manager::max_picture_side
            && image.height <= Packaged_asset_manager::max_picture_side,
          "Broken package " + m_path + ": " + name + " is " + std::to_string(image.width) + " x "
            + std::to_string(image.height) + " pixels, more than "
            + std::to_string(Packaged_asset_manager::max_picture_side) + " a side");
    image.format = u32();
    const std::uint64_t pixel_bytes = bytes_per_pixel(name, image.format);
    const bool highlighted = Packaged_asset_manager::is_highlighted(name);
    const bool single = Packaged_asset_manager::is_single_tile(name);
    for (const Splitter::Tile& tile : Splitter::tiles(image.width, image.height, single))
    {
      const SDL_Rect& rect = tile.rect;
      const auto size = static_cast<std::uint64_t>(rect.w) * rect.h * pixel_bytes;
      for (const bool highlight : {false, true})
      {
        if (highlight && !highlighted)
          continue;
        std::string key = Packaged_asset_manager::tile_key(name, tile.x, tile.y, highlight);
        Packaged_asset_info info = block(key, size);
        info.width = static_cast<std::uint16_t>(rect.w);
        info.height = static_cast<std::uint16_t>(rect.h);
        info.format = image.format;
        add(std::move(key), info);
      }
    }
    if (highlighted)
    {
      const std::string key = name + ".mask";
      const std::uint32_t size = u32();
      const std::uint64_t expected = Bitmap_2::byte_count(image.width, image.height);
      check(size == expected, "Broken package " + m_path + ": " + key + " holds "
                                + std::to_string(size) + " bytes instead of "
                                + std::to_string(expected));
      add(key, block(key, size));
    }
    add(name, image);
  }

  std::uint64_t bytes_per_pixel(const std::string& name, std::uint32_t format)
  {
    // SDL builds a format from almost any code: ask for its name instead.
    const bool known = std::string_view(SDL_GetPixelFormatName(format)) != "SDL_PIXELFORMAT_UNKNOWN";
    SDL_PixelFormat* details = known ? SDL_AllocFormat(format) : nullptr;
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(format));
    check(details != nullptr,
          "Broken package " + m_path + ": " + name + " has the unknown pixel format " + code);
    const std::uint64_t bytes = details->BytesPerPixel;
    SDL_FreeFormat(details);
    return bytes;
  }

  // The compressed size and block of an LZ4 member that expands to size.
  Packaged_asset_info block(const std::string& name, std::uint64_t size)
  {
    Packaged_asset_info info = entry();
    check(size <= Packaged_asset_manager::max_member_size,
          "Broken package " + m_path + ": " + name + " claims " + std::to_string(size) + " bytes, more than the "
            + std::to_string(Packaged_asset_manager::max_member_size >> 20) + " MiB a member may unpack to");
    info.compressed_size = u32();
    // A compressed size of 0 would make the entry read as plain bytes.
    check(info.compressed_size != 0, "Broken package " + m_path + ": " + name + " has an empty LZ4 block");
    check(size <= Third_party::lz4_largest_output(info.compressed_size),
          "Broken package " + m_path + ": " + name + " claims " + std::to_string(size)
            + " bytes from a block of " + std::to_string(info.compressed_size));
    info.offset = skip(name, info.compressed_size);
    info.size = size;
    return info;
  }

  Packaged_asset_info entry() const
  {
    Packaged_asset_info info;
    info.package = m_package;
    return info;
  }

  void add(std::string key, const Packaged_asset_info& info)
  {
    // The first entry of a name wins, across packages and within one.
    m_index.try_emplace(std::move(key), info);
  }

  // Moves past count bytes of what; gives where they begin.
  std::uint64_t skip(const std::string& what, std::uint64_t count)
  {
    check(count <= m_bytes.size() - m_position,
          "Broken package " + m_path + ": " + what + " runs past the end (" + std::to_string(count)
            + " bytes at byte " + std::to_string(m_position) + " of " + std::to_string(m_bytes.size()) + ")");
    const std::uint64_t start = m_position;
    m_position += count;
    return start;
  }

  // The count bytes at start, which skip() has found within the package:
  // in place in memory, or from the window of the file last read, read
  // anew where it does not hold them. A field is at most a name's 255
  // bytes, far less than the window.
  const std::uint8_t* at(std::uint64_t start, std::uint64_t count)
  {
    if (m_mapping == nullptr)
      return m_bytes.data() + start;
    if (start < m_window_start || start + count > m_window_start + m_window_size)
    {
      m_window_size = std::min<std::uint64_t>(m_window.size(), m_bytes.size() - start);
      errno = 0;
      const std::uint64_t read = m_mapping->read(start, {m_window.data(), m_window_size});
      // The file may have been cut short since it was mapped.
      check(read == m_window_size, "Package " + m_path + " cannot be read at byte " + std::to_string(start) + " ("
                                     + (errno != 0 ? std::strerror(errno) : "it ends there") + ")");
      m_window_start = start;
    }
    return m_window.data() + (start - m_window_start);
  }

  std::uint64_t little_endian(unsigned count)
  {
    const std::uint8_t* bytes = at(skip("a record", count), count);
    std::uint64_t value = 0;
    for (unsigned i = 0; i < count; ++i)
      value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    return value;
  }

  std::uint8_t u8() { return static_cast<std::uint8_t>(little_endian(1)); }
  std::uint16_t u16() { return static_cast<std::uint16_t>(little_endian(2)); }
  std::uint32_t u32() { return static_cast<std::uint32_t>(little_endian(4)); }

  std::string text(std::uint64_t length)
  {
    const std::uint64_t start = skip("a record name", length);
    return std::string(reinterpret_cast<const char*>(at(start, length)), length);
  }

  std::string file_name() const { return Packaged_asset_manager::package_file_name(m_package); }

  const std::string& m_path;
  const std::uint64_t m_package;
  const std::span<const std::uint8_t> m_bytes;
  // Null when the package is in memory.
  const Third_party::SDL_file::Mapped_file* const m_mapping;
  // The bytes of a mapped package last read, from m_window_start on.
  std::array<std::uint8_t, 4096> m_window{};
  std::uint64_t m_window_start = 0;
  std::uint64_t m_window_size = 0;
  Index& m_index;
  std::uint64_t m_position = 0;
  // Counted from 1, as the messages name them.
  std::uint64_t m_record = 0;
  std::optional<std::uint64_t> m_mark;
};

using Marks = std::array<std::optional<std::uint64_t>, Packaged_asset_manager::nb_packages>;

std::string package_path(const std::string& folder, std::size_t number)
{
  return folder + Packaged_asset_manager::package_file_name(number);
}

// Ends the program when the marked packages of a set are not all of one
// pack: a new general.data beside an old locale.data would play with texts
// that its data no longer name.
void refuse_mixed(const std::string& folder, const Marks& marks)
{
  const auto first = std::find_if(marks.begin(), marks.end(), [](const auto& mark) { return mark.has_value(); });
  for (auto other = first; other != marks.end(); ++other)
    check(!other->has_value() || *other == *first,
          "Packages of two packs in " + folder + ": " + package_path(folder, first - marks.begin()) + " and "
            + package_path(folder, other - marks.begin()) + " were not packed together; pack the game again");
}

} // namespace

Packaged_asset_manager::Member_place::Member_place(const std::string& member)
  : m_member(member)
{
}

namespace
{
// The place of the document that uses a member: the first around it that
// names one.
const Fatal_place* user_of(const Fatal_place* member)
{
  for (const Fatal_place* place = member->outer(); place != nullptr; place = place->outer())
    if (!place->where().empty())
      return place;
  return nullptr;
}
} // namespace

std::string Packaged_asset_manager::Member_place::file_line() const
{
  const Fatal_place* user = user_of(this);
  return user != nullptr ? user->file_line() : std::string();
}

std::string Packaged_asset_manager::Member_place::where() const
{
  const Fatal_place* used_by = user_of(this);
  const std::string user = used_by != nullptr ? used_by->where() : std::string();
  const auto found = package_asset_map.find(m_member);
  const std::string member = found == package_asset_map.end()
                               ? "member " + m_member
                               : "package " + package_path(folder_name, found->second.package)
                                   + ", member " + m_member;
  return user.empty() ? member : user + "; " + member;
}

std::string Packaged_asset_manager::package_fault(const std::string& path)
{
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found)
    return missing_package;
  if (error)
    return "cannot be read (" + error.message() + ")";
  if (std::filesystem::is_directory(status))
    return "is a folder, not a file";
  // A pipe would keep the open waiting; a device (a link to /dev/zero)
  // never ends.
  if (!std::filesystem::is_regular_file(status))
    return "is no regular file";
  if (std::FILE* file = std::fopen(path.c_str(), "rb"))
  {
    std::fclose(file);
    return {};
  }
  return std::string("cannot be read (") + std::strerror(errno) + ")";
}

namespace
{
// Maps a package file, refusing whatever is no package file to read, in
// the words of the check.
Third_party::SDL_file::Mapped_file map_package(const std::string& path)
{
  using Manager = Packaged_asset_manager;
  const std::string fault = Manager::package_fault(path);
  check(fault != Manager::missing_package, "Missing package " + path);
  check(fault.empty(), "Package " + path + " " + fault);
  std::string refused;
  Third_party::SDL_file::Mapped_file file(path, refused);
  // Changed between the look and the mapping.
  check(static_cast<bool>(file), "Package " + path + " " + (refused.empty() ? Manager::missing_package : refused));
  // A sparse or damaged file may claim any size: none is taken on trust.
  check(file.size() <= Manager::max_package_size,
        "Broken package " + path + ": " + std::to_string(file.size()) + " bytes, more than the "
          + std::to_string(Manager::max_package_size >> 30) + " GiB a package may hold");
  return file;
}
} // namespace

bool Packaged_asset_manager::init(const std::string& folder, bool local)
{
  folder_name = folder;
  if (local)
    return true;
  if (package_fault(package_path(folder, 0)) == missing_package)
    return false;
  // Built aside so that a broken package leaves the previous index intact.
  Mappings mapped;
  Index index;
  Marks marks;
  for (std::size_t i = 0; i < nb_packages; ++i)
  {
    const std::string path = package_path(folder, i);
    mapped[i] = map_package(path);
    Package_reader reader(path, i, {mapped[i].data(), mapped[i].size()}, index, &mapped[i]);
    reader.read_records();
    marks[i] = reader.mark();
  }
  refuse_mixed(folder, marks);
  Packages none;
  take(folder, none, mapped, std::move(index));
  return true;
}

Packaged_asset_manager::Packages Packaged_asset_manager::adopt(const std::string& folder, Packages packages)
{
  Index index;
  Marks marks;
  for (std::size_t i = 0; i < nb_packages; ++i)
  {
    const std::string path = package_path(folder, i);
    Package_reader reader(path, i, packages[i], index);
    reader.read_records();
    marks[i] = reader.mark();
  }
  refuse_mixed(folder, marks);
  Mappings none;
  take(folder, packages, none, std::move(index));
  return packages;
}

void Packaged_asset_manager::take(const std::string& folder, Packages& packages, Mappings& mapped,
                                  std::unordered_map<std::string, Packaged_asset_info> index)
{
  folder_name = folder;
  std::swap(buffers, packages);
  std::swap(mappings, mapped);
  for (std::size_t i = 0; i < nb_packages; ++i)
    views[i] = mappings[i] ? std::span<const std::uint8_t>(mappings[i].data(), mappings[i].size())
                           : std::span<const std::uint8_t>(buffers[i]);
  package_asset_map = std::move(index);
  read_since_given_back = 0;
}

const std::uint8_t* Packaged_asset_manager::bytes_of(const Packaged_asset_info& info)
{
  // What was read of the mapped packages stays in the process's memory
  // until given back: past the bound, all of it is, and is read again from
  // the disk when a member is opened again.
  read_since_given_back += info.compressed_size != 0 ? info.compressed_size : info.size;
  if (read_since_given_back > max_read_kept)
  {
    for (const Third_party::SDL_file::Mapped_file& mapping : mappings)
      mapping.release(0, mapping.size());
    read_since_given_back = 0;
  }
  return views[info.package].data() + info.offset;
}

Packaged_asset Packaged_asset_manager::open(const std::string& name, bool local)
{
  if (local)
    return Packaged_asset(local_file_name(name), false);
  const auto found = package_asset_map.find(name);
  if (found == package_asset_map.end())
    return {};
  const Packaged_asset_info& info = found->second;
  const std::uint8_t* bytes = bytes_of(info);
  if (info.compressed_size == 0)
    return Packaged_asset(bytes, info.size);
  if (decode_trace)
    decode_trace(name);
  auto decompressed = std::make_unique_for_overwrite<std::uint8_t[]>(info.size);
  const Member_place place(name);
  Third_party::lz4_decompress_buffer(bytes, info.compressed_size, decompressed.get(), info.size);
  return Packaged_asset(std::move(decompressed), info.size);
}

std::optional<std::uint64_t> Packaged_asset_manager::read(const std::string& name,
                                                          std::span<std::uint8_t> destination)
{
  const auto found = package_asset_map.find(name);
  if (found == package_asset_map.end())
    return std::nullopt;
  const Packaged_asset_info& info = found->second;
  check(info.size <= destination.size(), "Packaged asset " + name + " (" + std::to_string(info.size)
                                           + " bytes) does not fit its destination ("
                                           + std::to_string(destination.size()) + " bytes)");
  const std::uint8_t* bytes = bytes_of(info);
  if (decode_trace)
    decode_trace(name);
  if (info.compressed_size == 0)
    std::copy_n(bytes, info.size, destination.data());
  else
    Third_party::lz4_decompress_buffer(bytes, info.compressed_size, destination.data(), info.size);
  return info.size;
}

void Packaged_asset_manager::open(const std::string& name, SDL_Surface* destination, unsigned x,
                                  unsigned y, bool highlight)
{
  const std::string key = tile_key(name, x, y, highlight);
  const auto found = package_asset_map.find(key);
  check(found != package_asset_map.end(), "Packaged asset " + key + " not found");
  const Packaged_asset_info& info = found->second;
  const auto capacity = static_cast<std::uint64_t>(destination->pitch) * destination->h;
  check(info.width == destination->w && info.height == destination->h && info.size <= capacity,
        "Packaged asset " + key + " (" + std::to_string(info.width) + " x "
          + std::to_string(info.height) + ", " + std::to_string(info.size)
          + " bytes) does not fit its destination (" + std::to_string(destination->w) + " x "
          + std::to_string(destination->h) + ", " + std::to_string(capacity) + " bytes)");
  if (decode_trace)
    decode_trace(key);
  const Member_place place(key);
  Third_party::lz4_decompress_buffer(bytes_of(info), info.compressed_size, destination->pixels, info.size);
}

std::string Packaged_asset_manager::not_found(const std::string& name)
{
  // The pictures beside it, by the names that the data give them.
  const std::size_t slash = name.rfind('/') + 1;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot < slash)
    return "Packaged asset " + name + " not found";
  const std::string folder = name.substr(0, slash);
  const std::string extension = name.substr(dot);
  std::vector<std::string> names;
  for (const auto& entry : package_asset_map)
  {
    const std::string& member = entry.first;
    if (startswith(member, folder) && endswith(member, extension)
        && member.find('/', folder.size()) == std::string::npos)
      names.push_back(member.substr(folder.size(), member.size() - folder.size() - extension.size()));
  }
  // The index's order is the hash's: the nearest name must not depend on it.
  std::sort(names.begin(), names.end());
  const std::string near = nearest_word(name.substr(slash, dot - slash), names);
  return "Packaged asset " + name + " not found" + (near.empty() ? "" : "; did you mean " + escaped(near) + "?");
}

std::tuple<int, int, std::uint32_t> Packaged_asset_manager::image_info(const std::string& name)
{
  const auto found = package_asset_map.find(name);
  if (found == package_asset_map.end())
    check(false, not_found(name));
  const Packaged_asset_info& info = found->second;
  return {info.width, info.height, info.format};
}

bool Packaged_asset_manager::exists(const std::string& name)
{
  return package_asset_map.contains(name);
}

std::string Packaged_asset_manager::damaged_member()
{
  using Entry = std::pair<const std::string, Packaged_asset_info>;
  std::vector<const Entry*> blocks;
  for (const Entry& entry : package_asset_map)
    if (entry.second.compressed_size != 0)
      blocks.push_back(&entry);
  std::sort(blocks.begin(), blocks.end(), [](const Entry* a, const Entry* b) {
    return std::tie(a->second.package, a->second.offset) < std::tie(b->second.package, b->second.offset);
  });
  // One buffer for all, as large as the largest: each is bounded.
  std::vector<std::uint8_t> unpacked;
  for (const Entry* block : blocks)
  {
    const Packaged_asset_info& info = block->second;
    if (unpacked.size() < info.size)
      unpacked.resize(info.size);
    const std::string fault
      = Third_party::lz4_decompress_fault(bytes_of(info), info.compressed_size, unpacked.data(), info.size);
    if (!fault.empty())
      return fault + " (package " + package_path(folder_name, info.package) + ", member " + block->first + ")";
  }
  return {};
}

Packaged_asset Packaged_asset_manager::open_pref(const std::string& name, bool write)
{
  Packaged_asset asset(Third_party::SDL_file::pref_path() + name, write, false);
  // Readers take a file whole into memory: one far larger than the engine
  // ever writes (a damaged disk, a sparse file) is damage, left unread.
  if (!write && asset && asset.size() > max_pref_size)
    return Packaged_asset::refused(name + " is larger than " + std::to_string(max_pref_size >> 20)
                                   + " MiB");
  return asset;
}

std::string Packaged_asset_manager::local_file_name(const std::string& name)
{
  return folder_name + name;
}

std::string Packaged_asset_manager::package_file_name(std::size_t number)
{
  return std::string(package_names[number]) + package_extension;
}

const std::unordered_map<std::string, Packaged_asset_info>& Packaged_asset_manager::asset_map()
{
  return package_asset_map;
}

void Packaged_asset_manager::set_decode_trace(Decode_trace trace)
{
  decode_trace = std::move(trace);
}

bool Packaged_asset_manager::is_highlighted(const std::string& image_name)
{
  for (const char* folder : {"images/objects", "images/interface", "images/inventory", "images/masks"})
    if (contains(image_name, folder))
      return true;
  return false;
}

bool Packaged_asset_manager::is_single_tile(const std::string& image_name)
{
  return endswith(image_name, "_map.png");
}

std::string Packaged_asset_manager::tile_key(const std::string& image_name, unsigned x, unsigned y,
                                             bool highlight)
{
  // Built in one string: every tile read and every tile indexed makes one.
  std::string key;
  key.reserve(image_name.size() + 32);
  key.append(image_name).append(".").append(std::to_string(x)).append("x").append(std::to_string(y));
  if (highlight)
    key.append(".HL");
  return key;
}

} // namespace Tavlin
