#include <Tavlin/System/Interface_names.hpp>

#include <array>
#include <charconv>

namespace Tavlin::System
{

std::optional<std::string> selector_action_id(std::string_view image_name)
{
  static constexpr std::array<std::string_view, 3> endings{"_button_back", "_label_back", "_label"};
  for (std::string_view ending : endings)
    if (image_name.size() > ending.size() && image_name.ends_with(ending))
      return std::string(image_name.substr(0, image_name.size() - ending.size()));
  return std::nullopt;
}

std::optional<std::pair<std::string, std::string>> split_action_id(std::string_view action_id)
{
  const auto underscore = action_id.rfind('_');
  if (underscore == std::string_view::npos)
    return std::nullopt;
  return std::pair(std::string(action_id.substr(0, underscore)), std::string(action_id.substr(underscore + 1)));
}

namespace
{
constexpr std::string_view notification_prefix = "Notification_";
}

std::string notification_entity(int n)
{
  return std::string(notification_prefix) + std::to_string(n);
}

int notification_number(std::string_view entity)
{
  int n = 0;
  if (entity.starts_with(notification_prefix))
    std::from_chars(entity.data() + notification_prefix.size(), entity.data() + entity.size(), n);
  return n;
}

} // namespace Tavlin::System
