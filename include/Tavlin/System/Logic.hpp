#pragma once

#include <Tavlin/System/Base.hpp>

namespace Tavlin::System
{

// Runs actions step by step through the script functions.
class Logic : public Base
{
public:
  explicit Logic(Content& content);
  void run() override;
};

} // namespace Tavlin::System
