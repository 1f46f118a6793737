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

// One package served: a file read through its descriptor, or bytes adopted
// in memory. Shared by the index that serves it and every stream opened on
// it, so that it stays open for a handle after another set is served.
class Packaged_asset_manager::Package : public Third_party::SDL_file::Byte_source
{
public:
  Package(const std::string& path, std::unique_ptr<Third_party::SDL_file::Read_only_file> file)
    : m_path(path)
    , m_file(std::move(file))
  {
  }
  Package(const std::string& path, std::vector<std::uint8_t> bytes)
    : m_path(path)
    , m_bytes(std::move(bytes))
  {
  }

  std::uint64_t read(std::uint64_t offset, std::span<std::uint8_t> into) const override
  {
    if (m_file)
      return m_file->read(offset, into);
    const std::uint64_t count = offset < m_bytes.size() ? std::min<std::uint64_t>(into.size(), m_bytes.size() - offset) : 0;
    std::copy_n(m_bytes.data() + offset, count, into.data());
    return count;
  }
  const std::uint8_t* memory() const override { return m_file ? nullptr : m_bytes.data(); }
  const std::string& name() const override { return m_path; }
  std::uint64_t size() const { return m_file ? m_file->size() : m_bytes.size(); }
  // Where the package ends now: a file may have been cut short since.
  std::uint64_t current_size() const { return m_file ? m_file->current_size() : m_bytes.size(); }
  std::vector<std::uint8_t> take_bytes() { return std::move(m_bytes); }

private:
  std::string m_path;
  std::unique_ptr<Third_party::SDL_file::Read_only_file> m_file;
  std::vector<std::uint8_t> m_bytes;
};

Packaged_asset_manager* Packaged_asset_manager::serving = nullptr;

Packaged_asset_manager::Packaged_asset_manager() = default;
Packaged_asset_manager::~Packaged_asset_manager() = default;

Packaged_asset_manager::Serving::Serving(Packaged_asset_manager& packages)
  : m_before(serving)
{
  serving = &packages;
}

Packaged_asset_manager::Serving::~Serving()
{
  serving = m_before;
}

Packaged_asset_manager& Packaged_asset_manager::served()
{
  check(serving != nullptr, "No packages are served");
  return *serving;
}

namespace
{

using Index = std::unordered_map<std::string, Packaged_asset_info>;

using Source = Third_party::SDL_file::Byte_source;

// Reads the index of one package, trusting none of the lengths it reads:
// whatever would lead past the end of the package ends the program with a
// message naming it, at the first fault, so that a damaged or padded file
// of gigabytes is refused at once. The index is the package's own index
// record, which holds every record's header, read in one or two reads from
// the package's end; a package packed before that record is walked record
// by record, its headers read from a window of the file, not the bytes
// between them. The same checks hold either way: an index record gives the
// positions that the walk of its records would.
class Package_reader
{
public:
  Package_reader(const std::string& path, std::uint64_t package, const Source& source, std::uint64_t size,
                 Index& index)
    : m_path(path)
    , m_package(package)
    , m_source(source)
    , m_memory(source.memory())
    , m_end(size)
    , m_index(index)
  {
  }

  void read_index()
  {
    if (find_index_record())
      m_end = m_index_start;
    for (;;)
    {
      const std::uint8_t length = next_length();
      if (length == 0)
        break;
      ++m_record;
      std::string name = text(length);
      // A damaged header reads as a name of stray bytes: show them, escaped,
      // rather than print control bytes or stop at a zero.
      check(is_printable_text(name), broken("record " + std::to_string(m_record) + " of " + file_name()
                                            + ": name is not text: \"" + escaped(name) + "\""));
      const std::string record = "record " + std::to_string(m_record) + " of " + file_name();
      check(!m_walked_index, broken(record + " follows the package's index, which must come last"));
      check(!m_mark || name == Packaged_asset_manager::pack_index,
            broken(record + " follows the pack mark, which only the package's index may follow"));
      read_record(std::move(name));
    }
    if (m_body.empty())
      check(m_position == m_end, broken("data after the final zero byte at byte " + std::to_string(m_position)));
    else
      check(m_position == m_end && m_body_position == m_body.size(),
            broken("its index ends at byte " + std::to_string(m_position) + " of its records, which end at byte "
                   + std::to_string(m_end)));
  }

