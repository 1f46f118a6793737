#include <Tavlin/System/Control.hpp>

#include <Tavlin/Component/Simple.hpp>

namespace Tavlin::System
{

Control::Control(Content& content)
  : Base(content)
{
}

void Control::init()
{
  m_mode = m_content.value<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE);
  m_status = status()->value();
}

void Control::run() {}

} // namespace Tavlin::System
