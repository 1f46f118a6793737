#include "support/fatal.hpp"
#include "support/package_bytes.hpp"
#include "support/per_user_files.hpp"

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/types.hpp>

#include <filesystem>
#include <fstream>

using Tavlin::Test::contents;
using Tavlin::Test::pref_file;
using Tavlin::Third_party::Yaml;
namespace Ranges = Tavlin::Ranges;

namespace
{

// A per-user file with the text, parsed.
std::unique_ptr<Yaml> parsed(const std::string& text)
{
  std::ofstream(pref_file("read.yaml"), std::ios::binary) << text;
  auto document = std::make_unique<Yaml>("read.yaml", true);
  EXPECT_TRUE(document->parse());
  return document;
}

enum class Pad_labels
{
  xbox,
  nintendo,
  playstation
};

} // namespace

TEST(Yaml, reads_texts_and_converts_them_on_demand)
{
  const auto document = parsed("volume: 0.5\n"
                               "count: '12'\n"
                               "mixed: 12abc\n"
                               "flags: [true, True, yes, 1]\n"
                               "empty:\n"
                               "open: first\n"
                               "close: second\n"
                               "one: {open: door}\n"
                               "two: {a: 1, b: 2}\n"
                               "list:\n  - a\n  - b\n  - {c: 3}\n"
                               "shift: +10\n"
                               "cursor: cursor\n");
  const Yaml& yaml = *document;
  EXPECT_EQ(yaml["volume"].string(), "0.5");
  EXPECT_DOUBLE_EQ(yaml["volume"].floating(Ranges::value), 0.5);
  EXPECT_EQ(yaml["volume"].integer(Ranges::value), 0);
  EXPECT_EQ(yaml["count"].integer(Ranges::value), 12);
  EXPECT_EQ(yaml["flags"].string_array(), (std::vector<std::string>{"true", "True", "yes", "1"}));
  EXPECT_TRUE(yaml["flags"][0].boolean());
  EXPECT_FALSE(yaml["flags"][1].boolean());
  EXPECT_EQ(yaml["empty"].string(), "");
  EXPECT_EQ(yaml["empty"].size(), 0u);
  EXPECT_TRUE(yaml["empty"].string_array().empty());
  EXPECT_EQ(yaml["open"].string(), "first");
  EXPECT_EQ(yaml["one"].nstring(), "open");
  EXPECT_FATAL(yaml["two"].nstring(), "two: expected a mapping of one key, found {a: 1, b: 2} (read.yaml:9)");
  EXPECT_EQ(yaml["list"].size(), 3u);
  EXPECT_EQ(yaml["list"][std::size_t{1}].string(), "b");
  EXPECT_EQ(yaml["list"][2]["c"].integer(Ranges::value), 3);
  EXPECT_TRUE(yaml["shift"].is_relative());
  EXPECT_FALSE(yaml["count"].is_relative());
  EXPECT_EQ(yaml["cursor"].string("images", "interface", "png"), "images/interface/cursor.png");
  EXPECT_EQ(yaml["cursor"].string("fonts", "ttf"), "fonts/cursor.ttf");
  EXPECT_FALSE(yaml.has("x"));
  EXPECT_FATAL(yaml["x"], "x: required key missing; found close, count, cursor, empty, flags, list, mixed, one, open, shift, two, volume (read.yaml:1)");
  EXPECT_FATAL(yaml["cursor"]["x"], "cursor: expected a mapping with the key x, found cursor (read.yaml:15)");
  EXPECT_FATAL(yaml["list"][3], "list: expected at least 4 items, found [a, b, {c: 3}] (read.yaml:11)");
  EXPECT_FATAL(yaml["list"][-1], "list: no item has the index -1 (read.yaml:11)");
}

