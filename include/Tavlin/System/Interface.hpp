#pragma once

#include <Tavlin/System/Base.hpp>

namespace Tavlin::System
{

// Labels, the action selector, the inventory bar, notifications, dialog
// choices and the cursor.
class Interface : public Base
{
public:
  explicit Interface(Content& content);
  void init() override;
  void run() override;
};

} // namespace Tavlin::System
