#pragma once

#include <string>
#include <vector>

namespace Tavlin
{

// The system's preferred locales, most preferred first: "fr", or "fr_FR"
// when the system gives a country. Empty when the system gives no list.
std::vector<std::string> get_locales();

} // namespace Tavlin
