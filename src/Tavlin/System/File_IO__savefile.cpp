// The save slots read at start-up, and the choice of the first room.
#include <Tavlin/System/File_IO.hpp>

#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Simple.hpp>

namespace Tavlin::System
{

using Text = Component::Simple<std::string>;

void File_IO::read_savefiles(const Third_party::Yaml&)
{
  // The variables make Game:new_room read as the room they stand for.
  if (auto forced = m_content.request<Text>("Force_load", "room"))
  {
    m_content.set<Component::Variable>("Game", "new_room", forced);
    if (auto origin = m_content.request<Text>("Force_load", "origin"))
      m_content.set<Component::Variable>("Game", "new_room_origin", origin);
    else
      m_content.set<Text>("Game", "new_room_origin", forced->value() + "_test");
    return;
  }
  m_content.set<Component::Variable>("Game", "new_room",
                                     m_content.get<Text>("Game", "init_new_room"));
  if (auto origin = m_content.request<Text>("Game", "init_new_room_origin"))
    m_content.set<Component::Variable>("Game", "new_room_origin", origin);
}

} // namespace Tavlin::System
