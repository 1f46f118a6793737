// The game check's reading of what play never shows as written: a verb
// entry that the selector never offers on its thing, and a sheet whose
// size its grid does not divide into whole cells, whose frames drift.
#include <Tavlin/Check/Game_check.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Game_requirements.hpp>
#include <Tavlin/Utils/string.hpp>

#include <optional>

namespace Tavlin
{

namespace
{
using Node = Third_party::Yaml::Node;

// Whether a state of the document puts its thing in the bag.
bool ever_carried(const Node& node)
{
  if (!node.has("states") || !node["states"].is_list())
    return false;
  const Node& states = node["states"];
  for (std::size_t i = 0; i < states.size(); ++i)
  {
    const Node& state = states[i];
    const Node* id = state.is_mapping() ? (state.has("id") ? &state["id"] : nullptr) : &state;
    if (id != nullptr && id->is_scalar() && startswith(id->string(), "inventory"))
      return true;
  }
  return false;
}

// A count as the readers take it; none when it is no count at all (the
// reader says so).
std::optional<int> count_in(const Node& value)
{
  const auto count = value.is_scalar() ? value.checked_integer() : std::nullopt;
  if (!count || *count < 1 || *count > 16384)
    return std::nullopt;
  return int(*count);
}

// The count of the node's key, or the default when it has none.
std::optional<int> count_of(const Node& node, const std::string& key, int fallback)
{
  return node.has(key) ? count_in(node[key]) : fallback;
}
} // namespace

void Game_check::check_offered_verbs(const std::string& section, const std::string& id, const Node& node)
{
  const Third_party::Yaml::Key_record::Pause pause(m_keys);
  // A thing in a room offers look, move, take and the Bag verb; use and
  // combine are the verbs of a carried item.
  if (section != "characters" && (section != "objects" || ever_carried(node)))
    return;
  const std::string kind = section == "objects" ? "object" : "character";
  for (const char* verb : {"use", "combine"})
    if (node.has(verb))
      note(std::string(verb) + ": the selector never offers " + verb + " on " + id + ": " + verb
             + " is a verb of carried items, and no state of this " + kind + " begins with inventory; on it the "
               "verbs offered are look, move, take and inventory (the Bag verb)",
           node[verb].fatal_place());
}

void Game_check::check_sheet(const Node& part, const std::string& member, int columns, int rows)
{
  if (!Packaged_asset_manager::exists(member))
    return;
  const auto [width, height, format] = Packaged_asset_manager::image_info(member);
  if (width <= 0 || height <= 0 || (width % columns == 0 && height % rows == 0))
    return;
  note(member + " is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, which its grid of "
         + std::to_string(columns) + " x " + std::to_string(rows)
         + " cells does not divide into whole cells: the frames drift across the sheet; make it "
         + std::to_string(width - width % columns) + " x " + std::to_string(height - height % rows)
         + " pixels, or give it the grid it is drawn in",
       part.fatal_place());
}

void Game_check::check_sheets(const std::string& section, const Node& node)
{
  const Third_party::Yaml::Key_record::Pause pause(m_keys);
  const auto skin_of = [](const Node& part) -> const Node* {
    return part.is_mapping() && part.has("skin") && part["skin"].is_scalar() ? &part["skin"] : nullptr;
  };
  const auto listed = [](const Node& part, const char* key) -> std::optional<int> {
    if (!part.has(key) || !part[key].is_list() || part[key].size() == 0)
      return std::nullopt;
    return int(part[key].size());
  };
  if (section == "characters" && node.has("skin") && node["skin"].is_mapping())
  {
    const Node& skin = node["skin"];
    struct Part
    {
      const char* key;
      int rows;
    };
    for (const Part& part : {Part{"idle", 2}, Part{"head", 2}, Part{"mouth", 2}, Part{"walk", 4}})
    {
      if (!skin.has(part.key) || skin_of(skin[part.key]) == nullptr)
        continue;
      const Node& sheet = skin[part.key];
      const std::string key = part.key;
      const std::optional<int> columns = key == "mouth" ? count_of(sheet, "size", Key_defaults::mouth_size)
                                         : key == "walk" ? count_of(sheet, "steps", Key_defaults::walk_steps)
                                                         : listed(sheet, "positions");
      if (columns)
        check_sheet(sheet, skin_of(sheet)->string("images", "characters", "png"), *columns, part.rows);
    }
  }
  else if (section == "objects" && node.has("states") && node["states"].is_list())
  {
    const Node& states = node["states"];
    for (std::size_t i = 0; i < states.size(); ++i)
    {
      const Node& state = states[i];
      if (skin_of(state) == nullptr || !state.has("frames") || !state.has("id") || !state["id"].is_scalar())
        continue;
      const std::string folder = startswith(state["id"].string(), "inventory") ? "inventory" : "objects";
      if (const auto frames = count_of(state, "frames", 1))
        check_sheet(state, skin_of(state)->string("images", folder, "png"), *frames, 1);
    }
  }
  else if (section == "animations" && skin_of(node) != nullptr && node.has("length"))
  {
    const Node& length = node["length"];
    std::optional<int> columns;
    std::optional<int> rows = 1;
    if (length.is_scalar())
      columns = count_in(length);
    else if (length.is_list() && length.size() == 2)
    {
      columns = count_in(length[0]);
      rows = count_in(length[1]);
    }
    if (columns && rows)
      check_sheet(node, skin_of(node)->string("images", "animations", "png"), *columns, *rows);
  }
}

} // namespace Tavlin
