/*
 * Tests how a set of six packages becomes an index of members, and how those members are read
 * back. Many cases build package bytes in memory with Package_bytes, hand them to a manager
 * through adopt, then compare the index, the handles or the exact fatal message. Others write such
 * bytes as files in a folder and go through init, where a package can also be missing, replaced or
 * cut short. Each case makes its own manager, whose index stays until a later adopt or init
 * succeeds, so the order of calls within a case matters.
 */
#include "support/fatal.hpp"
#include "support/process_io.hpp"
#include "support/package_bytes.hpp"

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Third_party/LZ4.hpp>
#include <Tavlin/Utils/splitter.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>

using Tavlin::Packaged_asset_manager;
using Tavlin::Test::Package_bytes;
using Tavlin::Test::Packages;
using Tavlin::Test::packages_with_general;

namespace
{

// Expects a handle that has not been read yet, since it asks for asset.size() bytes at once. The
// text starts as zeros of the full length, so a short read shows as a mismatch.
std::string read_all(Tavlin::Packaged_asset& asset)
{
  std::string text(asset.size(), '\0');
  asset.binary_read({reinterpret_cast<std::uint8_t*>(text.data()), text.size()});
  return text;
}


// The process's resident memory (Linux).
std::uint64_t resident_bytes()
{
  std::ifstream status("/proc/self/status");
  std::string key;
  // Goes through the file word by word up to the VmRSS: label. The number after it counts units of
  // 1024 bytes, hence the shift: 2048 gives 2097152. Without the label the result is 0.
  while (status >> key)
    if (key == "VmRSS:")
    {
      std::uint64_t kilobytes = 0;
      status >> kilobytes;
      return kilobytes << 10;
    }
  return 0;
}

// Matches at position 0 only, so a key that holds the prefix further on is left out. The keys come
// back sorted, which lets a case compare them with a fixed list whatever order the map is walked
// in.
std::vector<std::string> keys_starting_with(const Packaged_asset_manager& manager, const std::string& prefix)
{
  std::vector<std::string> keys;
  for (const auto& [key, info] : manager.asset_map())
    if (key.rfind(prefix, 0) == 0)
      keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  return keys;
}

} // namespace

// One image record yields several index entries, and the folder and name of the image decide
// which. The three images cover a split object, a split room and a map that stays whole.
TEST(Packaged_asset_manager, indexes_image_tiles_highlights_and_masks)
{
  Packaged_asset_manager manager;
  manager.adopt("mem/", packages_with_general(Package_bytes()
                                                                .image("images/objects/key.png", 600, 520)
                                                                .image("images/rooms/wall.png", 600, 520)
                                                                .image("images/rooms/hall_map.png", 1030, 600)
                                                                .end()));
  // 600 x 520 is split in two columns and two rows. An image under images/objects/ gets a
  // highlight (.HL) beside each tile and one mask for the whole image, so 1 + 4 + 4 + 1 = 10 keys.
  EXPECT_EQ(keys_starting_with(manager, "images/objects/key.png"),
            (std::vector<std::string>{"images/objects/key.png", "images/objects/key.png.0x0",
                                      "images/objects/key.png.0x0.HL", "images/objects/key.png.0x1",
                                      "images/objects/key.png.0x1.HL", "images/objects/key.png.1x0",
                                      "images/objects/key.png.1x0.HL", "images/objects/key.png.1x1",
                                      "images/objects/key.png.1x1.HL", "images/objects/key.png.mask"}));
  // The same size under images/rooms/ gives only the image and its four tiles, with neither
  // highlights nor a mask.
  EXPECT_EQ(keys_starting_with(manager, "images/rooms/wall.png"),
            (std::vector<std::string>{"images/rooms/wall.png", "images/rooms/wall.png.0x0",
                                      "images/rooms/wall.png.0x1", "images/rooms/wall.png.1x0",
                                      "images/rooms/wall.png.1x1"}));
  // A name ending in _map keeps a single tile, although 1030 x 600 is larger than the images split
  // above.
  EXPECT_EQ(keys_starting_with(manager, "images/rooms/hall_map.png"),
            (std::vector<std::string>{"images/rooms/hall_map.png", "images/rooms/hall_map.png.0x0"}));

  EXPECT_EQ(manager.image_info("images/objects/key.png"),
            std::make_tuple(600, 520, std::uint32_t{SDL_PIXELFORMAT_RGBA32}));
  EXPECT_TRUE(manager.exists("images/objects/key.png"));
  // The image's own key exists and carries its dimensions, but opening it gives an empty handle:
  // the pixels are reached through the tile keys.
  EXPECT_FALSE(manager.open("images/objects/key.png"));
  // The first number of a tile key is the column and the second the row. Column 0 is 301 pixels
  // wide and column 1 takes the other 299 of the 600; each pixel takes 4 bytes.
  const auto& tile = manager.asset_map().at("images/objects/key.png.1x0");
  EXPECT_EQ(tile.width, 299);
  EXPECT_EQ(tile.height, 261);
  EXPECT_EQ(tile.size, 299u * 261u * 4u);
}

