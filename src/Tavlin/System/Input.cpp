#include <Tavlin/System/Input.hpp>

#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Utils/geometry.hpp>

namespace Tavlin::System
{

Input::Input(Content& content)
  : Base(content)
{
  m_content.set<Component::Simple<Vector>>(STICK_DIRECTION, "Stick", "direction", Vector(0, 0));
}

void Input::run()
{
  for (Event event = m_events.next_event(); event.type() != Event_type::EMPTY;
       event = m_events.next_event())
  {
    if (event == Event(Event_type::WINDOW, Event_value::EXIT, 0, 0))
      emit("Game", "exit");
    else if (event == Event(Event_type::WINDOW, Event_value::RESIZED, 0, 0))
      emit("Window", "rescaled");
  }
}

} // namespace Tavlin::System
