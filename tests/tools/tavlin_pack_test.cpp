#include "support/fatal.hpp"
#include "support/ogg_pages.hpp"
#include "support/process_io.hpp"

#include "Packer.hpp"

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Check/Game_check.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/bitmap.hpp>
#include <Tavlin/Utils/string.hpp>
#include <Tavlin/Utils/splitter.hpp>

#include <SDL_image.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using Tavlin::Packaged_asset_manager;
namespace fs = std::filesystem;

namespace
{

const std::string basic = std::string(TAVLIN_BINARY_DIR) + "/tests/fixtures/packs/basic/";

const Tavlin::Packaged_asset_info& info(const std::string& name)
{
  return Packaged_asset_manager::served().asset_map().at(name);
}

std::uint32_t pixel(const std::string& image, int x, int y, unsigned tile_x, unsigned tile_y, bool highlight)
{
  const auto [width, height, format] = Packaged_asset_manager::served().image_info(image);
  const SDL_Rect r = Tavlin::Splitter::rect(width, height, static_cast<int>(tile_x), static_cast<int>(tile_y));
  Tavlin::Surface_ptr tile(SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, 32, format));
  Packaged_asset_manager::served().open(image, tile.get(), tile_x, tile_y, highlight);
  return static_cast<const std::uint32_t*>(tile->pixels)[y * tile->pitch / 4 + x];
}

} // namespace

TEST(Tavlin_pack, packs_the_fixture_by_kind)
{
  ASSERT_TRUE(Packaged_asset_manager::served().init(basic, false));
  const std::vector<std::pair<std::string, std::uint64_t>> packages = {
    {"data/init.yaml", 0},           {"data/rooms/hall.yaml", 0},    {"data/locale.yaml", 1},
    {"images/objects/key.png", 2},   {"images/backgrounds/wide.png", 2}, {"images/animations/walk.png", 3},
    {"images/scenery/tree.png", 4},  {"sounds/musics/theme.ogg", 5}};
  for (const auto& [name, package] : packages)
    EXPECT_EQ(info(name).package, package) << name;

  // Compressible data is compressed; sounds and what does not shrink are plain.
  EXPECT_NE(info("data/rooms/hall.yaml").compressed_size, 0u);
  EXPECT_EQ(info("sounds/musics/theme.ogg").compressed_size, 0u);
  EXPECT_EQ(info("sounds/effects/rain.ogg").compressed_size, 0u);
  EXPECT_EQ(info("data/tiny.txt").compressed_size, 0u);

  Tavlin::Third_party::Yaml hall("data/rooms/hall.yaml");
  ASSERT_TRUE(hall.parse());
  EXPECT_EQ(hall["objects"][39]["name"].string(), "object_39");

  EXPECT_EQ(info("images/backgrounds/wide.png.1x0").width, 299);
  EXPECT_FALSE(Packaged_asset_manager::served().exists("images/backgrounds/wide.png.0x0.HL"));
  EXPECT_TRUE(Packaged_asset_manager::served().exists("images/rooms/hall_map.png.0x0"));
  EXPECT_FALSE(Packaged_asset_manager::served().exists("images/rooms/hall_map.png.1x0"));
  EXPECT_EQ(pixel("images/backgrounds/wide.png", 10, 2, 1, 0, false), 0xFF007837u);
}

TEST(Tavlin_pack, highlights_and_masks_follow_alpha)
{
  ASSERT_TRUE(Packaged_asset_manager::served().init(basic, false));
  // The key is (200, 100, 40), opaque on its left half, clear on its right.
  EXPECT_EQ(pixel("images/objects/key.png", 0, 0, 0, 0, false), 0xFF2864C8u);
  EXPECT_EQ(pixel("images/objects/key.png", 0, 0, 0, 0, true), 0xFF93B1E3u);
  EXPECT_EQ(pixel("images/objects/key.png", 15, 0, 0, 0, true) >> 24, 0u);

  Tavlin::Packaged_asset member = Packaged_asset_manager::served().open("images/objects/key.png.mask");
  Tavlin::Bitmap_2 mask(20, 12, false);
  ASSERT_EQ(member.size(), mask.size());
  member.binary_read({mask.data(), mask.size()});
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 20; ++x)
      EXPECT_EQ(mask(x, y), x < 10) << x << ", " << y;
}

TEST(Tavlin_pack, lists_every_entry_in_name_order)
{
  std::ostringstream out;
  Tavlin::Pack::list(basic, out);
  const std::string text = out.str();
  EXPECT_NE(text.find("data/init.yaml\tgeneral\t"), std::string::npos);
  EXPECT_NE(text.find("images/backgrounds/wide.png\timages\t0\t600x4\n"
                      "images/backgrounds/wide.png.0x0\timages\t4816\t301x4\n"),
            std::string::npos);
  EXPECT_NE(text.find("images/objects/key.png.mask\timages\t31\n"), std::string::npos);
  EXPECT_LT(text.find("data/"), text.find("images/"));
}

