#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Names that one system makes and another reads back. Both go through these
// functions, so that they cannot drift apart.
//
// The names of the action selector's images, read back by the control system
// (which button was clicked) and by the interface (which button to
// highlight).
//
// The selector of action <a> = <object>_<verb> is made of the images
// <a>_label (the verb's text), <a>_label_back (its background) and
// <a>_button_back (the button's background); the gamepad adds the letter
// image <a>_button, and a fading copy of any of them ends with "_old".

namespace Tavlin::System
{

// The action id <a> of a selector image <a>_label, <a>_label_back or
// <a>_button_back, read by its ending, so that object ids containing
// "_label" or "_button_" keep their whole name; nothing for any other name.
std::optional<std::string> selector_action_id(std::string_view image_name);

// The object and the verb of an action id, split at its last underscore;
// nothing when the id has no underscore.
std::optional<std::pair<std::string, std::string>> split_action_id(std::string_view action_id);

// A notification's entity, Notification_<n>: the logic numbers each with the
// smallest number free, the interface stacks them in the order of their
// numbers.
std::string notification_entity(int n);
// The number n of Notification_<n>; 0 for any other name.
int notification_number(std::string_view entity);

} // namespace Tavlin::System
