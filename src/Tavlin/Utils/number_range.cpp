/*
 * Checks numbers written as text against named ranges and words the messages for those that do not
 * fit. range_mistake does the check and returns an empty string for a good number; form_mistake
 * only words a mistake its caller has found.
 */
#include <Tavlin/Utils/number_range.hpp>

#include <Tavlin/Utils/string.hpp>

#include <cmath>
#include <cstdio>
#include <map>

namespace Tavlin
{

namespace
{
// "16384", "0.1", "-1000011": a bound as short as it reads.
std::string range_bound(double value)
{
  char text[32];
  // Fifteen significant digits hide the rounding of a double: 0.1 stays "0.1", where seventeen
  // would show 0.10000000000000001.
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// A long number shown by its start and its count of digits, so that the
// message stays a line.
std::string number_shown(const std::string& text)
{
  constexpr std::size_t shown = 24;
  if (text.size() <= shown)
    return text;
  // A text of 40 characters shows its first 24, then "... (40 characters)".
  return text.substr(0, shown) + "... (" + std::to_string(text.size()) + " characters)";
}
} // namespace

std::string range_words(const Number_range& range)
{
  return "from " + range_bound(range.least) + " to " + range_bound(range.most);
}

std::string range_mistake(const std::string& text, const Number_range& range)
{
  const double value = to_double(text);
  // Both bounds belong to the range; infinities and undefined values are refused whatever the
  // bounds.
  if (std::isfinite(value) && value >= range.least && value <= range.most)
    return {};
  return "expected " + std::string(range.what) + " " + range_words(range) + ", found " + number_shown(text);
}

std::string form_mistake(const std::string& shown, const Number_range& range, bool whole)
{
  return std::string("expected ") + (whole ? "a whole number " : "a number ") + range_words(range) + ", found " + shown;
}

const Number_range* role_range(std::string_view role)
{
  static const std::map<std::string_view, const Number_range*> ranges = {
    {"x", &Ranges::position},     {"y", &Ranges::position},    {"depth", &Ranges::depth},
    {"duration", &Ranges::seconds}, {"factor", &Ranges::zoom}, {"scale", &Ranges::scale},
    {"intensity", &Ranges::intensity}, {"value", &Ranges::value}, {"amount", &Ranges::value},
  };
  // A role without a range gives a null pointer, which the caller has to test for.
  const auto found = ranges.find(role);
  return found != ranges.end() ? found->second : nullptr;
}

} // namespace Tavlin