  // The package's pack mark, if it has one.
  std::optional<std::uint64_t> mark() const { return m_mark; }
  // The version that its verdict names; empty without one.
  const std::string& verdict() const { return m_verdict; }

private:
  std::string broken(const std::string& fault) const { return "Broken package " + m_path + ": " + fault; }

  // Looks for the index record at the package's end and takes its headers;
  // false when the package ends otherwise (packed before it, or damaged:
  // the walk then tells where).
  bool find_index_record()
  {
    using Manager = Packaged_asset_manager;
    const std::string name = Manager::pack_index;
    // The name's length byte and the name, the record's size; then the
    // size again and the final zero byte at the end.
    const std::uint64_t head = 1 + name.size() + 4;
    constexpr std::uint64_t trailer = 8 + 4 + 1;
    if (m_end < head + trailer)
      return false;
    const std::uint64_t tail_size = std::min<std::uint64_t>(m_end, 64 << 10);
    std::vector<std::uint8_t> tail(tail_size);
    if (!read_exactly(m_end - tail_size, tail))
      return false;
    const auto number = [](const std::uint8_t* bytes, unsigned count) {
      std::uint64_t value = 0;
      for (unsigned i = 0; i < count; ++i)
        value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
      return value;
    };
    const std::uint8_t* end = tail.data() + tail.size();
    const std::uint64_t size = number(end - 5, 4);
    if (end[-1] != 0 || size < trailer - 1 || size > m_end - head - 1)
      return false;
    const std::uint64_t start = m_end - 1 - size - head;
    std::vector<std::uint8_t> record;
    if (start >= m_end - tail_size)
      record.assign(tail.begin() + std::ptrdiff_t(start - (m_end - tail_size)), tail.end());
    else
    {
      record.resize(m_end - start);
      check(read_exactly(start, record), "Package " + m_path + " cannot be read at byte " + std::to_string(start));
    }
    const bool named = record[0] == name.size() && std::equal(name.begin(), name.end(), record.begin() + 1)
                       && number(record.data() + 1 + name.size(), 4) == size;
    if (!named)
      return false;
    m_body.assign(record.begin() + std::ptrdiff_t(head), record.end() - std::ptrdiff_t(trailer));
    check(number(record.data() + record.size() - trailer, 8) == Manager::index_hash(m_body),
          broken("its index is damaged (its hash differs)"));
    m_index_start = start;
    return true;
  }

  bool read_exactly(std::uint64_t offset, std::span<std::uint8_t> into) const
  {
    return m_source.read(offset, into) == into.size();
  }

