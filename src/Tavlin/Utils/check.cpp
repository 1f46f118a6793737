#include <Tavlin/Utils/check.hpp>

#include <cstdio>
#include <cstdlib>

namespace Tavlin
{

namespace
{
Fatal_handler fatal_handler = nullptr;
}

void set_fatal_handler(Fatal_handler handler)
{
  fatal_handler = handler;
}

void check_impl(const char* file, int line, const std::string& message)
{
  if (fatal_handler != nullptr)
    fatal_handler(file, line, message);
  std::fprintf(stderr, "Tavlin: fatal error: %s (%s:%d)\n", message.c_str(), file, line);
  std::fflush(stderr);
  std::exit(1);
}

} // namespace Tavlin
