#include <Tavlin/Files/Game_layout.hpp>

#include <Tavlin/Files/Document_rules.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <cctype>
#include <map>

namespace Tavlin::Files
{

namespace
{

const std::string init_member = "data/init.yaml";

// The room files by their id as a file system that does not tell case apart
// names them, each list sorted.
std::map<std::string, std::vector<std::string>> room_files(const std::vector<std::string>& members)
{
  std::map<std::string, std::vector<std::string>> files;
  for (const std::string& member : members)
  {
    if (!startswith(member, "data/rooms/") || !endswith(member, ".yaml"))
      continue;
    const std::size_t slash = member.rfind('/');
    std::string id = member.substr(slash + 1, member.size() - slash - 1 - 5);
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    files[id].push_back(member);
  }
  for (auto& [id, listed] : files)
    std::sort(listed.begin(), listed.end());
  return files;
}

} // namespace

std::vector<Layout_mistake> layout_mistakes(const std::vector<std::string>& members)
{
  std::vector<Layout_mistake> mistakes;
  // Without it a game has nothing to read the rest with.
  if (std::find(members.begin(), members.end(), init_member) == members.end())
    mistakes.push_back({Document_rules::cannot_open(init_member), {}});
  for (const auto& [id, files] : room_files(members))
    if (files.size() > 1)
      mistakes.push_back({"the room " + id + " is written in two files, " + files[0] + " and " + files[1]
                            + ": a room is read from data/rooms/<id>.yaml alone, so one of them is never read, or "
                              "is the same file where case is not told apart; keep one",
                          files[1] + ":1"});
  return mistakes;
}

} // namespace Tavlin::Files