  // The length byte of the next record's name; 0 at the end.
  std::uint8_t next_length()
  {
    if (m_body.empty())
    {
      check(m_position < m_end, broken("the final zero byte is missing"));
      return u8();
    }
    check(m_body_position < m_body.size(), broken("its index ends before its final zero byte"));
    const std::uint8_t length = m_body[m_body_position++];
    if (length != 0)
      skip("a record", 1);
    return length;
  }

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
    else if (startswith(stored_name, Manager::pack_verdict))
    {
      skip(stored_name, u32());
      m_verdict = stored_name.substr(std::string_view(Manager::pack_verdict).size());
    }
    else if (stored_name == Manager::pack_index)
    {
      // Met on the walk, an index is not last: whatever follows it is told.
      check(m_body.empty(), broken("record " + std::to_string(m_record) + " of " + file_name()
                                   + " is an index within the package's index"));
      skip(stored_name, u32());
      m_walked_index = true;
    }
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
          broken("its pack mark holds " + std::to_string(size) + " bytes instead of "
                 + std::to_string(Packaged_asset_manager::pack_mark_size)));
    m_mark = little_endian(Packaged_asset_manager::pack_mark_size);
  }

  void read_image(const std::string& name)
  {
    Packaged_asset_info image = entry();
    image.width = u16();
    image.height = u16();
    check(image.width <= Packaged_asset_manager::max_picture_side
            && image.height <= Packaged_asset_manager::max_picture_side,
          broken(name + " is " + std::to_string(image.width) + " x " + std::to_string(image.height)
                 + " pixels, more than " + std::to_string(Packaged_asset_manager::max_picture_side) + " a side"));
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
      check(size == expected, broken(key + " holds " + std::to_string(size) + " bytes instead of "
                                     + std::to_string(expected)));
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
    check(details != nullptr, broken(name + " has the unknown pixel format " + code));
    const std::uint64_t bytes = details->BytesPerPixel;
    SDL_FreeFormat(details);
    return bytes;
  }

  // The compressed size and block of an LZ4 member that expands to size.
  Packaged_asset_info block(const std::string& name, std::uint64_t size)
  {
    Packaged_asset_info info = entry();
    check(size <= Packaged_asset_manager::max_member_size,
          broken(name + " claims " + std::to_string(size) + " bytes, more than the "
                 + std::to_string(Packaged_asset_manager::max_member_size >> 20) + " MiB a member may unpack to"));
    info.compressed_size = u32();
    // A compressed size of 0 would make the entry read as plain bytes.
    check(info.compressed_size != 0, broken(name + " has an empty LZ4 block"));
    check(size <= Third_party::lz4_largest_output(info.compressed_size),
          broken(name + " claims " + std::to_string(size) + " bytes from a block of "
                 + std::to_string(info.compressed_size)));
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
    check(count <= m_end - m_position, broken(what + " runs past the end (" + std::to_string(count) + " bytes at byte "
                                              + std::to_string(m_position) + " of " + std::to_string(m_end) + ")"));
    const std::uint64_t start = m_position;
    m_position += count;
    return start;
  }

  // The count bytes of a header field at start, which skip() has found
  // within the package: from the index record, in place in memory, or from
  // the window of the file last read, read anew where it does not hold
  // them. A field is at most a name's 255 bytes, far less than the window.
  const std::uint8_t* at(std::uint64_t start, std::uint64_t count)
  {
    if (!m_body.empty())
    {
      check(count <= m_body.size() - m_body_position, broken("its index ends before its records do"));
      m_body_position += count;
      return m_body.data() + m_body_position - count;
    }
    if (m_memory != nullptr)
      return m_memory + start;
    if (start < m_window_start || start + count > m_window_start + m_window_size)
    {
      m_window_size = std::min<std::uint64_t>(m_window.size(), m_end - start);
      errno = 0;
      const std::uint64_t read = m_source.read(start, {m_window.data(), m_window_size});
      // The file may have been cut short since it was opened.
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
  const Source& m_source;
  // Null when the package is read from a file.
  const std::uint8_t* const m_memory;
  // Where the records end: the package's end, or its index record.
  std::uint64_t m_end;
  // The headers of the index record, and how far they are read; empty
  // while the records are walked.
  std::vector<std::uint8_t> m_body;
  std::uint64_t m_body_position = 0;
  std::uint64_t m_index_start = 0;
  // The bytes of a package file last read, from m_window_start on.
  std::array<std::uint8_t, 4096> m_window{};
  std::uint64_t m_window_start = 0;
  std::uint64_t m_window_size = 0;
  Index& m_index;
  std::uint64_t m_position = 0;
  // Counted from 1, as the messages name them.
  std::uint64_t m_record = 0;
  std::optional<std::uint64_t> m_mark;
  std::string m_verdict;
  bool m_walked_index = false;
};

using Marks = std::array<std::optional<std::uint64_t>, Packaged_asset_manager::nb_packages>;

std::string package_path(const std::string& folder, std::size_t number)
{
  return folder + Packaged_asset_manager::package_file_name(number);
}

// Ends the program when the packages of a set are not all of one pack: a
// new general.data beside an old locale.data would play with texts that its
// data no longer name. A package without a mark beside marked ones is of
// another pack too (an old one, or one whose mark was cut off).
void refuse_mixed(const std::string& folder, const Marks& marks)
{
  const auto first = std::find_if(marks.begin(), marks.end(), [](const auto& mark) { return mark.has_value(); });
  for (auto other = first; other != marks.end(); ++other)
    check(*other == *first, "Packages of two packs in " + folder + ": " + package_path(folder, first - marks.begin())
                              + " and " + package_path(folder, other - marks.begin()) + " were not packed together"
                              + (other->has_value() ? "" : " (the second carries no pack mark)")
                              + "; pack the game again");
}

} // namespace

