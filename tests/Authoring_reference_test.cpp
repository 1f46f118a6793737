// docs/authoring.md, the author's reference, describes everything a game
// gives the engine by name. A script function, a key of data/init.yaml or an
// interface text that the engine reads and the reference leaves out (or
// describes as required when it is not), or a default that is not the
// engine's, fails here.
#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Game_entities.hpp>
#include <Tavlin/Game_requirements.hpp>
#include <Tavlin/Script_language.hpp>
#include <Tavlin/Files/Entity_readers.hpp>
#include <Tavlin/Files/Init_reader.hpp>
#include <Tavlin/System/File_IO.hpp>
#include <Tavlin/System/Interface.hpp>
#include <Tavlin/Third_party/Yaml.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

std::string reference()
{
  std::ifstream file(std::string(TAVLIN_SOURCE_DIR) + "/docs/authoring.md");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The text of a "## <title>" chapter, up to the next chapter.
std::string chapter(const std::string& text, const std::string& title)
{
  const std::string heading = "\n## " + title + "\n";
  const std::size_t start = text.find(heading);
  if (start == std::string::npos)
    return "";
  const std::size_t end = text.find("\n## ", start + heading.size());
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The cells of a table row, trimmed.
std::vector<std::string> cells_of(const std::string& line)
{
  std::vector<std::string> cells;
  std::istringstream row(line.substr(1));
  for (std::string cell; std::getline(row, cell, '|');)
  {
    const std::size_t first = cell.find_first_not_of(' ');
    const std::size_t last = cell.find_last_not_of(' ');
    cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
  }
  return cells;
}

// The cells of the first table row of the chapter whose first cell names
// the name as code (`name`), trimmed; none when no row does.
std::optional<std::vector<std::string>> row_naming(const std::string& chapter, std::string_view name)
{
  const std::string code = "`" + std::string(name) + "`";
  std::istringstream lines(chapter);
  for (std::string line; std::getline(lines, line);)
  {
    if (!line.starts_with("| "))
      continue;
    const std::vector<std::string> cells = cells_of(line);
    if (!cells.empty() && cells[0].find(code) != std::string::npos)
      return cells;
  }
  return std::nullopt;
}

} // namespace

TEST(Authoring_reference, describes_every_script_function_and_no_other)
{
  const std::string functions = chapter(reference(), "Script functions");
  ASSERT_FALSE(functions.empty()) << "docs/authoring.md has no chapter \"Script functions\"";
  const auto& table = Tavlin::script_functions();
  for (const auto& [name, entry] : table)
  {
    EXPECT_NE(functions.find("\n### `" + name + "`\n"), std::string::npos) << name << " is not described";
    EXPECT_NE(functions.find("Example: `- " + name + ":"), std::string::npos) << name << " has no example";
  }
  // A function the engine no longer has.
  std::istringstream lines(functions);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("### `"))
    {
      const std::string name = line.substr(5, line.find('`', 5) - 5);
      EXPECT_TRUE(table.contains(name)) << name << " is described but is no script function";
    }
}

TEST(Authoring_reference, describes_every_init_key_as_required_or_not)
{
  const std::string init = chapter(reference(), "data/init.yaml");
  ASSERT_FALSE(init.empty()) << "docs/authoring.md has no chapter \"data/init.yaml\"";
  for (const Tavlin::Init_key& init_key : Tavlin::init_keys())
  {
    const std::string_view key = init_key.key;
    const auto row = row_naming(init, key);
    ASSERT_TRUE(row) << key << " is not described";
    // Key, kind, required, ...
    ASSERT_GE(row->size(), 3u) << key;
    EXPECT_EQ((*row)[2].starts_with("yes"), init_key.required)
      << key << ": required is \"" << (*row)[2] << "\"";
  }
}

TEST(Authoring_reference, describes_every_interface_text_with_its_icon)
{
  const std::string texts = chapter(reference(), "Interface texts");
  ASSERT_FALSE(texts.empty()) << "docs/authoring.md has no chapter \"Interface texts\"";
  for (const Tavlin::Interface_text& text : Tavlin::interface_texts())
  {
    const auto row = row_naming(texts, text.id);
    ASSERT_TRUE(row) << text.id << " is not described";
    // Id, where it shows, icon.
    ASSERT_GE(row->size(), 3u) << text.id;
    EXPECT_EQ((*row)[2] == "yes", text.icon) << text.id << ": icon is \"" << (*row)[2] << "\"";
  }
}

