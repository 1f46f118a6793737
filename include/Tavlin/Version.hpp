#pragma once

#include <string>

namespace Tavlin::Version
{

// The engine's version, "1.6.0"; the full form adds the licence tag.
std::string str(bool full);

} // namespace Tavlin::Version
