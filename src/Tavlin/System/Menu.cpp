#include <Tavlin/System/Menu.hpp>

namespace Tavlin::System
{

Menu::Menu(Content& content)
  : Base(content)
{
}

void Menu::init() {}

void Menu::run() {}

} // namespace Tavlin::System