namespace
{

// The defaults that the reference's tables give: chapter, the key's cell
// and the default's cell, for each row whose table has a column "Default"
// and whose default is not empty.
std::vector<std::array<std::string, 3>> documented_defaults(const std::string& text)
{
  std::vector<std::array<std::string, 3>> found;
  std::istringstream lines(text);
  std::string chapter;
  // The column of the defaults in the table being read; none outside one.
  std::size_t column = 0;
  for (std::string line; std::getline(lines, line);)
  {
    if (line.starts_with("## "))
      chapter = line.substr(3);
    if (!line.starts_with("|"))
    {
      column = 0;
      continue;
    }
    const std::vector<std::string> cells = cells_of(line);
    const auto header = std::find(cells.begin(), cells.end(), "Default");
    if (cells.front() == "Key" && header != cells.end())
      column = std::size_t(header - cells.begin());
    else if (column > 0 && column < cells.size() && !cells[column].empty() && !cells[column].starts_with("---"))
      found.push_back({chapter, cells.front(), cells[column]});
  }
  return found;
}

std::string written(bool value)
{
  return value ? "true" : "false";
}

std::string written(double value)
{
  std::string text = std::to_string(value);
  text.erase(text.find_last_not_of('0') + 1);
  return text.ends_with('.') ? text + "0" : text;
}

} // namespace

// Every default that the reference gives is the one the engine takes: a
// value, as the engine's own constant for it; or the key's absence, in the
// words the reference uses for it.
TEST(Authoring_reference, every_default_it_gives_is_the_engine_s)
{
  namespace D = Tavlin::Key_defaults;
  using Key = std::pair<std::string, std::string>;
  const std::map<Key, std::string> values = {
    {{"data/init.yaml", "`no_menu`"}, written(D::no_menu)},
    {{"data/init.yaml", "`menu_heading_color`"}, "`" + std::string(D::menu_heading_color) + "`"},
    {{"Objects", "`reach_factor`"}, written(D::reach_factor)},
    {{"Characters", "`uses_secondary_ground_map`"}, written(D::uses_secondary_ground_map)},
    {{"Characters", "`states`"}, "`[" + std::string(D::character_state) + "]`"},
    {{"Characters", "`mouth`"}, "`size` " + std::to_string(D::mouth_size)},
    {{"Characters", "`walk`"}, "`steps` " + std::to_string(D::walk_steps)},
    {{"Characters", "`head_move_radius`"}, std::to_string(D::head_move_radius)},
    {{"Dialogs", "`displayed`"}, written(D::choice_displayed)},
    {{"Texts", "`color`"}, "`" + std::string(D::text_color) + "`"},
    {{"Animations", "`duration`"}, std::to_string(D::frame_duration)},
  };
  // Keys whose absence is the default: nothing is read, built or drawn.
  const std::map<Key, std::string> absences = {
    {{"data/init.yaml", "`id`"}, "the `name`, in lower-case ASCII letters and digits with `-` between words"},
    {{"data/init.yaml", "`achievements`"}, "none"},
    {{"data/init.yaml", "`functions`"}, "none"},
    {{"data/init.yaml", "`actions`, `animations`, `characters`, `codes`, `dialogs`, `integers`, `musics`, "
                        "`objects`, `scenery`, `sounds`, `texts`, `windows`"},
     "none"},
    {{"Rooms", "`background`"}, "none"},
    {{"Rooms", "`ground_map`"}, "no ground"},
    {{"Rooms", "`objects`, `characters`, `actions`, `dialogs`, `codes`, `texts`, `integers`, `animations`, "
               "`scenery`, `windows`, `sounds`, `musics`"},
     "none"},
    {{"Objects", "`label`"}, "none"},
    {{"Characters", "`label`"}, "none"},
    {{"Characters", "`view`"}, "its position"},
    {{"Characters", "`skin`"}, "none"},
    {{"Animations", "`frames`"}, "every cell, row by row"},
  };
  std::set<Key> seen;
  for (const auto& [chapter, key, value] : documented_defaults(reference()))
  {
    const Key at{chapter, key};
    seen.insert(at);
    if (const auto found = values.find(at); found != values.end())
      EXPECT_EQ(value, found->second) << chapter << ": " << key;
    else if (const auto absent = absences.find(at); absent != absences.end())
      EXPECT_EQ(value, absent->second) << chapter << ": " << key;
    else
      ADD_FAILURE() << chapter << ": " << key << " has the default \"" << value
                    << "\", which no constant of the engine gives";
  }
  for (const auto& table : {values, absences})
    for (const auto& [at, value] : table)
      EXPECT_TRUE(seen.contains(at)) << at.first << ": " << at.second << " gives no default";
}