Packaged_asset_manager::Member_place::Member_place(const Packaged_asset_manager& packages,
                                                   const std::string& member)
  : m_packages(packages)
  , m_member(member)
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
  const auto found = m_packages.m_index.find(m_member);
  const std::string member = found == m_packages.m_index.end()
                               ? "member " + m_member
                               : "package " + package_path(m_packages.m_folder, found->second.package)
                                   + ", member " + m_member;
  return user.empty() ? member : user + "; " + member;
}

std::uint64_t Packaged_asset_manager::index_hash(std::span<const std::uint8_t> headers)
{
  std::uint64_t hash = 0xcbf29ce484222325;
  for (const std::uint8_t byte : headers)
    hash = (hash ^ byte) * 0x100000001b3;
  return hash;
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
// Opens a package file, refusing whatever is no package file to read, in
// the words of the check.
std::unique_ptr<Third_party::SDL_file::Read_only_file> open_package(const std::string& path)
{
  using Manager = Packaged_asset_manager;
  const std::string fault = Manager::package_fault(path);
  check(fault != Manager::missing_package, "Missing package " + path);
  check(fault.empty(), "Package " + path + " " + fault);
  std::string refused;
  auto file = std::make_unique<Third_party::SDL_file::Read_only_file>(path, refused);
  // Changed between the look and the open.
  check(static_cast<bool>(*file), "Package " + path + " " + (refused.empty() ? Manager::missing_package : refused));
  // A sparse or damaged file may claim any size: none is taken on trust.
  check(file->size() <= Manager::max_package_size,
        "Broken package " + path + ": " + std::to_string(file->size()) + " bytes, more than the "
          + std::to_string(Manager::max_package_size >> 30) + " GiB a package may hold");
  return file;
}

// The most that the scratch buffer of compressed members keeps.
constexpr std::uint64_t largest_kept_scratch = 4 << 20;

// Why a member's bytes cannot be read: the package file no longer holds them.
std::string cut_short(const std::string& package, const std::string& member, std::uint64_t start, std::uint64_t end,
                      std::uint64_t file_end)
{
  return "Package " + package + " was cut short while the game ran: " + member + " lies at bytes "
         + std::to_string(start) + " to " + std::to_string(end) + ", and the file ends at byte "
         + std::to_string(file_end);
}
} // namespace

bool Packaged_asset_manager::init(const std::string& folder, bool local)
{
  m_folder = folder;
  if (local)
    return true;
  if (package_fault(package_path(folder, 0)) == missing_package)
    return false;
  // Built aside so that a broken package leaves the previous index intact.
  Served opened;
  Index index;
  Marks marks;
  std::string checked_by;
  for (std::size_t i = 0; i < nb_packages; ++i)
  {
    const std::string path = package_path(folder, i);
    opened[i] = std::make_shared<Package>(path, open_package(path));
    Package_reader reader(path, i, *opened[i], opened[i]->size(), index);
    reader.read_index();
    marks[i] = reader.mark();
    if (i == 0)
      checked_by = reader.verdict();
  }
  refuse_mixed(folder, marks);
  take(folder, opened, std::move(index), std::move(checked_by));
  return true;
}