TEST(Yaml, game_data_refuse_values_of_the_wrong_kind_naming_file_and_line)
{
  const auto document = parsed("mixed: 12abc\n"
                               "at: [10, x, 5]\n"
                               "depth: high\n"
                               "objects: door\n"
                               "states: {a: 1}\n"
                               "room: [yard]\n"
                               "steps: [ok, [nested]]\n"
                               "fine: [-3, +4, 2.5, ' 7']\n"
                               "speed: [1e3, .5, -2.]\n"
                               "empty:\n");
  const Yaml& yaml = *document;
  EXPECT_FATAL(yaml["mixed"].integer(Ranges::value), "mixed: expected a whole number from -1000000000 to 1000000000, found 12abc (read.yaml:1)");
  EXPECT_FATAL(yaml["at"][1].integer(Ranges::value), "at: expected a whole number from -1000000000 to 1000000000, found x (read.yaml:2)");
  EXPECT_FATAL(yaml["depth"].floating(Ranges::value), "depth: expected a number from -1000000000 to 1000000000, found high (read.yaml:3)");
  EXPECT_FATAL(yaml["empty"].integer(Ranges::value), "empty: expected a whole number from -1000000000 to 1000000000, found nothing (read.yaml:10)");
  EXPECT_FATAL(yaml["objects"].list(), "objects: expected a list, found door (read.yaml:4)");
  EXPECT_FATAL(yaml["states"].list(), "states: expected a list, found {a: 1} (read.yaml:5)");
  EXPECT_FATAL(yaml["states"].string_array(), "states: expected a list, found {a: 1} (read.yaml:5)");
  EXPECT_FATAL(yaml["room"].string(), "room: expected a text, found [yard] (read.yaml:6)");
  EXPECT_FATAL(yaml["steps"].string_array(), "steps: expected a text, found [nested] (read.yaml:7)");
  EXPECT_EQ(yaml["fine"][0].integer(Ranges::value) + yaml["fine"][1].integer(Ranges::value)
              + yaml["fine"][2].integer(Ranges::value) + yaml["fine"][3].integer(Ranges::value),
            10);
  EXPECT_DOUBLE_EQ(yaml["speed"][0].floating(Ranges::value) + yaml["speed"][1].floating(Ranges::value)
                     + yaml["speed"][2].floating(Ranges::value),
                   998.5);
  EXPECT_TRUE(yaml["empty"].list().string_array().empty());

  // A reading names the entity; the node found wrong gives the line.
  Yaml::Reading object("object bell", yaml.root());
  {
    Yaml::Reading step("step 2", yaml["at"]);
    EXPECT_FATAL(yaml["at"][1].integer(Ranges::value), "at: expected a whole number from -1000000000 to 1000000000, found x (read.yaml:2, object bell, step 2)");
    EXPECT_FATAL(check(false, "Cannot find bell:state"), "Cannot find bell:state (read.yaml:2, object bell, step 2)");
  }
  // A node in focus names its line while it lives, and what fails in
  // loading a file it names; naming a file, asking for a place or failing
  // leave the reading as it stood.
  {
    const Yaml::At at(yaml["depth"]);
    EXPECT_FATAL(check(false, "Cannot load"), "Cannot load (read.yaml:3, object bell)");
  }
  EXPECT_EQ(yaml["depth"].string("images", "png"), "images/high.png");
  EXPECT_EQ(yaml["room"].fatal_place().words, "read.yaml:6, object bell");
  EXPECT_FATAL(yaml["room"].string(), "room: expected a text, found [yard] (read.yaml:6, object bell)");
  EXPECT_FATAL(check(false, "Cannot find bell:state"), "Cannot find bell:state (read.yaml:1, object bell)");
}

// A number beyond the range of its use would be read as infinity or
// saturated, and what it places or zooms vanish: the game's data refuse it
// with the range; the edges are within.
TEST(Yaml, game_data_refuse_numbers_beyond_the_range_of_their_use)
{
  const std::string digits(500, '9');
  const auto document = parsed("at: [0, 16384, -1, 16385, " + digits + "]\n"
                               "zoom: [0.1, 10, 0.0000001, 1e500, -" + digits + "]\n");
  const Yaml& yaml = *document;
  EXPECT_EQ(yaml["at"][0].integer(Ranges::position), 0);
  EXPECT_EQ(yaml["at"][1].integer(Ranges::position), 16384);
  EXPECT_FATAL(yaml["at"][2].integer(Ranges::position),
               "at: expected a position from 0 to 16384, found -1 (read.yaml:1)");
  EXPECT_FATAL(yaml["at"][3].integer(Ranges::position),
               "at: expected a position from 0 to 16384, found 16385 (read.yaml:1)");
  EXPECT_FATAL(yaml["at"][4].integer(Ranges::position),
               "at: expected a position from 0 to 16384, found 999999999999999999999999... (500 characters) "
               "(read.yaml:1)");
  EXPECT_DOUBLE_EQ(yaml["zoom"][0].floating(Ranges::zoom), 0.1);
  EXPECT_DOUBLE_EQ(yaml["zoom"][1].floating(Ranges::zoom), 10);
  EXPECT_FATAL(yaml["zoom"][2].floating(Ranges::zoom),
               "zoom: expected a zoom from 0.1 to 10, found 0.0000001 (read.yaml:2)");
  EXPECT_FATAL(yaml["zoom"][3].floating(Ranges::zoom),
               "zoom: expected a zoom from 0.1 to 10, found 1e500 (read.yaml:2)");
  EXPECT_FATAL(yaml["zoom"][4].floating(Ranges::zoom),
               "zoom: expected a zoom from 0.1 to 10, found -99999999999999999999999... (501 characters) (read.yaml:2)");
}

