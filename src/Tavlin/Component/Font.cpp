#include <Tavlin/Component/Font.hpp>

namespace Tavlin::Component
{

Font::Font(const std::string& entity, const std::string& component, const std::string& file_name,
           int size)
  : Base(entity, component)
  , m_core(Third_party::SDL::load_font(file_name, size))
{
}

} // namespace Tavlin::Component