Packaged_asset_manager::Packages Packaged_asset_manager::adopt(const std::string& folder, Packages adopted)
{
  Served held;
  Index index;
  Marks marks;
  std::string checked_by;
  for (std::size_t i = 0; i < nb_packages; ++i)
  {
    const std::string path = package_path(folder, i);
    held[i] = std::make_shared<Package>(path, std::move(adopted[i]));
    Package_reader reader(path, i, *held[i], held[i]->size(), index);
    reader.read_index();
    marks[i] = reader.mark();
    if (i == 0)
      checked_by = reader.verdict();
  }
  refuse_mixed(folder, marks);
  take(folder, held, std::move(index), std::move(checked_by));
  // What a handle still reads stays with it.
  Packages before;
  for (std::size_t i = 0; i < nb_packages; ++i)
    if (held[i] && held[i].use_count() == 1)
      before[i] = held[i]->take_bytes();
  return before;
}

void Packaged_asset_manager::take(const std::string& folder, Served& served,
                                  std::unordered_map<std::string, Packaged_asset_info> index, std::string checked_by)
{
  m_folder = folder;
  m_checked_by = std::move(checked_by);
  std::swap(m_packages, served);
  m_index = std::move(index);
}

const std::uint8_t* Packaged_asset_manager::stored_bytes(const std::string& name, const Packaged_asset_info& info)
{
  const Package& package = *m_packages[info.package];
  const std::uint64_t count = info.compressed_size != 0 ? info.compressed_size : info.size;
  if (const std::uint8_t* memory = package.memory())
    return memory + info.offset;
  if (count > m_scratch_size || (m_scratch_size > largest_kept_scratch && count <= largest_kept_scratch))
  {
    m_scratch = std::make_unique_for_overwrite<std::uint8_t[]>(count);
    m_scratch_size = count;
  }
  const std::uint64_t read = package.read(info.offset, {m_scratch.get(), count});
  check(read == count, cut_short(package.name(), name, info.offset, info.offset + count, package.current_size()));
  return m_scratch.get();
}

Packaged_asset Packaged_asset_manager::open(const std::string& name, bool local)
{
  if (local)
    return Packaged_asset(local_file_name(name), false);
  const auto found = m_index.find(name);
  if (found == m_index.end())
    return {};
  const Packaged_asset_info& info = found->second;
  if (info.compressed_size == 0)
  {
    // Streamed from the package as it is read: what the package holds now
    // is checked here, where the member is asked for.
    const std::shared_ptr<Package>& package = m_packages[info.package];
    const std::uint64_t end = info.offset + info.size;
    const std::uint64_t file_end = package->current_size();
    check(file_end >= end, cut_short(package->name(), name, info.offset, end, file_end));
    return Packaged_asset(Third_party::SDL_file::open(package, info.offset, info.size));
  }
  if (m_decode_trace)
    m_decode_trace(name);
  const std::uint8_t* bytes = stored_bytes(name, info);
  auto decompressed = std::make_unique_for_overwrite<std::uint8_t[]>(info.size);
  const Member_place place(*this, name);
  Third_party::lz4_decompress_buffer(bytes, info.compressed_size, decompressed.get(), info.size);
  return Packaged_asset(std::move(decompressed), info.size);
}

std::optional<std::uint64_t> Packaged_asset_manager::read(const std::string& name,
                                                          std::span<std::uint8_t> destination)
{
  const auto found = m_index.find(name);
  if (found == m_index.end())
    return std::nullopt;
  const Packaged_asset_info& info = found->second;
  check(info.size <= destination.size(), "Packaged asset " + name + " (" + std::to_string(info.size)
                                           + " bytes) does not fit its destination ("
                                           + std::to_string(destination.size()) + " bytes)");
  if (m_decode_trace)
    m_decode_trace(name);
  if (info.compressed_size == 0)
  {
    const Package& package = *m_packages[info.package];
    const std::uint64_t read = package.read(info.offset, destination.first(info.size));
    check(read == info.size,
          cut_short(package.name(), name, info.offset, info.offset + info.size, package.current_size()));
  }
  else
    Third_party::lz4_decompress_buffer(stored_bytes(name, info), info.compressed_size, destination.data(), info.size);
  return info.size;
}