// A place keeps the file and line it names, not the node: one that outlives
// its document, as the reading of the game's id leaves the reading around
// it, names it still, and the reading around goes on naming its own.
TEST(Yaml, a_place_outlives_the_document_it_names)
{
  const auto document = parsed("a: 1\nb: 2\n");
  const Yaml::Reading reading("init", (*document)["b"]);
  {
    auto other = parsed("x: 1\n\n\nid: door\n");
    const Yaml::At at((*other)["id"]);
    other.reset();
    EXPECT_FATAL(check(false, "Cannot load"), "Cannot load (read.yaml:4, init)");
  }
  EXPECT_FATAL(check(false, "Cannot load"), "Cannot load (read.yaml:2, init)");
}

TEST(Yaml, per_user_files_read_wrong_kinds_leniently)
{
  std::ofstream(pref_file("read.yaml"), std::ios::binary) << "a: word\nb: [x]\nc: one\n";
  Yaml file("read.yaml", true);
  std::string damage;
  ASSERT_EQ(file.parse(damage), Yaml::Parsed::read);
  EXPECT_EQ(file["a"].integer(Ranges::value), 0);
  EXPECT_EQ(file["b"].string(), "");
  EXPECT_TRUE(file["c"].string_array().empty());
}

TEST(Yaml, documents_without_a_top_mapping_have_an_empty_root)
{
  for (const char* text : {"", "- a: 1\n- b: 2\n", "just a text\n", "---\n...\n"})
  {
    const auto document = parsed(text);
    EXPECT_FALSE(document->has("a")) << text;
    EXPECT_FALSE(document->has("b")) << text;
    EXPECT_EQ(document->root().size(), 0u) << text;
  }
  Yaml missing("missing.yaml", true);
  EXPECT_FALSE(missing.parse());
}

TEST(Yaml, nesting_is_bounded)
{
  // The root mapping and 999 lists make 1000 levels.
  const auto nested = [](int lists) {
    return "a: " + std::string(lists, '[') + std::string(lists, ']') + "\n";
  };
  EXPECT_EQ(parsed(nested(999))->root()["a"].size(), 1u);
  std::ofstream(pref_file("deep.yaml"), std::ios::binary) << nested(200000);
  Yaml deep("deep.yaml", true);
  EXPECT_FATAL(deep.parse(), "Failed parsing Yaml file: nested more than 1000 levels deep (deep.yaml:1, column 1003)");
}