// The caller owns the surface and must give it the size of the tile, which Splitter::rect tells.
// The fatal cases at the end use a surface that is too small and names that the index lacks.
TEST(Packaged_asset_manager, decompresses_tiles_into_the_callers_pixels)
{
  Packaged_asset_manager manager;
  manager.adopt(
    "mem/", packages_with_general(Package_bytes().image("images/objects/key.png", 600, 520).end()));
  for (const bool highlight : {false, true})
  {
    const SDL_Rect r = Tavlin::Splitter::rect(600, 520, 1, 1);
    Tavlin::Surface_ptr tile(SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, 32, SDL_PIXELFORMAT_RGBA32));
    manager.open("images/objects/key.png", tile.get(), 1, 1, highlight);
    const auto* pixels = static_cast<const std::uint32_t*>(tile->pixels);
    // The test image computes each pixel from its place in the whole image, so the tile's first
    // pixel must equal the one at (r.x, r.y). Rows of 32-bit pixels have no padding here, which
    // puts the last pixel at w * h - 1.
    EXPECT_EQ(pixels[0], Tavlin::Test::test_pixel(r.x, r.y, highlight));
    EXPECT_EQ(pixels[r.w * r.h - 1], Tavlin::Test::test_pixel(r.x + r.w - 1, r.y + r.h - 1, highlight));
  }
  Tavlin::Packaged_asset mask = manager.open("images/objects/key.png.mask");
  // One bit per pixel, plus one byte even when the pixels fill whole bytes: 600 * 520 / 8 + 1 =
  // 39001.
  ASSERT_EQ(mask.size(), 600u * 520u / 8u + 1u);
  EXPECT_EQ(mask.buffer()[0], 0x55);

  Tavlin::Surface_ptr small(SDL_CreateRGBSurfaceWithFormat(0, 10, 10, 32, SDL_PIXELFORMAT_RGBA32));
  // The tile needs 301 * 261 * 4 = 314244 bytes and the surface has 10 * 10 * 4 = 400. The open
  // must end with a message before it writes past the surface.
  EXPECT_FATAL(manager.open("images/objects/key.png", small.get(), 0, 0, false),
               "Packaged asset images/objects/key.png.0x0 (301 x 261, 314244 bytes) does not fit its "
               "destination (10 x 10, 400 bytes)");
  EXPECT_FATAL(manager.open("images/objects/key.png", small.get(), 2, 0, false),
               "Packaged asset images/objects/key.png.2x0 not found");
  EXPECT_FATAL(manager.image_info("images/none.png"),
               "Packaged asset images/none.png not found");
}

// A plain member is read where it lies in its package, so its handle has no buffer, while a
// compressed one is unpacked into a buffer that the handle offers. The case also fixes which
// record wins when a name occurs more than once.
TEST(Packaged_asset_manager, serves_plain_members_in_place_and_compressed_ones_decompressed)
{
  Packaged_asset_manager manager;
  Packages packages = packages_with_general(Package_bytes()
                                              .plain("data/init.yaml", "first")
                                              .plain("data/init.yaml", "second in general")
                                              .plain("data/empty.txt", "")
                                              .compressed("sounds/door.ogg.lz4", "door door door door")
                                              .compressed("notes.lz4.txt", "notes")
                                              .end());
  // Index 5 is the sounds package. It repeats data/init.yaml, which general already holds twice,
  // and adds a member of its own to show that the last package is indexed too.
  packages[5] = Package_bytes().plain("data/init.yaml", "in sounds").plain("late.txt", "late").end();
  manager.adopt("mem/", std::move(packages));

  // The first record of a name wins, within a package and across packages: neither the second one
  // in general nor the one in sounds replaces it.
  Tavlin::Packaged_asset init = manager.open("data/init.yaml");
  EXPECT_EQ(read_all(init), "first");
  EXPECT_EQ(init.buffer(), nullptr);
  const auto& info = manager.asset_map().at("data/init.yaml");
  EXPECT_EQ(info.package, 0u);

  Tavlin::Packaged_asset door = manager.open("sounds/door.ogg");
  EXPECT_EQ(read_all(door), "door door door door");
  EXPECT_NE(door.buffer(), nullptr);
  // The .lz4 need not end the name: notes.lz4.txt is unpacked as well and loses only its last
  // extension, so its key is notes.lz4.
  Tavlin::Packaged_asset notes = manager.open("notes.lz4");
  EXPECT_EQ(read_all(notes), "notes");

  Tavlin::Packaged_asset late = manager.open("late.txt");
  EXPECT_EQ(read_all(late), "late");
  // An empty member opens as a false handle, just as a missing one does; only exists tells the two
  // apart.
  EXPECT_FALSE(manager.open("data/empty.txt"));
  EXPECT_TRUE(manager.exists("data/empty.txt"));
  EXPECT_FALSE(manager.open("data/none.yaml"));
  // A member that is no image answers with zeros, whereas a name missing from the index is fatal
  // for image_info.
  EXPECT_EQ(manager.image_info("late.txt"), std::make_tuple(0, 0, std::uint32_t{0}));
}

