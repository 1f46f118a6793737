/*
 * Joins the three version numbers with dots, giving 1.6.0, or 1.6.0-mit when the full form is
 * asked for.
 */
#include <Tavlin/Version.hpp>

namespace Tavlin::Version
{

namespace
{
constexpr int major = 1;
constexpr int minor = 6;
constexpr int patch = 0;
} // namespace

std::string str(bool full)
{
  std::string text = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  return full ? text + "-mit" : text;
}

} // namespace Tavlin::Version
