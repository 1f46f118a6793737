#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Tavlin::System
{

// The action id <a> of a selector image <a>_label, <a>_label_back or
// <a>_button_back, read by its ending; nothing for any other name.
std::optional<std::string> selector_action_id(std::string_view image_name);

} // namespace Tavlin::System