void Packaged_asset_manager::open(const std::string& name, SDL_Surface* destination, unsigned x,
                                  unsigned y, bool highlight)
{
  const std::string key = tile_key(name, x, y, highlight);
  const auto found = m_index.find(key);
  check(found != m_index.end(), "Packaged asset " + key + " not found");
  const Packaged_asset_info& info = found->second;
  const auto capacity = static_cast<std::uint64_t>(destination->pitch) * destination->h;
  check(info.width == destination->w && info.height == destination->h && info.size <= capacity,
        "Packaged asset " + key + " (" + std::to_string(info.width) + " x "
          + std::to_string(info.height) + ", " + std::to_string(info.size)
          + " bytes) does not fit its destination (" + std::to_string(destination->w) + " x "
          + std::to_string(destination->h) + ", " + std::to_string(capacity) + " bytes)");
  if (m_decode_trace)
    m_decode_trace(key);
  const std::uint8_t* bytes = stored_bytes(key, info);
  const Member_place place(*this, key);
  Third_party::lz4_decompress_buffer(bytes, info.compressed_size, destination->pixels, info.size);
}

std::string Packaged_asset_manager::not_found(const std::string& name) const
{
  return "Packaged asset " + name + " not found" + near_member(name);
}

std::string Packaged_asset_manager::near_member(const std::string& name) const
{
  std::vector<std::string> members;
  for (const auto& entry : m_index)
    members.push_back(entry.first);
  return near_member(name, members);
}

std::string Packaged_asset_manager::near_member(const std::string& name, const std::vector<std::string>& members)
{
  // The members beside it, by the names that the data give them.
  const std::size_t slash = name.rfind('/') + 1;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot < slash)
    return "";
  const std::string folder = name.substr(0, slash);
  const std::string extension = name.substr(dot);
  std::vector<std::string> names;
  for (const std::string& member : members)
    if (startswith(member, folder) && endswith(member, extension)
        && member.find('/', folder.size()) == std::string::npos)
      names.push_back(member.substr(folder.size(), member.size() - folder.size() - extension.size()));
  // The index's order is the hash's: the nearest name must not depend on it.
  std::sort(names.begin(), names.end());
  const std::string near = nearest_word(name.substr(slash, dot - slash), names);
  return near.empty() ? "" : "; did you mean " + escaped(near) + "?";
}

std::tuple<int, int, std::uint32_t> Packaged_asset_manager::image_info(const std::string& name) const
{
  const auto found = m_index.find(name);
  if (found == m_index.end())
    check(false, not_found(name));
  const Packaged_asset_info& info = found->second;
  return {info.width, info.height, info.format};
}

bool Packaged_asset_manager::exists(const std::string& name) const
{
  return m_index.contains(name);
}

std::string Packaged_asset_manager::damaged_member()
{
  using Entry = std::pair<const std::string, Packaged_asset_info>;
  std::vector<const Entry*> blocks;
  for (const Entry& entry : m_index)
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
    const std::string fault = Third_party::lz4_decompress_fault(stored_bytes(block->first, info),
                                                                info.compressed_size, unpacked.data(), info.size);
    if (!fault.empty())
      return fault + " (package " + package_path(m_folder, info.package) + ", member " + block->first + ")";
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

std::string Packaged_asset_manager::local_file_name(const std::string& name) const
{
  return m_folder + name;
}

std::string Packaged_asset_manager::package_file_name(std::size_t number)
{
  return std::string(package_names[number]) + package_extension;
}

const std::unordered_map<std::string, Packaged_asset_info>& Packaged_asset_manager::asset_map() const
{
  return m_index;
}

void Packaged_asset_manager::set_decode_trace(Decode_trace trace)
{
  m_decode_trace = std::move(trace);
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