// What the tree cannot hold as written is refused where it stands, never
// read as something else: the game's data end the program, a per-user file
// is damage, in the same words.
TEST(Yaml, keys_twice_aliases_anchors_and_keys_that_are_no_texts_are_refused)
{
  struct Case
  {
    std::string text;
    std::string fault;
  };
  for (const Case& c : std::vector<Case>{
         {"view: [1, 2]\nname: x\nview: [3, 4]\n",
          "view: the key is written twice in one mapping, also at twice.yaml:1; keep one (twice.yaml:3, column 1)"},
         {"states:\n  - id: a\n    skin: x\n    skin: y\n",
          "skin: the key is written twice in one mapping, also at twice.yaml:3; keep one (twice.yaml:4, column 5)"},
         // The same key in two mappings is no fault.
         {"a: {id: 1}\nb: {id: 2}\n", ""},
         {"name: x\nextra: *nowhere\n",
          "extra: the alias *nowhere is not read: write the value itself (twice.yaml:2, column 8)"},
         {"spot: &here [1, 2]\n",
          "spot: the anchor &here is not read: write the value itself wherever it is used (twice.yaml:1, column 7)"},
         {"list: [a, &b c]\n",
          "list: the anchor &b is not read: write the value itself wherever it is used (twice.yaml:1, column 11)"},
         {"? [a, b]\n: c\n", "a key must be a text, found a list (twice.yaml:1, column 3)"},
         // One document a file: a second one would take the place of the first.
         {"---\na: 1\n...\n", ""},
         {"a: 1\n---\nb: 2\n", "a second document begins here: a file holds one document; remove this --- and "
                                 "what follows, or make it a file of its own (twice.yaml:2, column 1)"},
       })
  {
    SCOPED_TRACE(c.text);
    std::ofstream(pref_file("twice.yaml"), std::ios::binary) << c.text;
    Yaml strict("twice.yaml", true);
    if (c.fault.empty())
      EXPECT_TRUE(strict.parse());
    else
      EXPECT_FATAL(strict.parse(), c.fault);
    Yaml lenient("twice.yaml", true);
    std::string damage;
    EXPECT_EQ(lenient.parse(damage), c.fault.empty() ? Yaml::Parsed::read : Yaml::Parsed::damaged);
    EXPECT_EQ(damage, c.fault);
  }
  // An empty key is a key: the values after it keep theirs.
  const auto empty_key = parsed("\"\": a\nb: c\n");
  EXPECT_EQ((*empty_key)[""].string(), "a");
  EXPECT_EQ((*empty_key)["b"].string(), "c");
}

// Documents are read within bounds, each refused where a file passes it:
// the game's data end the program, a per-user file is damage.
TEST(Yaml, documents_past_a_bound_are_refused_where_they_pass_it)
{
  const auto items = [](const std::string& key, std::size_t count) {
    std::string text = key + ": [a";
    for (std::size_t i = 1; i < count; ++i)
      text += ", a";
    return text + "]\n";
  };
  // Item k of a list "<key>: [a, a, ..." begins at this column.
  const auto column = [](const std::string& key, std::size_t k) { return std::to_string(key.size() + 4 + 3 * k); };
  std::string many_values;
  constexpr std::size_t per_list = 50000;
  for (int i = 0; i < 6; ++i)
    many_values += items("l" + std::to_string(i), per_list);
  // The root, then each list's key, list and items: list 4 holds the last value allowed.
  const std::size_t last_before = 1 + 4 * (per_list + 2) + 2;
  struct Case
  {
    std::string text;
    std::string fault;
  };
  for (const Case& c : std::vector<Case>{
         {"name: " + std::string(Yaml::max_text, 'x') + "\n", ""},
         {"name: " + std::string(Yaml::max_text + 1, 'x') + "\n",
          "name: a text of 65537 bytes, more than the 65536 a value may hold (bounds.yaml:1, column 7)"},
         {items("objects", Yaml::max_entries), ""},
         {items("objects", Yaml::max_entries + 1),
          "objects: more than 100000 entries in one list (bounds.yaml:1, column "
            + column("objects", Yaml::max_entries) + ")"},
         {many_values, "Failed parsing Yaml file: more than 250000 values in one file (bounds.yaml:5, column "
                         + column("l4", Yaml::max_values - last_before) + ")"},
       })
  {
    SCOPED_TRACE(c.fault);
    std::ofstream(pref_file("bounds.yaml"), std::ios::binary) << c.text;
    Yaml strict("bounds.yaml", true);
    if (c.fault.empty())
      EXPECT_TRUE(strict.parse());
    else
      EXPECT_FATAL(strict.parse(), c.fault);
    Yaml lenient("bounds.yaml", true);
    std::string damage;
    EXPECT_EQ(lenient.parse(damage), c.fault.empty() ? Yaml::Parsed::read : Yaml::Parsed::damaged);
    EXPECT_EQ(damage, c.fault);
  }
}

// The parser's own words, once: what it found at its line and column, and
// where the construct it was reading began; the reading that opened the
// document adds no place of its own.
TEST(Yaml, bad_syntax_names_what_the_parser_found_where)
{
  std::ofstream(pref_file("bad.yaml"), std::ios::binary) << "a: 1\nb: [1, 2\nc: 3\n";
  Yaml document("bad.yaml", true);
  const Tavlin::Fixed_place reading({"data/rooms/yard.yaml:4, room yard", "data/rooms/yard.yaml:4"});
  EXPECT_FATAL(document.parse(), "Failed parsing Yaml file: did not find expected ',' or ']' while parsing "
                                 "a flow sequence from line 2, column 4 (bad.yaml:3, column 2)");
}

