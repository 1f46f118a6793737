#include <Tavlin/System/Control.hpp>

namespace Tavlin::System
{

// The gamepad handlers, one per status.

void Control::idle_gamepad() {}
void Control::action_choice_gamepad() {}
void Control::object_choice_gamepad() {}
void Control::inventory_gamepad() {}
void Control::dialog_gamepad() {}
void Control::menu_gamepad() {}
void Control::window_gamepad() {}
void Control::code_gamepad() {}

} // namespace Tavlin::System