// With read the caller brings the memory and gets back the number of bytes written. Plain and
// compressed members must behave alike here.
TEST(Packaged_asset_manager, reads_members_straight_into_the_callers_buffer)
{
  Packaged_asset_manager manager;
  manager.adopt("mem/", packages_with_general(
                                          Package_bytes()
                                            .plain("data/init.yaml", "first")
                                            .compressed("sounds/door.ogg.lz4", "door door door door")
                                            .end()));
  for (const auto& [name, text] : {std::pair{"data/init.yaml", "first"},
                                   std::pair{"sounds/door.ogg", "door door door door"}})
  {
    // Filled with dashes so that a byte written past the member shows: the 19 bytes of the door
    // sound must leave the other 13 as they were.
    std::string buffer(32, '-');
    const auto size = manager.read(
      name, {reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size()});
    ASSERT_TRUE(size.has_value()) << name;
    EXPECT_EQ(buffer.substr(0, *size), text);
    // Nothing past the member is touched.
    EXPECT_EQ(buffer.substr(*size), std::string(buffer.size() - *size, '-'));
  }
  std::uint8_t small[4];
  // A missing name gives no value and leaves the decision to the caller; a buffer that is too
  // small is a fatal error, not a cut-off read.
  EXPECT_FALSE(manager.read("data/none.yaml", small));
  EXPECT_FATAL(manager.read("sounds/door.ogg", small),
               "Packaged asset sounds/door.ogg (19 bytes) does not fit its destination (4 bytes)");
}

// The trace hears a key whenever bytes are unpacked or copied out. Opening a plain member does
// neither, so it stays silent.
TEST(Packaged_asset_manager, the_decode_trace_hears_what_is_taken_out_and_not_what_is_served_in_place)
{
  Packaged_asset_manager manager;
  manager.adopt("mem/", packages_with_general(
                                          Package_bytes()
                                            .plain("data/init.yaml", "init")
                                            .compressed("sounds/door.ogg.lz4", "door door door door")
                                            .image("images/objects/key.png", 600, 520)
                                            .end()));
  std::vector<std::string> heard;
  manager.set_decode_trace([&](const std::string& key) { heard.push_back(key); });
  // Sized for the mask, the largest member read into it here: 600 * 520 / 8 + 1 = 39001 bytes.
  std::uint8_t buffer[600 * 520 / 8 + 1];
  const SDL_Rect r = Tavlin::Splitter::rect(600, 520, 1, 0);
  Tavlin::Surface_ptr tile(SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, 32, SDL_PIXELFORMAT_RGBA32));

  // Silent, as the member is plain and only opened; reading the same member into a buffer below is
  // heard.
  manager.open("data/init.yaml");
  manager.open("sounds/door.ogg");
  manager.read("data/init.yaml", buffer);
  manager.read("images/objects/key.png.mask", buffer);
  // A tile is heard under its full key, column and row and .HL included, not under the name of the
  // image that was passed.
  manager.open("images/objects/key.png", tile.get(), 1, 0, true);
  // A null trace turns the hearing off, so the second opening of the door sound must not be added
  // to the list.
  manager.set_decode_trace(nullptr);
  manager.open("sounds/door.ogg");

  EXPECT_EQ(heard, (std::vector<std::string>{"sounds/door.ogg", "data/init.yaml",
                                             "images/objects/key.png.mask",
                                             "images/objects/key.png.1x0.HL"}));
}

