#pragma once

#include <string>
#include <vector>

namespace Tavlin
{

// The system's preferred locales, most preferred first: "fr", or "fr_FR"
// when the system gives a country. Empty when the system gives no list.
std::vector<std::string> get_locales();

// The text with its first letter made a capital by the rules of the
// language ("tr_TR": i becomes İ; "de_DE": ß becomes Ss), the rest as it
// is. A text that is no UTF-8 stays as it is.
std::string capitalized(const std::string& text, const std::string& locale);

} // namespace Tavlin