namespace
{

std::string source_text(const std::string& path)
{
  std::ifstream file(std::string(TAVLIN_SOURCE_DIR) + "/" + path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The label that a game's init.yaml gives a verb of `default`.
std::string verb_label(const std::string& init, const std::string& verb)
{
  const std::size_t entry = init.find("\n  " + verb + ":");
  const std::size_t label = init.find("label: \"", entry);
  if (entry == std::string::npos || label == std::string::npos)
    return "";
  const std::size_t start = label + 8;
  return init.substr(start, init.find('"', start) - start);
}

} // namespace

// The verbs of the bag go by one name each, whoever speaks of them: the
// labels that the starter game gives `inventory` and `combine`, and the
// sample its Hold verb and its bag's tab, are the names that the README and
// the reference use, and no text an author reads calls the Hold verb
// anything else. (The sample words its Bag verb as what it does.)
TEST(Authoring_reference, names_the_bag_and_hold_verbs_as_the_games_label_them)
{
  for (const char* game : {"examples/sample_game", "examples/starter_game"})
  {
    const std::string init = source_text(std::string(game) + "/data/init.yaml");
    EXPECT_EQ(verb_label(init, "combine"), "Hold") << game;
  }
  EXPECT_EQ(verb_label(source_text("examples/starter_game/data/init.yaml"), "inventory"), "Bag");
  EXPECT_NE(source_text("examples/sample_game/data/init.yaml").find("{id: Bag, value: \"Bag\"}"), std::string::npos);
  const std::string text = reference();
  EXPECT_NE(text.find("`inventory`, the Bag verb"), std::string::npos);
  EXPECT_NE(text.find("`combine`, the Hold verb"), std::string::npos);
  EXPECT_NE(source_text("README.md").find("Use, Hold and Look"), std::string::npos);
  for (const char* path : {"README.md", "docs/authoring.md", "examples/starter_game/data/init.yaml",
                           "examples/starter_game/README.md", "examples/sample_game/data/init.yaml"})
    for (const char* other : {"Combine", "combine it", "hold it,"})
      EXPECT_EQ(source_text(path).find(other), std::string::npos) << path << " says " << other;
}

// The reference's code lock is one that the engine reads: every value of
// its answer is the value of one of its buttons.
TEST(Authoring_reference, its_code_lock_answers_with_its_buttons)
{
  const std::string locks = chapter(reference(), "Code locks");
  const std::size_t example = locks.find("```yaml");
  ASSERT_NE(example, std::string::npos);
  const std::string yaml = locks.substr(example, locks.find("```", example + 3) - example);
  std::set<std::string> buttons;
  for (std::size_t at = yaml.find("{value: \""); at != std::string::npos; at = yaml.find("{value: \"", at + 1))
    buttons.insert(yaml.substr(at + 9, yaml.find('"', at + 9) - at - 9));
  const std::size_t answer = yaml.find("answer: [");
  ASSERT_NE(answer, std::string::npos);
  std::istringstream values(yaml.substr(answer + 9, yaml.find(']', answer) - answer - 9));
  std::size_t count = 0;
  for (std::string value; std::getline(values, value, ',');)
  {
    value.erase(0, value.find('"') + 1);
    value.erase(value.find('"'));
    EXPECT_TRUE(buttons.contains(value)) << value;
    ++count;
  }
  EXPECT_GT(count, 0u);
}

// What makes an entity exist: the reference quotes the mistake of a step
// that names an entity no list holds as the check and play word it.
TEST(Authoring_reference, quotes_the_mistake_of_an_entity_that_never_exists_as_the_engine_words_it)
{
  std::string text;
  bool blank = false;
  for (const char letter : reference())
  {
    const bool space = letter == ' ' || letter == '\n';
    if (!space || !blank)
      text += space ? ' ' : letter;
    blank = space;
  }
  const std::string quoted = "`set: " + Tavlin::Game_entities::never_exists("hook_pole", "objects") + "`";
  EXPECT_NE(text.find(quoted), std::string::npos) << quoted;
}

// The limits the reference gives are the engine's: each row's limit is the
// bound that the engine keeps, in the row's unit.
TEST(Authoring_reference, gives_the_limits_that_the_engine_keeps)
{
  using Tavlin::Packaged_asset_manager;
  using Tavlin::Third_party::Yaml;
  const std::string limits = chapter(reference(), "Limits");
  ASSERT_FALSE(limits.empty());
  std::map<std::string, std::string> given;
  std::istringstream lines(limits);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("| ") && !line.starts_with("| What"))
    {
      // Named by the first two words of the row.
      const std::vector<std::string> cells = cells_of(line);
      given[cells[0].substr(0, cells[0].find(' ', cells[0].find(' ') + 1))] = cells[1];
    }
  const std::map<std::string, std::string> kept = {
    {"a package", std::to_string(Packaged_asset_manager::max_package_size >> 30) + " GiB"},
    {"a member,", std::to_string(Packaged_asset_manager::max_member_size >> 20) + " MiB"},
    {"a picture's", std::to_string(Packaged_asset_manager::max_picture_side) + " pixels"},
    {"the values", std::to_string(Yaml::max_values)},
    {"the entries", std::to_string(Yaml::max_entries)},
    {"one text", std::to_string(Yaml::max_text) + " bytes"},
    {"the nesting", "1000 levels"},
    {"the entities", std::to_string(Tavlin::Files::Game_data::max_listed_entities)},
    {"the game", std::to_string(Tavlin::Files::Init_reader::max_game_id) + " characters"},
    {"a per-user", std::to_string(Packaged_asset_manager::max_pref_size >> 20) + " MiB"},
    {"the calls", std::to_string(Tavlin::Files::Script_reader::max_function_depth) + " deep"},
    {"the repeats", std::to_string(int(Tavlin::Ranges::repeats.most))},
    {"a window's", std::to_string(Tavlin::Files::Settings_file::max_window_side) + " pixels"},
    {"a gamepad's", std::to_string(Tavlin::Files::Settings_file::max_gamepad_labels)},
  };
  EXPECT_EQ(given, kept);
}

// Where the interface stands names every kind of thing the layout places,
// in the order it places them.
TEST(Authoring_reference, says_where_each_placed_thing_stands_in_the_layouts_order)
{
  const std::string text = reference();
  const std::size_t start = text.find("\n### Where the interface stands\n");
  ASSERT_NE(start, std::string::npos);
  std::istringstream lines(text.substr(start, text.find("\n## ", start) - start));
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("| ") && !line.starts_with("| What"))
      rows.push_back(cells_of(line)[0]);
  std::size_t row = 0;
  for (const std::string_view kind : Tavlin::System::Interface::placement_order())
  {
    while (row < rows.size() && !rows[row].starts_with(kind))
      ++row;
    EXPECT_LT(row, rows.size()) << "no row for " << kind << ", or not in the layout's order";
  }
}

