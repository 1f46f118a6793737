// docs/authoring.md, the author's reference, describes everything a game
// gives the engine by name. A script function, a key of data/init.yaml or an
// interface text that the engine reads and the reference leaves out (or
// describes as required when it is not) fails here.
#include <Tavlin/Game_requirements.hpp>
#include <Tavlin/System/Logic.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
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
    std::vector<std::string> cells;
    std::istringstream row(line.substr(1));
    for (std::string cell; std::getline(row, cell, '|');)
    {
      const std::size_t first = cell.find_first_not_of(' ');
      const std::size_t last = cell.find_last_not_of(' ');
      cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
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
  const auto& table = Tavlin::System::Logic::function_table();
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
  const auto& icons = Tavlin::interface_icon_ids();
  for (std::string_view id : Tavlin::interface_text_ids())
  {
    const auto row = row_naming(texts, id);
    ASSERT_TRUE(row) << id << " is not described";
    // Id, where it shows, icon.
    ASSERT_GE(row->size(), 3u) << id;
    const bool icon = std::find(icons.begin(), icons.end(), id) != icons.end();
    EXPECT_EQ((*row)[2] == "yes", icon) << id << ": icon is \"" << (*row)[2] << "\"";
  }
}