// Each broken package must be refused by adopt with a message that names the package, and where it
// can the member and the byte. Several messages hold offsets counted from the records built here,
// so a change to the record layout changes them.
TEST(Packaged_asset_manager, broken_packages_end_with_their_name)
{
  Packaged_asset_manager manager;
  const std::vector<std::uint8_t> door = Package_bytes().compressed("door.ogg.lz4", "door").end();
  // The bytes that stand as the general package, and the whole fatal message they must give.
  struct Case
  {
    std::vector<std::uint8_t> general;
    std::string message;
  };
  // Offsets count from 0. A record is one byte of name length, the name and its sizes, then the
  // data. For a.txt that is 1 + 5 + 4 = 10, where the data begins; 3 bytes and the final zero make
  // 14. A compressed record has two sizes, so door.ogg.lz4 has its block at 1 + 12 + 4 + 4 = 21.
  // The mask of a 1 x 1 image takes 1 / 8 + 1 = 1 byte, so 3 is refused.
  const std::vector<Case> cases = {
    {{}, "Broken package mem/general.data: the final zero byte is missing"},
    {Package_bytes().plain("a.txt", "a").bytes,
     "Broken package mem/general.data: the final zero byte is missing"},
    {Package_bytes().u8(20).raw("short").bytes,
     "Broken package mem/general.data: a record name runs past the end (20 bytes at byte 1 of 6)"},
    {Package_bytes().name("a.txt").u32(100).raw("abc").u8(0).bytes,
     "Broken package mem/general.data: a.txt runs past the end (100 bytes at byte 10 of 14)"},
    {Package_bytes().name("a.txt").u16(1).bytes,
     "Broken package mem/general.data: a record runs past the end (4 bytes at byte 6 of 8)"},
    {std::vector<std::uint8_t>(door.begin(), door.end() - 3),
     "Broken package mem/general.data: door.ogg runs past the end (5 bytes at byte 21 of 24)"},
    {Package_bytes().name("b.lz4").u32(1000000).u32(1).u8(0).u8(0).bytes,
     "Broken package mem/general.data: b claims 1000000 bytes from a block of 1"},
    {Package_bytes().name("c.lz4").u32(3).u32(0).u8(0).bytes,
     "Broken package mem/general.data: c has an empty LZ4 block"},
    {Package_bytes().plain("a.txt", "a").u8(0).u8(7).bytes,
     "Broken package mem/general.data: data after the final zero byte at byte 12"},
    // Damaged header bytes read as a name: shown escaped, never cut at a zero.
    {Package_bytes().plain("a.txt", "a").plain("b.txt", "b").name(std::string("c\x01\0\xff\n", 5)).u32(1).bytes,
     "Broken package mem/general.data: record 3 of general.data: name is not text: \"c\\x01\\0\\xFF\\n\""},
    {Package_bytes().name("k.sdl_surface.lz4").u16(1).u16(1).u32(0x12345678).u8(0).bytes,
     "Broken package mem/general.data: k.png has the unknown pixel format 0x12345678"},
    {Package_bytes().name("images/masks/m.sdl_surface.lz4").u16(1).u16(1).u32(SDL_PIXELFORMAT_RGBA32)
       .block({1, 2, 3, 4}).block({1, 2, 3, 4}).u32(3).block({0, 0, 0}).u8(0).bytes,
     "Broken package mem/general.data: images/masks/m.png.mask holds 3 bytes instead of 1"},
    // Sizes past the bounds, refused before anything is allocated for them.
    {Package_bytes().name("big.lz4").u32(300u << 20).u32(2000000).bytes,
     "Broken package mem/general.data: big claims 314572800 bytes, more than the 256 MiB a member may unpack to"},
    {Package_bytes().name("p.sdl_surface.lz4").u16(20000).u16(1).u32(SDL_PIXELFORMAT_RGBA32).bytes,
     "Broken package mem/general.data: p.png is 20000 x 1 pixels, more than 16384 a side"},
    {Package_bytes().name("g_map.sdl_surface.lz4").u16(16384).u16(16384).u32(SDL_PIXELFORMAT_RGBA32).u32(1).bytes,
     "Broken package mem/general.data: g_map.png.0x0 claims 1073741824 bytes, more than the 256 MiB a member may "
     "unpack to"},
  };
  for (const Case& c : cases)
    EXPECT_FATAL(manager.adopt("mem/", packages_with_general(c.general)), c.message);

  // A broken package leaves the previous index in place.
  manager.adopt("mem/", packages_with_general(door));
  // The new set is checked before it takes the place of the old one, so the door sound must still
  // be there after the refusal.
  EXPECT_FATAL(manager.adopt("mem/", packages_with_general({})),
               "Broken package mem/general.data: the final zero byte is missing");
  EXPECT_TRUE(manager.exists("door.ogg"));
}

// A member whose record claims another size than its block gives, fewer
// bytes or as many as the block could ever give, is found by unpacking
// every member, and ends the program where it is opened; both name the
// package and the member.
TEST(Packaged_asset_manager, wrong_decompressed_size_is_named_with_package_and_member)
{
  Packaged_asset_manager manager;
  // The block holds six bytes, so 6 is the only true claim; the sizes tried below lie on both
  // sides of it.
  const std::vector<std::uint8_t> block = Tavlin::Third_party::lz4_compress_buffer("abcdef", 6);
  // Builds a general package in which a sound plain member comes before the one with the claimed
  // size, so the search has to pass a whole member before it reaches the damaged one.
  const auto claiming = [&](std::uint32_t size) {
    Package_bytes bytes;
    bytes.plain("whole.txt", "whole").name("short.lz4").u32(size).u32(static_cast<std::uint32_t>(block.size()));
    bytes.bytes.insert(bytes.bytes.end(), block.begin(), block.end());
    return bytes.end();
  };
  // Indexing refuses a claim larger than a block could ever unpack to. All three sizes keep within
  // that bound, so adopt accepts them and only unpacking can show the mismatch.
  for (const std::uint32_t size : {2u, 10u, std::uint32_t(Tavlin::Third_party::lz4_largest_output(block.size()))})
  {
    manager.adopt("mem/", packages_with_general(claiming(size)));
    // With room for 2 bytes the decoder fails and returns the negative number -2; with more room
    // it unpacks all 6 bytes, which then differ from the claim.
    const std::string result = size == 2 ? "-2" : "6";
    const std::string message = "LZ4 decompressed size differs from expected (" + result + " != "
                                + std::to_string(size) + ") (package mem/general.data, member short)";
    EXPECT_EQ(manager.damaged_member(), message);
    EXPECT_FATAL(manager.open("short"), message);
  }
  // With the true size nothing is damaged, which damaged_member tells with an empty text.
  manager.adopt("mem/", packages_with_general(claiming(6)));
  EXPECT_EQ(manager.damaged_member(), "");
}

