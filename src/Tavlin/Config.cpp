/*
 * Defines the interface scale, a global that can be changed and starts at 1.
 */
#include <Tavlin/Config.hpp>

namespace Tavlin::Config
{

double interface_scale = 1.0;

} // namespace Tavlin::Config
