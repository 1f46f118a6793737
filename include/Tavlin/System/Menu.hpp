#pragma once

#include <Tavlin/System/Base.hpp>

namespace Tavlin::System
{

// The menu trees, settings, and saving and loading from slots.
class Menu : public Base
{
public:
  explicit Menu(Content& content);
  void init() override;
  void run() override;
};

} // namespace Tavlin::System