TEST(Yaml, per_user_files_report_damage_instead_of_ending_the_program)
{
  struct Case
  {
    std::string text;
    Yaml::Parsed expected;
    std::string damage;
  };
  for (const auto& [text, expected, damage] : std::vector<Case>{
         {"a: 1\n", Yaml::Parsed::read, ""},
         {"a: 1\nb: [1, 2\n", Yaml::Parsed::damaged,
          "Failed parsing Yaml file: did not find expected ',' or ']' while parsing a flow sequence from "
          "line 2, column 4 (damage.yaml:3, column 1)"},
         {"a: " + std::string(2000, '[') + "\n", Yaml::Parsed::damaged,
          "Failed parsing Yaml file: nested more than 1000 levels deep (damage.yaml:1, column 1003)"},
         // The reader decodes ahead of the parser: the line is that of the bytes.
         {"a: 1\nb: 2\nc: \"x\xff\"\n", Yaml::Parsed::damaged,
          "Failed parsing Yaml file: invalid leading UTF-8 octet (damage.yaml:3)"},
         {"a: 1\n\nc: \"\x01\"\n", Yaml::Parsed::damaged,
          "Failed parsing Yaml file: control characters are not allowed (damage.yaml:3)"},
       })
  {
    std::ofstream(pref_file("damage.yaml"), std::ios::binary) << text;
    Yaml document("damage.yaml", true);
    std::string found = "untouched";
    EXPECT_EQ(document.parse(found), expected) << text;
    EXPECT_EQ(found, damage);
    // Damage leaves nothing half read behind.
    EXPECT_EQ(document.has("a"), expected == Yaml::Parsed::read);
  }
  Yaml missing("no_such_file.yaml", true);
  std::string found;
  EXPECT_EQ(missing.parse(found), Yaml::Parsed::missing);
}

// Files of the per-user folder are read whole: beyond the limit they are
// damage, refused before a byte is read (a sparse file of 100 GB, which no
// memory would hold).
TEST(Yaml, per_user_files_beyond_the_size_limit_are_damage_left_unread)
{
  constexpr std::uintmax_t limit = Tavlin::Packaged_asset_manager::max_pref_size;
  for (const std::uintmax_t size : {limit, limit + 1, std::uintmax_t(100) << 30})
  {
    {
      std::ofstream(pref_file("huge.yaml"), std::ios::binary) << "a: 1\n";
    }
    // Zero bytes up to the size, none of them stored.
    std::filesystem::resize_file(pref_file("huge.yaml"), size);
    Yaml document("huge.yaml", true);
    std::string found;
    EXPECT_EQ(document.parse(found), size == limit ? Yaml::Parsed::damaged : Yaml::Parsed::refused) << size;
    // At the limit the file is read, and its zero bytes are the damage.
    if (size == limit)
      EXPECT_EQ(found, "Failed parsing Yaml file: control characters are not allowed (huge.yaml:2)");
    else
      EXPECT_EQ(found, "huge.yaml is larger than 16 MiB");
    EXPECT_FALSE(document.has("a"));
  }
  std::filesystem::remove(pref_file("huge.yaml"));
}

TEST(Yaml, checked_numbers_take_only_whole_finite_values)
{
  const auto document = parsed("a: [12, +12, -7, 12abc, '', 9223372036854775807, 9223372036854775808, "
                               "2.5, 1e3, nan, inf, 1e400, ' 3', +-1, 0x10]\n");
  const std::vector<std::optional<std::int64_t>> integers
    = {12, 12, -7, {}, {}, INT64_MAX, {}, {}, {}, {}, {}, {}, {}, {}, {}};
  const std::vector<std::optional<double>> reals
    = {12, 12, -7, {}, {}, 9223372036854775807.0, 9223372036854775808.0, 2.5, 1000, {}, {}, {}, {}, {}, {}};
  const auto& items = document->root()["a"];
  ASSERT_EQ(items.size(), integers.size());
  for (std::size_t i = 0; i < items.size(); ++i)
  {
    EXPECT_EQ(items[i].checked_integer(), integers[i]) << items[i].string();
    EXPECT_EQ(items[i].checked_floating(), reals[i]) << items[i].string();
  }
}

