// TEMPORARY: replaced by the room readers on main.
#include <Tavlin/System/File_IO.hpp>

namespace Tavlin::System
{
void File_IO::read_init_functions(const Third_party::Yaml&) {}
void File_IO::read_init_global_items(const Third_party::Yaml&) {}
} // namespace Tavlin::System
