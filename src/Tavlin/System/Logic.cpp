#include <Tavlin/System/Logic.hpp>

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Simple.hpp>

namespace Tavlin::System
{

Logic::Logic(Content& content)
  : Base(content)
{
  m_content.set<Component::Action>("Logic", "action");
  m_content.set<Component::Action>("Notifications", "action");
  m_content.set<Component::Simple<std::string>>("Hinter", "color", "FFFFFF");
}

void Logic::run()
{
  // The room loaded under the locked status: start afresh and unlock.
  if (receive("Game", "in_new_room"))
  {
    for (const auto& [id, component] : components("action"))
      if (auto action = Component::cast<Component::Action>(component))
        action->stop();
    status()->pop();
  }
}

} // namespace Tavlin::System
