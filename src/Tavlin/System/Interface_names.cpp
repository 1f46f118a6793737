#include <Tavlin/System/Interface_names.hpp>

namespace Tavlin::System
{

std::optional<std::string> selector_action_id(std::string_view image_name)
{
  for (std::string_view ending : {"_button_back", "_label_back", "_label"})
    if (image_name.size() > ending.size() && image_name.ends_with(ending))
      return std::string(image_name.substr(0, image_name.size() - ending.size()));
  return std::nullopt;
}

} // namespace Tavlin::System
