#include <Tavlin/System/Interface.hpp>

namespace Tavlin::System
{

Interface::Interface(Content& content)
  : Base(content)
{
}

void Interface::init() {}

void Interface::run() {}

} // namespace Tavlin::System