TEST(Yaml, reads_package_members)
{
  Tavlin::Packaged_asset_manager::served().adopt(
    "mem/", Tavlin::Test::packages_with_general(Tavlin::Test::Package_bytes()
                                                  .plain("data/init.yaml", "start: hall\n")
                                                  .compressed("data/rooms/hall.yaml.lz4", "size: [3, 4]\n")
                                                  .end()));
  Yaml init("data/init.yaml");
  ASSERT_TRUE(init.parse());
  EXPECT_EQ(init["start"].string(), "hall");
  Yaml hall("data/rooms/hall.yaml");
  ASSERT_TRUE(hall.parse());
  EXPECT_EQ(hall["size"][1].integer(Ranges::value), 4);
  // Loose files of the data folder are never read as members.
  EXPECT_FALSE(Yaml("general.data").parse());
}

TEST(Yaml, writes_the_golden_file_and_reads_it_back)
{
  const std::string tricky = "say \"hi\"\\\n\tend";
  {
    Yaml out("written.yaml", true, true);
    out.write("version", "1.6.0");
    out.start_section("settings");
    out.write("fullscreen", false);
    out.write("volume", 0.75);
    out.write("steps", -5);
    out.write("input", Tavlin::Input_mode::gamepad);
    out.write("window", 1600, 900);
    out.write("keys", std::vector<std::string>{"a", tricky});
    out.write("empty", std::vector<std::string>{});
    out.end_section();
    out.write("room name", std::string("hall"));
    out.start_section("inventory");
    out.write_list_item("key");
    out.write_list_item("name", "hall", "visited", true);
    out.write_list_item("name", "hall", "count", 3);
    out.write_list_item("name", "hall", "items", std::vector<std::string>{"key", "old key", "-1"});
    out.write_list_item("name", "hall", "numbers", std::vector<int>{});
    out.write_list_item("name", "pad", "labels", Pad_labels::playstation, "ok_down", true);
    out.write_list_item("name", "door", "open", false, "text", std::string("a: b"));
    out.end_section();
    // Nothing replaces the file before it is closed.
    EXPECT_FALSE(std::ifstream(pref_file("written.yaml")).good());
    out.close();
  }
  EXPECT_EQ(contents(pref_file("written.yaml")),
            contents(std::string(TAVLIN_SOURCE_DIR) + "/tests/fixtures/yaml/written.yaml"));

  Yaml in("written.yaml", true);
  ASSERT_TRUE(in.parse());
  EXPECT_EQ(in["version"].string(), "1.6.0");
  EXPECT_FALSE(in["settings"]["fullscreen"].boolean());
  EXPECT_DOUBLE_EQ(in["settings"]["volume"].floating(Ranges::value), 0.75);
  EXPECT_EQ(in["settings"]["steps"].integer(Ranges::value), -5);
  EXPECT_EQ(in["settings"]["window"][1].integer(Ranges::value), 900);
  EXPECT_EQ(in["settings"]["keys"].string_array(), (std::vector<std::string>{"a", tricky}));
  EXPECT_EQ(in["settings"]["empty"].size(), 0u);
  EXPECT_EQ(in["room name"].string(), "hall");
  const auto& inventory = in["inventory"];
  EXPECT_EQ(inventory[0].string(), "key");
  EXPECT_TRUE(inventory[1]["visited"].boolean());
  EXPECT_EQ(inventory[3]["items"].string_array(), (std::vector<std::string>{"key", "old key", "-1"}));
  EXPECT_EQ(inventory[4]["numbers"].size(), 0u);
  EXPECT_EQ(inventory[5]["labels"].integer(Ranges::value), 2);
  EXPECT_TRUE(inventory[5]["ok_down"].boolean());
  EXPECT_EQ(inventory[6]["text"].string(), "a: b");
}