// The reference's patterns quote the starter game, whose test plays each of
// them: every line of each example, in its order, stands in the file that
// the example's first line names, so that an example changed in one place
// and not the other fails here.
TEST(Authoring_reference, its_patterns_quote_the_starter_game_as_it_is_written)
{
  const std::string patterns = chapter(reference(), "Patterns");
  ASSERT_FALSE(patterns.empty()) << "docs/authoring.md has no chapter \"Patterns\"";
  std::size_t examples = 0;
  for (std::size_t at = patterns.find("```yaml\n"); at != std::string::npos; at = patterns.find("```yaml\n", at + 1))
  {
    const std::size_t start = at + 8;
    std::istringstream lines(patterns.substr(start, patterns.find("```", start) - start));
    std::string first;
    std::getline(lines, first);
    ASSERT_TRUE(first.starts_with("# examples/starter_game/")) << first;
    ++examples;
    std::istringstream file(source_text(first.substr(2)));
    std::string quoted;
    std::string written;
    while (std::getline(lines, quoted))
    {
      bool found = false;
      while (!found && std::getline(file, written))
        found = written == quoted;
      EXPECT_TRUE(found) << first.substr(2) << " does not hold, at this place, the line\n" << quoted;
    }
  }
  EXPECT_EQ(examples, 3u);
}