// A failed pack writes no package: the folder holds only the note of the
// failed pack, which names the fault.
TEST(Tavlin_pack, refuses_bad_input_and_writes_no_package)
{
  const fs::path root = fs::path(Tavlin::Third_party::SDL_file::pref_path()) / "pack";
  struct Case
  {
    std::string file, content, message;
  };
  const std::string long_name = "data/" + std::string(250, 'n') + ".txt";
  std::string many_objects;
  for (std::size_t i = 0; i < Tavlin::Third_party::Yaml::max_entries; ++i)
    many_objects += ", a";
  // A small picture of the fixtures, its first data chunk's checksum
  // broken, and the same picture cut short.
  std::ifstream fixture(std::string(TAVLIN_SOURCE_DIR) + "/tests/fixtures/packs/rooms/images/objects/door.png",
                        std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(fixture)), std::istreambuf_iterator<char>());
  std::string bad_checksum = png;
  const std::size_t idat = png.find("IDAT");
  const std::size_t idat_length = std::size_t(std::uint8_t(png[idat - 2])) << 8 | std::uint8_t(png[idat - 1]);
  bad_checksum[idat + 4 + idat_length] = static_cast<char>(bad_checksum[idat + 4 + idat_length] ^ 0x5A);
  // A picture one pixel wider than any the engine takes.
  const Tavlin::Surface_ptr wide(SDL_CreateRGBSurfaceWithFormat(0, 16385, 1, 32, SDL_PIXELFORMAT_RGBA32));
  std::string wide_png(1 << 16, '\0');
  SDL_RWops* written = SDL_RWFromMem(wide_png.data(), static_cast<int>(wide_png.size()));
  EXPECT_EQ(IMG_SavePNG_RW(wide.get(), written, 0), 0) << SDL_GetError();
  wide_png.resize(static_cast<std::size_t>(SDL_RWtell(written)));
  SDL_RWclose(written);
  // A sound of 2 s, which streams: a byte flipped half-way through, in a
  // page that play reads only as it reaches it.
  std::ifstream tone(std::string(TAVLIN_TEST_SOUNDS) + "/two_part.ogg", std::ios::binary);
  std::string damaged_tone((std::istreambuf_iterator<char>(tone)), std::istreambuf_iterator<char>());
  damaged_tone[damaged_tone.size() / 2] = static_cast<char>(damaged_tone[damaged_tone.size() / 2] ^ 0x5A);
  const std::string damaged_page = ": its Ogg page at byte "
                                   + std::to_string(Tavlin::Test::ogg_page_start(damaged_tone, damaged_tone.size() / 2))
                                   + " is damaged";
  const std::vector<Case> cases = {
    {"images/broken.png", "not a png", "images/broken.png: unreadable PNG (Not a PNG file)"},
    {"images/objects/door.png", bad_checksum, "images/objects/door.png: unreadable PNG (IDAT: CRC error)"},
    {"images/objects/door.png", png.substr(0, idat + 8),
     "images/objects/door.png: unreadable PNG (the file ends before the picture does)"},
    {"images/wide.png", wide_png,
     "images/wide.png: unreadable PNG (the image is 16385 x 1 pixels, more than 16384 a side)"},
    {long_name, "x", long_name + ": the stored name \"" + long_name + "\" is over 255 bytes"},
    {"sounds/musics/theme.lz4.ogg", "music", "sounds/musics/theme.lz4.ogg: a member stored plain must not contain \".lz4\" in its name"},
    {"data/x.sdl_surface.lz4", "x", "data/x.sdl_surface.lz4: a member name must not contain \".sdl_surface.lz4\""},
    {"data/long.sdl_surface", std::string(100, 'x'), "data/long.sdl_surface: a member name must not contain \".sdl_surface.lz4\" nor end with \".sdl_surface\""},
    // A room is read as the engine reads it, which refuses these where they stand.
    {"data/rooms/two.yaml", "name: a\n---\nname: b\n", "a second document begins here: a file holds one document; "
     "remove this --- and what follows, or make it a file of its own (data/rooms/two.yaml:2, column 1)"},
    {"data/rooms/huge.yaml", "objects: [a" + many_objects + "]\n",
     "objects: more than 100000 entries in one list (data/rooms/huge.yaml:1, column 300011)"},
    {"data/rooms/alias.yaml", "name: a\nextra: *nowhere\n",
     "extra: the alias *nowhere is not read: write the value itself (data/rooms/alias.yaml:2, column 8)"},
    // Every document of the data is read as the start reads it, with its
    // bounds, and refused in the start's words.
    {"data/init.yaml", "a: " + std::string(100000, '[') + std::string(100000, ']') + "\n",
     "Failed parsing Yaml file: nested more than 1000 levels deep (data/init.yaml:1, column 1003)"},
    {"data/objects/long.yaml", "objects:\n  - " + std::string(100000, 'i') + ":\n      label: x\n",
     "objects: a text of 100000 bytes, more than the 65536 a value may hold (data/objects/long.yaml:2, column 5)"},
    {"data/texts.yaml", "text: \"" + std::string(10 << 20, 't') + "\"\n",
     "text: a text of 10485760 bytes, more than the 65536 a value may hold (data/texts.yaml:1, column 7)"},
    {"data/locale.yaml", "en:\n  yard: \"Hof\xC3\x28\"\n", "Failed parsing Yaml file: invalid trailing UTF-8 octet (data/locale.yaml:2)"},
    // Names the engine would refuse as no text, and the packer's own.
    {"data/a\nb.txt", "x", "data/a\\nb.txt: the name is not text without control characters, which a member's name must be"},
    {"data/a\x01.txt", "x", "data/a\\x01.txt: the name is not text without control characters, which a member's name must be"},
    {"pack.index", "x", "pack.index: the name is the packer's own, for the mark, the verdict and the index of the pack"},
    {"pack.checked.1.6.0", "x", "pack.checked.1.6.0: the name is the packer's own, for the mark, the verdict and the index of the pack"},
    // Neither a player nor a check reads every page of a sound: the packer
    // does, in the words of the play that would reach a damaged one.
    {"sounds/effects/tone.ogg", damaged_tone, "Cannot load sound sounds/effects/tone.ogg" + damaged_page},
    {"sounds/musics/tone.ogg", damaged_tone, "Cannot load music sounds/musics/tone.ogg" + damaged_page},
  };
  for (const Case& c : cases)
  {
    fs::remove_all(root);
    fs::create_directories(root / "source" / "data");
    std::ofstream(root / "source" / "data" / "init.yaml") << "a: 1\n";
    fs::create_directories((root / "source" / c.file).parent_path());
    std::ofstream(root / "source" / c.file, std::ios::binary) << c.content;
    // The packer's message says it all: no library prints its own.
    testing::internal::CaptureStderr();
    try
    {
      Tavlin::Pack::pack(root / "source", root / "data");
      ADD_FAILURE() << c.file;
    }
    catch (const Tavlin::Pack::Pack_error& error)
    {
      EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
      EXPECT_NE(std::string(error.what()).find("\nnothing was packed into " + (root / "data").string()
                                               + ": no packages were written; tavlin --check refuses"),
                std::string::npos)
        << error.what();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.file;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(root / "data"))
      left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{Packaged_asset_manager::unfinished_pack_note}) << c.file;
    std::ifstream note(root / "data" / Packaged_asset_manager::unfinished_pack_note);
    std::string line;
    std::getline(note, line);
    EXPECT_EQ(line.rfind("tavlin-pack pack " + (root / "source").string() + " failed: " + c.message, 0), 0u) << line;
  }

  Tavlin::Pack::Package_set set;
  try
  {
    set.add_image("images/wide.png", wide.get());
    ADD_FAILURE() << "an image over 16384 pixels wide";
  }
  catch (const Tavlin::Pack::Pack_error& error)
  {
    EXPECT_STREQ(error.what(), "images/wide.png: the image is 16385 x 1 pixels, more than 16384 a side");
  }
}