// What a reading unpacked whole is not unpacked again by the search for a
// damaged member; one that a reading found damaged is found again.
TEST(Packaged_asset_manager, a_member_unpacked_whole_is_not_unpacked_again_for_damage)
{
  Packaged_asset_manager manager;
  Package_bytes bytes;
  // The three members hold the same six letters. Only short claims 10, and it comes last, so the
  // search must go past both others to find it.
  for (const auto& [name, size] : {std::pair{"read.lz4", 6u}, std::pair{"unread.lz4", 6u}, std::pair{"short.lz4", 10u}})
    bytes.name(name).u32(size).block({'a', 'b', 'c', 'd', 'e', 'f'});
  manager.adopt("mem/", packages_with_general(bytes.end()));
  std::vector<std::string> unpacked;
  manager.set_decode_trace([&](const std::string& key) { unpacked.push_back(key); });
  manager.open("read");
  const std::string damage
    = "LZ4 decompressed size differs from expected (6 != 10) (package mem/general.data, member short)";
  // The trace list is filled by this opening too, so EXPECT_FATAL runs its statement in this
  // process and the manager remains usable afterwards.
  EXPECT_FATAL(manager.open("short"), damage);
  EXPECT_EQ(manager.damaged_member(), damage);
  // The first two are the openings. The search then skips read, unpacks unread, which nothing had
  // opened, and unpacks short again because its first unpacking failed.
  EXPECT_EQ(unpacked, (std::vector<std::string>{"read", "short", "unread", "short"}));
}

