#pragma once

#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Store_access.hpp>
#include <Tavlin/Utils/geometry.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Tavlin::Files
{

// Game:current_locale, the id of the language in use; ends the program
// when the store lacks it.
std::shared_ptr<Component::Simple<std::string>> current_locale(const Content& content);

// The pictures and drawn texts that differ by language: one for each
// language the game declares, chosen by the one in use.
class Localised_pictures : public Store_access
{
public:
  using Store_access::Store_access;

  // <id>:image, the text rendered once per declared language; drawn from a
  // point of the screen, each language's picture keeps inside the screen.
  void create_locale_dependent_text(const std::string& id, std::shared_ptr<Component::Font> font,
                                    const std::string& colour, const std::string& text, int z,
                                    std::optional<Point> at = std::nullopt);
  // A picture with a variant per declared language when every variant
  // exists (<name>.<locale>.png beside <name>.png), else a plain copy.
  std::shared_ptr<Component::Base> load_locale_dependent_image(
    const std::string& entity, const std::string& component, const std::string& file,
    const std::function<std::shared_ptr<Component::Image>(const std::string&)>& make, bool store);
};

} // namespace Tavlin::Files
