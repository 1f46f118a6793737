#include <Tavlin/System/Control.hpp>

namespace Tavlin::System
{

// The mouse and touchscreen handlers, one per status.

void Control::idle_mouse() {}
void Control::idle_touchscreen() {}
void Control::action_choice_mouse() {}
void Control::action_choice_touchscreen() {}
void Control::object_choice_mouse() {}
void Control::object_choice_touchscreen() {}
void Control::inventory_mouse() {}
void Control::inventory_touchscreen() {}
void Control::dialog_mouse() {}
void Control::dialog_touchscreen() {}
void Control::menu_mouse() {}
void Control::menu_touchscreen() {}
void Control::window_mouse() {}
void Control::window_touchscreen() {}
void Control::code_mouse() {}
void Control::code_touchscreen() {}

} // namespace Tavlin::System
