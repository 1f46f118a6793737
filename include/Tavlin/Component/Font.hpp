#pragma once

#include <Tavlin/Component/Base.hpp>
#include <Tavlin/Third_party/SDL.hpp>

namespace Tavlin::Component
{

// A font at one point size, shared through the platform's font cache.
class Font : public Base
{
public:
  Font(const std::string& entity, const std::string& component, const std::string& file_name,
       int size);
  std::string str_name() const override { return "Font"; }

  const Third_party::SDL::Font& core() const { return m_core; }

private:
  Third_party::SDL::Font m_core;
};

} // namespace Tavlin::Component