// Goes from an empty folder to a complete one, with the answer of init checked on the way: false
// when there is no general.data, fatal when another package is missing or too large.
TEST(Packaged_asset_manager, reads_the_six_files_of_a_folder)
{
  Packaged_asset_manager manager;
  const std::string folder = Tavlin::Third_party::SDL_file::pref_path() + "packages/";
  std::filesystem::create_directories(folder);
  EXPECT_FALSE(manager.init(folder, false));

  auto write = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(folder + name + ".data", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  write("general", Package_bytes().plain("data/init.yaml", "init").end());
  // A package of one zero byte is the smallest valid one: no records, only the final zero.
  for (const char* name : {"locale", "images", "images_animations", "images_scenery"})
    write(name, {0});
  // Once general.data is there the folder counts as a game, so a missing package is an error and
  // no longer a plain false.
  EXPECT_FATAL(manager.init(folder, false), "Missing package " + folder + "sounds.data");

  write("sounds", Package_bytes().plain("sounds/a.ogg", "ogg").end());
  EXPECT_TRUE(manager.init(folder, false));
  EXPECT_TRUE(manager.exists("sounds/a.ogg"));

  // Sparse: it costs no disk, and is refused before it costs memory.
  std::filesystem::resize_file(folder + "images.data", std::uintmax_t(64) << 30);
  EXPECT_FATAL(manager.init(folder, false),
               "Broken package " + folder + "images.data: 68719476736 bytes, more than the 4 GiB a package may hold");
  // Opening the stream for writing empties the file first, so the 64 GiB package shrinks back to a
  // single byte.
  write("images", {0});
  EXPECT_TRUE(manager.init(folder, false));
  EXPECT_EQ(manager.local_file_name("general.data"), folder + "general.data");
  // With true the name is that of a file in the package folder and not of a member: general.data
  // is no key of the index.
  Tavlin::Packaged_asset local = manager.open("general.data", true);
  EXPECT_TRUE(local);
}

// A package file's headers are read from the file a window at a time: the
// index is the one that the same bytes in memory give, whatever window
// boundary a name, a size or a tile's block falls on.
TEST(Packaged_asset_manager, a_package_file_indexes_as_its_bytes_in_memory_do)
{
  Packaged_asset_manager manager;
  const std::string folder = Tavlin::Third_party::SDL_file::pref_path() + "windows/";
  std::filesystem::create_directories(folder);
  Package_bytes general;
  // Names, sizes and image dimensions grow with i, so the records start at ever different
  // distances from one another. The names stay within the one byte that holds their length: the
  // longest has 5 + 223 + 5 = 233 characters. The first plain member is empty.
  for (int i = 0; i < 24; ++i)
  {
    const std::string number = std::to_string(i);
    general.plain("data/" + std::string(200 + i, 'n') + ".yaml", std::string(97 * i, 'y'))
      .compressed("sounds/" + number + ".ogg.lz4", std::string(301 * i + 1, 'z'))
      .image("images/objects/o" + number + ".png", std::uint16_t(100 + 19 * i), std::uint16_t(40 + 3 * i));
  }
  Packages packages = packages_with_general(general.end());
  for (std::size_t i = 0; i < packages.size(); ++i)
    std::ofstream(folder + Packaged_asset_manager::package_file_name(i), std::ios::binary)
      .write(reinterpret_cast<const char*>(packages[i].data()), static_cast<std::streamsize>(packages[i].size()));

  ASSERT_TRUE(manager.init(folder, false));
  // A copy, since the adopt below replaces the index that asset_map gives.
  const auto from_file = manager.asset_map();
  manager.adopt(folder, std::move(packages));
  const auto in_memory = manager.asset_map();
  ASSERT_EQ(from_file.size(), in_memory.size());
  // Guards against two indexes that agree because both are nearly empty. Each round gives a plain
  // and a compressed member and at least four image keys, so 24 rounds give 144 or more.
  EXPECT_GT(from_file.size(), 120u);
  // Ties the fields into one comparable value. The tuple refers to the info it was given, so it
  // must not outlive it.
  const auto fields = [](const Tavlin::Packaged_asset_info& info) {
    return std::tie(info.package, info.offset, info.compressed_size, info.size, info.width, info.height, info.format);
  };
  // Equal sizes together with every key of one map found in the other mean that neither index has
  // an entry the other lacks.
  for (const auto& [key, info] : in_memory)
  {
    const auto found = from_file.find(key);
    ASSERT_NE(found, from_file.end()) << key;
    EXPECT_EQ(fields(found->second), fields(info)) << key;
  }
  manager.adopt(folder, packages_with_general(Package_bytes().end()));
  std::filesystem::remove_all(folder);
}

// What lies at a package's name and is no file to read is told at the start
// in the words of the check; only nothing at general.data means no game.
TEST(Packaged_asset_manager, a_package_that_is_no_file_is_told_as_the_check_tells_it)
{
  Packaged_asset_manager manager;
  namespace fs = std::filesystem;
  const std::string folder = Tavlin::Third_party::SDL_file::pref_path() + "no-file/";
  auto write = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(folder + name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  struct Case
  {
    // Puts something other than a regular file at the path, which must be free when it is called.
    std::function<void(const std::string& path)> make;
    std::string fault;
  };
  // Neither of the last two may simply be opened and read: opening a FIFO for reading waits until
  // a writer comes, and /dev/zero never ends. The link is judged by what it points to.
  const std::vector<Case> cases = {
    {[](const std::string& path) { fs::create_directory(path); }, "is a folder, not a file"},
    {[](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, "is no regular file"},
    {[](const std::string& path) { fs::create_symlink("/dev/zero", path); }, "is no regular file"},
  };
  // general.data is tried as well because its absence means no game: something unreadable at its
  // name must be fatal, not taken for absence.
  for (const std::string package : {"general.data", "sounds.data"})
    for (const Case& c : cases)
    {
      // Made anew for each case, since the one before left its folder, FIFO or link at a package's
      // name.
      fs::remove_all(folder);
      fs::create_directories(folder);
      write("general.data", Package_bytes().plain("data/init.yaml", "init").end());
      for (const char* name : {"locale", "images", "images_animations", "images_scenery", "sounds"})
        write(std::string(name) + ".data", {0});
      // All the other packages are valid, so the fault in the message can only come from the one
      // replaced here.
      fs::remove(folder + package);
      c.make(folder + package);
      // package_fault gives the bare words and init puts the package's path before them; both must
      // agree on the fault.
      EXPECT_EQ(Packaged_asset_manager::package_fault(folder + package), c.fault);
      EXPECT_FATAL(manager.init(folder, false), "Package " + folder + package + " " + c.fault);
    }
  fs::remove_all(folder);
}

// A package file is checked as it is read: a fault ends the reading there,
// however large the file (sparse here: no disk, and the padding would take
// a minute and gigabytes to read). A sound package is still read whole,
// beyond what is read ahead at a time.
TEST(Packaged_asset_manager, a_package_file_is_refused_at_its_first_fault_unread_beyond_it)
{
  Packaged_asset_manager manager;
  const std::string folder = Tavlin::Third_party::SDL_file::pref_path() + "padded/";
  std::filesystem::create_directories(folder);
  auto write = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(folder + name + ".data", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  for (const char* name : {"locale", "images", "images_animations", "images_scenery"})
    write(name, {0});
  // Long enough that its data does not fit in one read ahead, so sounds/after.txt is indexed only
  // if the reader moves on correctly past it.
  const std::string long_text(300000, 'x');
  write("sounds", Package_bytes().plain("sounds/long.txt", long_text).plain("sounds/after.txt", "after").end());

  struct Case
  {
    std::vector<std::uint8_t> general;
    std::string fault;
  };
  // The first package is whole: 1 + 14 + 4 + 4 = 23 bytes of record, with the final zero at byte
  // 23. The zeros added by the resize therefore begin at byte 24. The second fails at its first
  // name, before its size matters.
  const std::vector<Case> cases = {
    {Package_bytes().plain("data/init.yaml", "init").end(), "data after the final zero byte at byte 24"},
    {Package_bytes().name(std::string("\x01", 1)).bytes, "record 1 of general.data: name is not text: \"\\x01\""},
  };
  for (const Case& c : cases)
  {
    write("general", c.general);
    // 3 GiB is below the 4 GiB a package may hold, so the size alone does not refuse the file and
    // the fault must be found in its records.
    std::filesystem::resize_file(folder + "general.data", std::uintmax_t(3) << 30);
    const std::uint64_t before = Tavlin::Test::bytes_read_so_far();
    EXPECT_FATAL(manager.init(folder, false), "Broken package " + folder + "general.data: " + c.fault);
    // Less than 1 MiB may be read in all, however far the file goes on after the fault.
    EXPECT_LT(Tavlin::Test::bytes_read_so_far() - before, std::uint64_t(1) << 20) << c.fault;
  }

  // A sound package of a gigabyte and more starts without costing memory:
  // only its records are read. Sparse: its sound is zeros that take no disk.
  write("general", Package_bytes().plain("data/init.yaml", "init").end());
  const std::uint32_t big = 1u << 30;
  // Writes only the header of the record. The resize then adds its 1 GiB of data as zeros, and the
  // appended byte is the final zero; the three steps must stay in this order.
  write("images", Package_bytes().name("sounds/big.raw").u32(big).bytes);
  std::filesystem::resize_file(folder + "images.data", std::filesystem::file_size(folder + "images.data") + big);
  std::ofstream(folder + "images.data", std::ios::binary | std::ios::app).put(0);
  const std::uint64_t resident = resident_bytes();
  ASSERT_TRUE(manager.init(folder, false));
  // Allows 16 MiB of growth for a set of packages that holds more than 1 GiB, so the member's data
  // cannot have been loaded.
  EXPECT_LT(resident_bytes() - resident, std::uint64_t(16) << 20);
  EXPECT_EQ(manager.open("sounds/big.raw").size(), big);
  Tavlin::Packaged_asset long_member = manager.open("sounds/long.txt");
  EXPECT_EQ(read_all(long_member), long_text);
  Tavlin::Packaged_asset after = manager.open("sounds/after.txt");
  EXPECT_EQ(read_all(after), "after");
}

namespace
{

// Writes the six packages as the package files of a folder, made anew.
void write_package_files(const std::string& folder, const Packages& packages)
{
  // Nothing of an earlier set may stay behind: a leftover file would stand in for a package.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  for (std::size_t i = 0; i < packages.size(); ++i)
    std::ofstream(folder + Packaged_asset_manager::package_file_name(i), std::ios::binary)
      .write(reinterpret_cast<const char*>(packages[i].data()), static_cast<std::streamsize>(packages[i].size()));
}

} // namespace

// A handle reads the package it was opened on, whatever is served after it:
// the same folder again, a new file put at its name, another set adopted.
TEST(Packaged_asset_manager, a_handle_keeps_its_package_when_another_is_served)
{
  Packaged_asset_manager manager;
  const std::string folder = Tavlin::Third_party::SDL_file::pref_path() + "kept/";
  const std::string first(100000, 'f');
  write_package_files(folder, packages_with_general(Package_bytes().plain("data/a.txt", first).end()));
  ASSERT_TRUE(manager.init(folder, false));
  Tavlin::Packaged_asset from_file = manager.open("data/a.txt");
  // Reads ten bytes first, so the handle is in the middle of the member when the packages change;
  // the rest must continue from there and not start over.
  std::string start(10, '\0');
  ASSERT_EQ(from_file.read(start.data(), 10), 10u);
  ASSERT_TRUE(manager.init(folder, false));
  const std::string second(100000, 's');
  const std::string next = Tavlin::Third_party::SDL_file::pref_path() + "kept-next/";
  write_package_files(next, packages_with_general(Package_bytes().plain("data/a.txt", second).end()));
  // The rename puts a new file at the name and leaves the old one to those who have it open.
  // Writing into general.data itself would change the very file that the handle reads.
  std::filesystem::rename(next + "general.data", folder + "general.data");
  ASSERT_TRUE(manager.init(folder, false));
  std::string rest(first.size() - 10, '\0');
  EXPECT_EQ(from_file.binary_read({reinterpret_cast<std::uint8_t*>(rest.data()), rest.size()}), rest.size());
  // Compared inside EXPECT_TRUE, so a failure does not print 100000 characters.
  EXPECT_TRUE(start + rest == first);
  // A handle opened after the last init gets the new file, while the one opened earlier still
  // reads the old.
  Tavlin::Packaged_asset anew = manager.open("data/a.txt");
  EXPECT_TRUE(read_all(anew) == second);

  manager.adopt("mem/", packages_with_general(Package_bytes().plain("data/a.txt", "adopted").end()));
  Tavlin::Packaged_asset in_memory = manager.open("data/a.txt");
  // The bytes a handle reads are not given back to be filled anew.
  const Packages given_back = manager.adopt("mem/", packages_with_general(Package_bytes().end()));
  // adopt returns the buffers of the set it replaces. The general buffer is still read by
  // in_memory, so its place comes back empty; no handle uses the next one, which returns with its
  // single zero byte.
  EXPECT_TRUE(given_back[0].empty());
  EXPECT_EQ(given_back[1], std::vector<std::uint8_t>{0});
  // One more change of packages before the read, so the handle must hold its bytes by itself and
  // not through the set that came just before.
  manager.adopt("mem/", packages_with_general(Package_bytes().end()));
  EXPECT_EQ(read_all(in_memory), "adopted");
  std::filesystem::remove_all(folder);
  std::filesystem::remove_all(next);
}

// A package file cut short after the start: what was opened before reads
// as ended, and a member it no longer holds is refused where it is opened,
// with the package's name; never a signal.
TEST(Packaged_asset_manager, a_package_cut_short_refuses_what_it_no_longer_holds)
{
  Packaged_asset_manager manager;
  const std::string folder = Tavlin::Third_party::SDL_file::pref_path() + "cut/";
  std::string noise(200000, '\0');
  for (std::size_t i = 0; i < noise.size(); ++i)
    noise[i] = static_cast<char>((i * 7919) >> 5);
  const Packages packages = packages_with_general(Package_bytes()
                                                    .image("images/objects/key.png", 600, 520)
                                                    .plain("data/plain.txt", noise)
                                                    .compressed("data/packed.txt.lz4", noise)
                                                    .end());
  const std::uint64_t full = packages[0].size();
  // Cuts at half the file, near its start and to nothing. Every cut must fall before the end of
  // both data members, since both are expected to be refused.
  for (const std::uint64_t size : {full / 2, std::uint64_t(4096), std::uint64_t(0)})
  {
    write_package_files(folder, packages);
    // The index is built from the whole file and is not read again after the cut, so it still
    // lists members that are gone from the file.
    ASSERT_TRUE(manager.init(folder, false));
    Tavlin::Packaged_asset opened = manager.open("data/plain.txt");
    std::filesystem::resize_file(folder + "general.data", size);

    std::string read(noise.size(), '\0');
    // A handle opened before the cut gives fewer bytes than asked for and does not end the
    // program, unlike a new opening.
    EXPECT_LT(opened.read(read.data(), read.size()), noise.size()) << size;
    const auto refusal = [&](const std::string& name) {
      const Tavlin::Packaged_asset_info& info = manager.asset_map().at(name);
      // The range is what the member takes up in the file: the packed size for a compressed
      // member, and the plain size when compressed_size is 0.
      const std::uint64_t end = info.offset + (info.compressed_size != 0 ? info.compressed_size : info.size);
      return "Package " + folder + "general.data was cut short while the game ran: " + name + " lies at bytes "
             + std::to_string(info.offset) + " to " + std::to_string(end) + ", and the file ends at byte "
             + std::to_string(size);
    };
    EXPECT_FATAL(manager.open("data/plain.txt"), refusal("data/plain.txt"));
    EXPECT_FATAL(manager.open("data/packed.txt"), refusal("data/packed.txt"));
    // As large as the member, so the refusal comes from the cut file and not from a buffer that is
    // too small.
    std::vector<std::uint8_t> buffer(noise.size());
    EXPECT_FATAL(manager.read("data/plain.txt", buffer), refusal("data/plain.txt"));
    const SDL_Rect r = Tavlin::Splitter::rect(600, 520, 1, 1);
    Tavlin::Surface_ptr tile(SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, 32, SDL_PIXELFORMAT_RGBA32));
    // Depending on the cut, this tile may still be in the file. Only a tile that begins beyond the
    // new end is expected to be refused.
    if (manager.asset_map().at("images/objects/key.png.1x1").offset > size)
      EXPECT_FATAL(manager.open("images/objects/key.png", tile.get(), 1, 1, false),
                   refusal("images/objects/key.png.1x1"));
  }
  // Moves the manager to packages in memory before the files it was serving are removed.
  manager.adopt(folder, packages_with_general(Package_bytes().end()));
  std::filesystem::remove_all(folder);
}

// Managers are objects of their owners: two hold their own packages side by
// side, and the loaders read from the one served last while it is served.
TEST(Packaged_asset_manager, two_managers_serve_their_own_packages_and_serving_ends_with_its_scope)
{
  Packaged_asset_manager outer;
  Packaged_asset_manager inner;
  outer.adopt("outer/", packages_with_general(Package_bytes().plain("data/a.txt", "outer").end()));
  inner.adopt("inner/", packages_with_general(Package_bytes().plain("data/a.txt", "inner").end()));
  // Kept as a reference and compared by address at the end: whatever was served before this case
  // must be served again after it.
  Packaged_asset_manager& before = Packaged_asset_manager::served();
  {
    const Packaged_asset_manager::Serving serving_outer(outer);
    {
      // Serving nests: the inner object takes over while it lives, and its end brings back the
      // outer manager rather than the one from before both.
      const Packaged_asset_manager::Serving serving_inner(inner);
      Tavlin::Packaged_asset served = Packaged_asset_manager::served().open("data/a.txt");
      EXPECT_EQ(read_all(served), "inner");
      // Asking a manager directly does not depend on which one is served.
      Tavlin::Packaged_asset beside = outer.open("data/a.txt");
      EXPECT_EQ(read_all(beside), "outer");
    }
    EXPECT_EQ(&Packaged_asset_manager::served(), &outer);
  }
  EXPECT_EQ(&Packaged_asset_manager::served(), &before);
}