TEST(Yaml, every_text_reads_back_unchanged)
{
  const std::vector<std::string> texts = {"plain",        "",          "with \"quotes\"", "back\\slash",
                                          "line\nend",    "tab\there", "bell\a",         std::string("nul\0x", 5),
                                          "del\x7f",      "été",       "\xc2\x80 c1",     "#hash",
                                          "- dash",       "a: b",      "[x]",            "  spaced  ",
                                          "nel\xc2\x85x", "ls\xe2\x80\xa8x", "\xef\xbf\xbe"};
  {
    Yaml out("texts.yaml", true, true);
    for (std::size_t i = 0; i < texts.size(); ++i)
      out.write("t" + std::to_string(i), texts[i]);
    out.write("bare", texts);
    out.start_section("items");
    for (const std::string& text : texts)
      out.write_list_item("name", text, "bare", text);
    out.end_section();
    out.close();
  }
  Yaml in("texts.yaml", true);
  ASSERT_TRUE(in.parse());
  EXPECT_EQ(in["bare"].string_array(), texts);
  for (std::size_t i = 0; i < texts.size(); ++i)
  {
    EXPECT_EQ(in["t" + std::to_string(i)].string(), texts[i]);
    EXPECT_EQ(in["items"][i]["name"].string(), texts[i]);
    EXPECT_EQ(in["items"][i]["bare"].string(), texts[i]);
  }
}

TEST(Yaml, ill_formed_utf8_still_reads_back)
{
  // No Unicode text holds these bytes; each stray byte comes back as the
  // character of that number, and the rest of the file stays readable.
  const std::vector<std::pair<std::string, std::string>> cases = {
    {"cut \xc3", "cut \xc3\x83"},
    {"stray \xc0z", "stray \xc3\x80z"},
    {"overlong \xc1\x81", "overlong \xc3\x81\xc2\x81"},
    {"surrogate \xed\xa0\x80", "surrogate \xc3\xad\xc2\xa0\xc2\x80"},
    {"beyond \xf4\x90\x80\x80", "beyond \xc3\xb4\xc2\x90\xc2\x80\xc2\x80"},
  };
  {
    Yaml out("ill_formed.yaml", true, true);
    for (std::size_t i = 0; i < cases.size(); ++i)
      out.write("t" + std::to_string(i), cases[i].first);
    out.close();
  }
  Yaml in("ill_formed.yaml", true);
  ASSERT_TRUE(in.parse());
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(in["t" + std::to_string(i)].string(), cases[i].second);
}

TEST(Yaml, keys_that_no_reading_looks_up_are_told_with_the_nearest_known_key)
{
  const std::string text = "name: Bell\n"
                           "lable: [1, 2]\n"
                           "states:\n"
                           "  - {id: a, skni: bell}\n"
                           "odd: {x: 1}\n";
  // A parse that no document holds any more may be settled, and tells the
  // same.
  for (const bool settled : {false, true})
  {
    Yaml::Key_record record;
    // Two parses of one document, each read in part: what either reading
    // looks up is known.
    auto first = parsed(text);
    record.record(*first);
    // Not recorded: what a reading of it looks up counts for nothing.
    parsed(text)->has("odd");
    first->has("name");
    first->has("label");
    (*first)["states"][0]["id"];
    (*first)["states"][0].has("skin");
    const auto second = parsed(text);
    record.record(*second);
    if (settled)
    {
      first.reset();
      record.settle();
    }
    (*second)["states"];
    {
      // Not a reader of the engine.
      const Yaml::Key_record::Pause pause(record);
      second->has("odd");
    }
    std::vector<std::string> messages;
    for (const auto& unread : record.unread())
      messages.push_back(unread.fault + " (" + unread.file_line + ")");
    EXPECT_EQ(messages, (std::vector<std::string>{"lable: unknown key; did you mean label? (read.yaml:2)",
                                                  "odd: unknown key (read.yaml:5)",
                                                  "skni: unknown key; did you mean skin? (read.yaml:4)"}))
      << settled;
    EXPECT_EQ(record.asked_at_top("read.yaml"), (std::vector<std::string>{"name", "label", "states"})) << settled;
  }
  // A document whose every key was looked up is let go when settled: a
  // later parse that reads less of it leaves nothing unread either.
  Yaml::Key_record record;
  const std::string whole_text = "name: Bell\nstates: [{id: a}]\n";
  auto read_whole = parsed(whole_text);
  record.record(*read_whole);
  read_whole->has("name");
  (*read_whole)["states"][0].has("id");
  read_whole.reset();
  record.settle();
  const auto read_in_part = parsed(whole_text);
  record.record(*read_in_part);
  read_in_part->has("name");
  EXPECT_TRUE(record.unread().empty());
  EXPECT_EQ(record.asked_at_top("read.yaml"), (std::vector<std::string>{"name", "states"}));
}