namespace
{
// What tavlin --check says of a data folder on the error stream, its exit
// status checked.
std::string check_refuses(const fs::path& data)
{
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(Tavlin::Game_check::run(data.string() + "/"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  return testing::internal::GetCapturedStderr();
}

// The files of a data folder, by name.
std::vector<std::string> files_in(const fs::path& folder)
{
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
} // namespace

// A pack that fails over an earlier one leaves the earlier packages, says
// so, and the check refuses them as the game, repeating the pack's reason
// with its place, until a pack succeeds: a broken picture, a room that no
// reading takes, a fatal check of the engine's readers while it writes.
TEST(Tavlin_pack, a_failed_pack_leaves_no_game_that_the_check_takes_for_packed)
{
  const fs::path root = fs::path(Tavlin::Third_party::SDL_file::pref_path()) / "repack";
  struct Case
  {
    std::string file;
    std::string content;
    // The reason, as the note and the check give it.
    std::string reason;
    // A step at which the engine's fatal check fails the pack.
    std::string fatal_at = "";
  };
  for (const Case& c : std::vector<Case>{
         {"images/broken.png", "not a png", "images/broken.png: unreadable PNG ("},
         {"data/rooms/yard.yaml", "name: a\nextra: *nowhere\n",
          "extra: the alias *nowhere is not read: write the value itself (data/rooms/yard.yaml:2, column 8)"},
         {"", "", "the test's own fault", "temporary 2"},
       })
  {
    SCOPED_TRACE(c.reason);
    fs::remove_all(root);
    fs::create_directories(root / "source" / "data");
    std::ofstream(root / "source" / "data" / "init.yaml") << "name: first\n";
    Tavlin::Pack::pack(root / "source", root / "data", Tavlin::Pack::Checking::none);
    const std::string general = (root / "data" / "general.data").string();
    const auto first_pack = fs::last_write_time(general);
    if (!c.file.empty())
    {
      fs::create_directories((root / "source" / c.file).parent_path());
      std::ofstream(root / "source" / c.file) << c.content;
    }
    Tavlin::Pack::set_step_trace([&](const std::string& step) {
      if (step == c.fatal_at)
        check(false, c.reason);
    });
    try
    {
      Tavlin::Pack::pack(root / "source", root / "data", Tavlin::Pack::Checking::none);
      ADD_FAILURE() << "packed";
    }
    catch (const Tavlin::Pack::Pack_error& error)
    {
      EXPECT_TRUE(std::string(error.what()).starts_with(c.reason)) << error.what();
      EXPECT_NE(std::string(error.what()).find(": the packages there are an earlier pack's; tavlin --check refuses"),
                std::string::npos)
        << error.what();
    }
    Tavlin::Pack::set_step_trace(nullptr);
    EXPECT_EQ(fs::last_write_time(general), first_pack);
    const std::string errors = check_refuses(root / "data");
    EXPECT_TRUE(errors.starts_with("Tavlin: no game to check in " + (root / "data").string() + "/: its last pack did "
                                   "not finish (tavlin-pack pack " + (root / "source").string() + " failed: " + c.reason))
      << errors;
    EXPECT_TRUE(errors.ends_with("); the packages there are not that pack's\n")) << errors;

    if (!c.file.empty())
      fs::remove(root / "source" / c.file);
    Tavlin::Pack::pack(root / "source", root / "data", Tavlin::Pack::Checking::none);
    std::vector<std::string> packages;
    for (std::size_t i = 0; i < Packaged_asset_manager::nb_packages; ++i)
      packages.push_back(Packaged_asset_manager::package_file_name(i));
    std::sort(packages.begin(), packages.end());
    EXPECT_EQ(files_in(root / "data"), packages);
  }
}

// A pack killed at any point, over an earlier one or not, leaves the note
// that the check refuses the folder by, and the earlier packages whole: it
// makes its packages in the packing folder beside the data folder, and the
// next pack removes what it left there.
TEST(Tavlin_pack, a_pack_killed_at_any_point_leaves_a_folder_the_next_pack_cleans)
{
  const fs::path root = fs::path(Tavlin::Third_party::SDL_file::pref_path()) / "killed";
  struct Case
  {
    std::string killed_at;
    bool earlier;
    // The packages in the packing folder, and those of the killed pack in
    // the data folder.
    std::size_t packing;
    std::size_t moved;
  };
  // The six packages are written together, member by member.
  for (const Case& c : std::vector<Case>{{"note", false, 0, 0},
                                         {"temporary 0", false, 6, 0},
                                         {"check", true, 6, 0},
                                         {"package 2", true, 3, 3}})
  {
    SCOPED_TRACE(c.killed_at);
    fs::remove_all(root);
    fs::create_directories(root / "source" / "data");
    std::ofstream(root / "source" / "data" / "init.yaml") << "name: first\n";
    std::map<std::string, fs::file_time_type> earlier;
    if (c.earlier)
    {
      Tavlin::Pack::pack(root / "source", root / "data", Tavlin::Pack::Checking::none);
      for (const std::string& name : files_in(root / "data"))
        earlier[name] = fs::last_write_time(root / "data" / name);
    }
    std::ofstream(root / "source" / "data" / "init.yaml") << "name: second\n";
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0)
    {
      Tavlin::Pack::set_step_trace([&](const std::string& step) {
        if (step == c.killed_at)
          raise(SIGKILL);
      });
      // Only this pack runs into the check before its packages are in place.
      Tavlin::Pack::pack(root / "source", root / "data",
                         c.killed_at == "check" ? Tavlin::Pack::Checking::whole_game : Tavlin::Pack::Checking::none);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    const fs::path packing = Tavlin::Pack::packing_folder(root / "data");
    EXPECT_EQ(packing, root / "data.packing");
    EXPECT_EQ(fs::exists(packing) ? files_in(packing).size() : 0, c.packing);
    std::size_t moved = 0;
    for (const std::string& name : files_in(root / "data"))
      moved += name.ends_with(".data") && fs::last_write_time(root / "data" / name) != earlier[name];
    EXPECT_EQ(moved, c.moved);
    const std::string errors = check_refuses(root / "data");
    EXPECT_EQ(errors, "Tavlin: no game to check in " + (root / "data").string() + "/: its last pack did not finish "
                        "(tavlin-pack pack " + (root / "source").string() + " began and did not finish); "
                        + (c.earlier ? "the packages there are not that pack's\n" : "it left no packages\n"));

    Tavlin::Pack::pack(root / "source", root / "data", Tavlin::Pack::Checking::none);
    EXPECT_FALSE(fs::exists(packing));
    for (const std::string& name : files_in(root / "data"))
      EXPECT_TRUE(name.ends_with(".data")) << name;
  }
}

TEST(Tavlin_pack, writes_every_package_even_when_only_one_holds_members)
{
  const fs::path root = fs::path(Tavlin::Third_party::SDL_file::pref_path()) / "one";
  fs::remove_all(root);
  fs::create_directories(root / "source" / "data");
  std::ofstream(root / "source" / "data" / "init.yaml") << "a: 1\n";
  Tavlin::Pack::pack(root / "source", root / "data", Tavlin::Pack::Checking::none);
  for (const char* name : Packaged_asset_manager::package_names)
    EXPECT_TRUE(fs::exists(root / "data" / (std::string(name) + ".data"))) << name;
  ASSERT_TRUE(Packaged_asset_manager::served().init((root / "data").string() + "/", false));
  EXPECT_TRUE(Packaged_asset_manager::served().exists("data/init.yaml"));
  fs::remove_all(root);
}

// What the check refuses about where the files stand, the packer refuses
// in its words, every mistake at once, before it packs anything; what the
// check takes there (a file beside the rooms that no reader reads) is packed.
TEST(Tavlin_pack, refuses_what_the_check_refuses_of_where_files_stand)
{
  const fs::path root = fs::path(Tavlin::Third_party::SDL_file::pref_path()) / "layout";
  const std::string init = "data/init.yaml";
  const std::string two_files = ": a room is read from data/rooms/<id>.yaml alone, so one of them is never read, or "
                                "is the same file where case is not told apart; keep one";
  struct Case
  {
    std::vector<std::string> files;
    // The check's mistakes, in order; none: packed.
    std::vector<std::string> mistakes;
  };
  for (const Case& c : std::vector<Case>{
         {{}, {"Can't open data/init.yaml"}},
         {{"data/Init.yaml", "data/rooms/hall.yaml"}, {"Can't open data/init.yaml"}},
         {{init, "data/rooms/hall.yaml", "data/rooms/old/hall.yaml"},
          {"the room hall is written in two files, data/rooms/hall.yaml and data/rooms/old/hall.yaml" + two_files
           + " (data/rooms/old/hall.yaml:1)"}},
         {{init, "data/rooms/Hall.yaml", "data/rooms/hall.yaml", "data/rooms/Yard.yaml", "data/rooms/old/YARD.yaml"},
          {"the room hall is written in two files, data/rooms/Hall.yaml and data/rooms/hall.yaml" + two_files
             + " (data/rooms/hall.yaml:1)",
           "the room yard is written in two files, data/rooms/Yard.yaml and data/rooms/old/YARD.yaml" + two_files
             + " (data/rooms/old/YARD.yaml:1)"}},
         {{"data/rooms/hall.yaml", "data/rooms/old/hall.yaml"},
          {"Can't open data/init.yaml",
           "the room hall is written in two files, data/rooms/hall.yaml and data/rooms/old/hall.yaml" + two_files
             + " (data/rooms/old/hall.yaml:1)"}},
         {{init, "data/rooms/hall.yaml", "data/rooms/hall.txt", "data/rooms/old/notes.txt"}, {}},
       })
  {
    SCOPED_TRACE(Tavlin::joined(c.files, " "));
    fs::remove_all(root);
    fs::create_directories(root / "source");
    Packaged_asset_manager::Packages in_memory;
    {
      Tavlin::Pack::Package_set packages;
      for (const std::string& file : c.files)
      {
        fs::create_directories((root / "source" / file).parent_path());
        std::ofstream(root / "source" / file) << "n: x\n";
        packages.add_file(file, {'n', ':', ' ', 'x', '\n'});
      }
      in_memory = packages.finish();
    }
    try
    {
      Tavlin::Pack::pack(root / "source", root / "data", Tavlin::Pack::Checking::none);
      EXPECT_TRUE(c.mistakes.empty()) << "packed";
    }
    catch (const Tavlin::Pack::Pack_error& error)
    {
      EXPECT_TRUE(std::string(error.what()).starts_with(Tavlin::joined(c.mistakes, "\n") + "\nnothing was packed"))
        << error.what();
      EXPECT_EQ(files_in(root / "data"), std::vector<std::string>{Packaged_asset_manager::unfinished_pack_note});
    }
    // The check lists each of them among its own, in the same order.
    Packaged_asset_manager::served().adopt("layout/", std::move(in_memory));
    const std::vector<std::string> listed = Tavlin::Game_check::whole_game(Packaged_asset_manager::served()).mistakes;
    auto at = listed.begin();
    for (const std::string& mistake : c.mistakes)
      EXPECT_NE(at = std::find(at, listed.end(), mistake), listed.end()) << mistake;
    if (c.mistakes.empty())
    {
      for (const std::string& mistake : listed)
        EXPECT_FALSE(mistake.starts_with("Can't open data/init") || mistake.starts_with("the room ")) << mistake;
    }
  }
  fs::remove_all(root);
}

// Every package of one pack bears its mark: a set mixed from two packs (a
// new general.data beside an old locale.data) is refused at start and by
// the check, naming the packages; the packages of one pack, and packages
// packed before marks, are taken.
TEST(Tavlin_pack, a_set_mixed_from_two_packs_is_refused)
{
  const fs::path root = fs::path(Tavlin::Third_party::SDL_file::pref_path()) / "mixed";
  for (const char* pack : {"old", "new"})
  {
    fs::create_directories(root / pack / "source" / "data");
    std::ofstream(root / pack / "source" / "data" / "init.yaml") << "pack: " << pack << "\n";
    std::ofstream(root / pack / "source" / "data" / "locale.yaml") << "said: " << pack << "\n";
    Tavlin::Pack::pack(root / pack / "source", root / pack / "data", Tavlin::Pack::Checking::none);
  }
  const std::string folder = (root / "new" / "data").string() + "/";
  EXPECT_TRUE(Packaged_asset_manager::served().init(folder, false));
  EXPECT_FALSE(Packaged_asset_manager::served().exists(Packaged_asset_manager::pack_mark));

  fs::copy_file(root / "old" / "data" / "locale.data", root / "new" / "data" / "locale.data",
                fs::copy_options::overwrite_existing);
  const std::string message = "Packages of two packs in " + folder + ": " + folder + "general.data and " + folder
                              + "locale.data were not packed together; pack the game again";
  EXPECT_FATAL(Packaged_asset_manager::served().init(folder, false), message);
  EXPECT_EQ(check_refuses(root / "new" / "data"), "Tavlin: no game to check in " + folder + ": " + message + "\n");

  // A package of no pack mark beside marked ones is of another pack too;
  // six of them, as packed before marks, are taken.
  std::ofstream(root / "new" / "data" / "locale.data", std::ios::binary).put('\0');
  EXPECT_FATAL(Packaged_asset_manager::served().init(folder, false),
               "Packages of two packs in " + folder + ": " + folder + "general.data and " + folder
                 + "locale.data were not packed together (the second carries no pack mark); pack the game again");
  for (const char* name : Packaged_asset_manager::package_names)
    std::ofstream(root / "new" / "data" / (std::string(name) + ".data"), std::ios::binary).put('\0');
  EXPECT_TRUE(Packaged_asset_manager::served().init(folder, false));
}

namespace
{

std::vector<std::uint8_t> file_bytes(const fs::path& path)
{
  std::ifstream file(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void put_file(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
  std::ofstream(path, std::ios::binary)
    .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}


} // namespace

// The start reads each package's index record, from its end, and gets the
// index that the walk of its records gives: a game of thousands of records
// starts on a few reads, not one a record.
TEST(Tavlin_pack, the_index_record_gives_the_index_of_the_walk_in_a_few_reads)
{
  const fs::path root = fs::path(Tavlin::Third_party::SDL_file::pref_path()) / "indexed";
  fs::remove_all(root);
  Tavlin::Pack::Package_set on_disk(root);
  Tavlin::Pack::Package_set in_memory;
  const Tavlin::Surface_ptr picture(SDL_CreateRGBSurfaceWithFormat(0, 700, 300, 32, SDL_PIXELFORMAT_RGBA32));
  for (int i = 0; i < 2000; ++i)
  {
    const std::string number = std::to_string(i);
    std::vector<std::uint8_t> bytes(3000 + i);
    for (std::size_t b = 0; b < bytes.size(); ++b)
      bytes[b] = static_cast<std::uint8_t>((b * 31 + i) ^ (b >> 3));
    for (Tavlin::Pack::Package_set* set : {&on_disk, &in_memory})
    {
      set->add_file("data/" + number + ".txt", bytes);
      set->add_file("sounds/musics/" + number + ".ogg", bytes);
      if (i % 100 == 0)
        set->add_image("images/objects/o" + number + ".png", picture.get());
    }
  }
  on_disk.put_in_place();
  const std::uint64_t before = Tavlin::Test::bytes_read_so_far();
  ASSERT_TRUE(Packaged_asset_manager::served().init(root.string() + "/", false));
  EXPECT_LT(Tavlin::Test::bytes_read_so_far() - before, std::uint64_t(1) << 20);
  const auto indexed = Packaged_asset_manager::served().asset_map();
  Packaged_asset_manager::served().adopt("mem/", in_memory.finish());
  const auto walked = Packaged_asset_manager::served().asset_map();
  ASSERT_EQ(indexed.size(), walked.size());
  const auto fields = [](const Tavlin::Packaged_asset_info& i) {
    return std::tie(i.package, i.offset, i.compressed_size, i.size, i.width, i.height, i.format);
  };
  for (const auto& [key, entry] : walked)
  {
    const auto found = indexed.find(key);
    ASSERT_NE(found, indexed.end()) << key;
    EXPECT_EQ(fields(found->second), fields(entry)) << key;
  }
  fs::remove_all(root);
}

// A damaged index record, or a record out of its place, refuses the start at
// the first fault, naming the package.
TEST(Tavlin_pack, a_damaged_index_or_a_record_out_of_place_is_refused)
{
  const fs::path root = fs::path(Tavlin::Third_party::SDL_file::pref_path()) / "damaged-index";
  fs::remove_all(root);
  {
    Tavlin::Pack::Package_set set(root);
    set.add_file("data/a.txt", {'a', 'b', 'c'});
    set.put_in_place();
  }
  const std::string folder = root.string() + "/";
  const std::string general = folder + "general.data";
  const std::vector<std::uint8_t> packed = file_bytes(general);
  // The record of data/a.txt (18 bytes), the mark's (22), then the index.
  constexpr std::size_t records = 18 + 22;
  const std::vector<std::uint8_t> headers(packed.begin(), packed.begin() + 15);
  const std::vector<std::uint8_t> mark(packed.begin() + 18, packed.begin() + records);
  // The package with an index record of these headers, its hash right.
  const auto indexed = [&](std::vector<std::uint8_t> body) {
    body.push_back(0);
    std::vector<std::uint8_t> bytes(packed.begin(), packed.begin() + records);
    const auto put32 = [&](std::uint64_t value) {
      for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    };
    const std::string name = Packaged_asset_manager::pack_index;
    bytes.push_back(static_cast<std::uint8_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    put32(body.size() + 12);
    bytes.insert(bytes.end(), body.begin(), body.end());
    const std::uint64_t hash = Packaged_asset_manager::index_hash(body);
    put32(hash);
    put32(hash >> 32);
    put32(body.size() + 12);
    bytes.push_back(0);
    return bytes;
  };
  const auto joined = [](std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  ASSERT_EQ(indexed(joined(headers, mark)), packed);
  std::vector<std::uint8_t> longer = headers;
  longer[11] = 0xE8;
  longer[12] = 0x03;
  std::vector<std::uint8_t> shorter = headers;
  shorter[11] = 2;
  std::vector<std::uint8_t> flipped = packed;
  flipped[packed.size() - 20] ^= 1;
  std::vector<std::uint8_t> hand_marked = packed;
  hand_marked.pop_back();
  hand_marked.insert(hand_marked.end(), mark.begin(), mark.end());
  hand_marked.push_back(0);
  struct Case
  {
    std::vector<std::uint8_t> general;
    std::string fault;
  };
  const std::vector<Case> cases = {
    {flipped, "its index is damaged (its hash differs)"},
    {indexed(joined(longer, mark)), "data/a.txt runs past the end (1000 bytes at byte 15 of 40)"},
    {indexed(joined(shorter, mark)), "its index ends at byte 39 of its records, which end at byte 40"},
    {indexed(joined(mark, headers)), "record 2 of general.data follows the pack mark, which only the package's index "
                                     "may follow"},
    // A mark written in by hand after the index: the index is no longer last.
    {hand_marked, "record 4 of general.data follows the package's index, which must come last"},
  };
  for (const Case& c : cases)
  {
    put_file(general, c.general);
    EXPECT_FATAL(Packaged_asset_manager::served().init(folder, false), "Broken package " + general + ": " + c.fault);
  }
  put_file(general, packed);
  EXPECT_TRUE(Packaged_asset_manager::served().init(folder, false));
  fs::remove_all(root);
}

// A package the engine could not start is refused at the member that would
// carry it past the bound, naming both, before any package is in place;
// sounds, whose package's size their files tell, before any member is
// packed at all.
TEST(Tavlin_pack, a_package_past_the_bound_is_refused_before_it_is_written)
{
  const fs::path root = fs::path(Tavlin::Third_party::SDL_file::pref_path()) / "bound";
  fs::remove_all(root);
  // Bytes that do not compress, as a sound's.
  std::vector<std::uint8_t> sound(5000);
  std::uint32_t state = 1;
  for (std::uint8_t& byte : sound)
    byte = static_cast<std::uint8_t>((state = state * 1664525 + 1013904223) >> 24);
  {
    fs::create_directories(root / "source" / "data");
    fs::create_directories(root / "source" / "sounds");
    std::ofstream(root / "source" / "data" / "init.yaml") << "a: 1\n";
    for (const char* name : {"one.ogg", "two.ogg"})
      std::ofstream(root / "source" / "sounds" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(sound.data()), std::streamsize(sound.size()));
    std::vector<std::string> steps;
    Tavlin::Pack::set_step_trace([&](const std::string& step) { steps.push_back(step); });
    Tavlin::Pack::set_package_bound(10000);
    try
    {
      Tavlin::Pack::pack(root / "source", root / "data");
      ADD_FAILURE() << "sounds past their package's bound";
    }
    catch (const Tavlin::Pack::Pack_error& error)
    {
      EXPECT_TRUE(Tavlin::startswith(error.what(), "sounds.data would hold 10127 bytes with its 2 sounds, which are stored "
                                           "as they are, more than the 4 GiB a package may hold"))
        << error.what();
    }
    Tavlin::Pack::set_package_bound(0);
    Tavlin::Pack::set_step_trace(nullptr);
    EXPECT_EQ(steps, std::vector<std::string>{"note"});
  }
  {
    Tavlin::Pack::Package_set set(root);
    set.limit_packages(10000);
    set.add_file("sounds/one.ogg", sound);
    try
    {
      set.add_file("sounds/two.ogg", sound);
      ADD_FAILURE() << "a package past its bound";
    }
    catch (const Tavlin::Pack::Pack_error& error)
    {
      EXPECT_STREQ(error.what(), "sounds/two.ogg: sounds.data would hold 10127 bytes with it, more than the 4 GiB "
                                 "a package may hold, and no engine starts such a package; pack fewer or smaller "
                                 "files");
    }
  }
  for (const char* name : Packaged_asset_manager::package_names)
    EXPECT_FALSE(fs::exists(root / (std::string(name) + ".data"))) << name;
  fs::remove_all(root);
}

// What the check refuses, the packer refuses, naming the file and saying what
// is wrong: sounds, a music and a font that are not one, a room of no
// bytes, no locale file, a background of 1 x 1 pixels. They are made in one
// copy of the starter game, whose one check lists them all: each is a
// mistake, and one mistake refuses a game.
TEST(Tavlin_pack, refuses_what_the_check_refuses_with_the_file_and_what_is_wrong)
{
  const fs::path root = fs::path(Tavlin::Third_party::SDL_file::pref_path()) / "damaged";
  const fs::path source = root / "source";
  fs::remove_all(root);
  fs::create_directories(root);
  fs::copy(std::string(TAVLIN_BINARY_DIR) + "/starter_game/data.staged", source, fs::copy_options::recursive);
  const auto put = [&](const std::string& file, const std::string& bytes) {
    fs::create_directories((source / file).parent_path());
    std::ofstream(source / file, std::ios::binary) << bytes;
  };
  const auto text_of = [&](const std::string& file) {
    std::ifstream in(source / file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  // "data/rooms/hall.yaml:25": where the text first stands in the file.
  const auto at = [&](const std::string& file, const std::string& part) {
    const std::string text = text_of(file);
    const auto lines = std::count(text.begin(), text.begin() + std::ptrdiff_t(text.find(part)), '\n');
    return file + ":" + std::to_string(lines + 1);
  };
  put("sounds/effects/door_creak.ogg", "not a sound");
  put("sounds/effects/step.ogg", text_of("sounds/effects/step.ogg").substr(0, 3000));
  put("data/musics/tune.yaml", "tracks: [tune]\nsources:\n  - {id: main, mix: [1.0]}\n");
  put("sounds/musics/tune.ogg", "not a music");
  std::string hall = text_of("data/rooms/hall.yaml");
  hall.insert(hall.find("characters:"), "musics: [tune]\n");
  put("data/rooms/hall.yaml", hall);
  put("fonts/DejaVuSans.ttf", "not a font");
  put("data/rooms/garden.yaml", "");
  fs::remove(source / "data" / "locale.yaml");
  const Tavlin::Surface_ptr dot(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32));
  ASSERT_EQ(IMG_SavePNG(dot.get(), (source / "images" / "backgrounds" / "hall.png").c_str()), 0) << SDL_GetError();

  testing::internal::CaptureStdout();
  try
  {
    Tavlin::Pack::pack(source, root / "data");
    ADD_FAILURE() << "packed";
  }
  catch (const Tavlin::Pack::Pack_error& error)
  {
    EXPECT_TRUE(std::string(error.what()).starts_with("the check refused the game\n")) << error.what();
  }
  const std::string listed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(files_in(root / "data"), std::vector<std::string>{Packaged_asset_manager::unfinished_pack_note});
  const std::string package = Tavlin::Pack::packing_folder(root / "data").string() + "/";
  struct Case
  {
    std::string what;
    // The line of the check, by how it begins and ends.
    std::string begins;
    std::string ends;
  };
  for (const Case& c : std::vector<Case>{
         {"a sound that is not one", "Cannot load sound sounds/effects/door_creak.ogg: ",
          "(" + at("data/rooms/hall.yaml", "sound: door_creak") + ", sound door_creak; package " + package
            + "sounds.data, member sounds/effects/door_creak.ogg)"},
         {"a sound cut short", "Cannot load sound sounds/effects/step.ogg: ",
          "(" + at("data/init.yaml", "step_sound:") + ", init; package " + package
            + "sounds.data, member sounds/effects/step.ogg)"},
         {"a music that is not one", "Cannot load music sounds/musics/tune.ogg: ",
          "(data/musics/tune.yaml:1, music tune; package " + package + "sounds.data, member sounds/musics/tune.ogg)"},
         {"a font that is not one", "Cannot load font fonts/DejaVuSans.ttf: ",
          "(" + at("data/init.yaml", "interface_light_font:") + ", init; package " + package
            + "general.data, member fonts/DejaVuSans.ttf)"},
         {"a room of no bytes", "Can't open data/rooms/garden.yaml", ""},
         {"no locale file", "Can't open data/locale.yaml", ""},
         {"a background of 1 x 1 pixels", "coordinates: door's picture, drawn from ",
          "lies wholly outside the 1 x 1 picture of the room hall: it is never seen nor clicked; its coordinates are "
          "the bottom middle of its picture (" + at("data/objects/door.yaml", "coordinates:") + ", object door)"},
       })
  {
    const std::vector<std::string> lines = Tavlin::split(listed, '\n');
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.starts_with(c.begins) && line.ends_with(c.ends);
    })) << c.what << ": " << c.begins << "..." << c.ends << "\nnot in:\n" << listed;
  }
  fs::remove_all(root);
}

// Only the game's own files are packed, and nothing in the source folder is
// passed over: what is neither a file nor a folder, a link to such a thing
// or to a folder, and a link that leads out of the source folder are each
// refused by name; a link to a file within it is packed.
TEST(Tavlin_pack, refuses_by_name_what_is_no_file_of_the_game)
{
  const fs::path root = fs::path(Tavlin::Third_party::SDL_file::pref_path()) / "links";
  fs::remove_all(root);
  fs::create_directories(root / "source" / "data");
  fs::create_directories(root / "elsewhere");
  std::ofstream(root / "source" / "data" / "init.yaml") << "a: 1\n";
  std::ofstream(root / "secret.txt") << "not the game's\n";
  fs::create_symlink(root / "source" / "data" / "init.yaml", root / "source" / "data" / "within.yaml");
  Tavlin::Pack::pack(root / "source", root / "data", Tavlin::Pack::Checking::none);
  ASSERT_TRUE(Packaged_asset_manager::served().init((root / "data").string() + "/", false));
  EXPECT_TRUE(Packaged_asset_manager::served().exists("data/within.yaml"));

  const fs::path in = root / "source" / "data";
  struct Case
  {
    std::string name;
    std::function<void(const fs::path&)> make;
    std::string fault;
  };
  for (const Case& c : std::vector<Case>{
         {"secret.txt", [&](const fs::path& at) { fs::create_symlink("../../secret.txt", at); },
          "a link out of the game's folder, to " + fs::canonical(root / "secret.txt").string()},
         {"zero.ogg", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); },
          "a link to /dev/zero, a device, not a file"},
         {"fifo.yaml", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); },
          "a FIFO, not a file: a game's folder holds files and folders alone"},
         {"rooms", [&](const fs::path& at) { fs::create_directory_symlink(root / "elsewhere", at); },
          "a link to a folder, " + fs::canonical(root / "elsewhere").string()
            + ", which the packer does not follow; copy the folder, or link its files"},
         {"lost.yaml", [&](const fs::path& at) { fs::create_symlink(root / "nowhere.yaml", at); },
          "a link to " + (root / "nowhere.yaml").string() + ", nothing, not a file"},
       })
  {
    SCOPED_TRACE(c.name);
    c.make(in / c.name);
    try
    {
      Tavlin::Pack::pack(root / "source", root / "data", Tavlin::Pack::Checking::none);
      ADD_FAILURE() << "packed";
    }
    catch (const Tavlin::Pack::Pack_error& error)
    {
      EXPECT_TRUE(std::string(error.what()).starts_with((in / c.name).string() + ": " + c.fault + "\n"))
        << error.what();
    }
    fs::remove(in / c.name);
  }
  fs::remove_all(root);
}
