#include <Tavlin/Utils/check.hpp>

#include <cstdio>
#include <cstdlib>

namespace Tavlin
{

namespace
{
Fatal_handler fatal_handler = nullptr;
Fatal_place* innermost = nullptr;
}

Fatal_handler set_fatal_handler(Fatal_handler handler)
{
  const Fatal_handler previous = fatal_handler;
  fatal_handler = handler;
  return previous;
}

std::string placed(const std::string& message)
{
  return innermost != nullptr ? message + " (" + innermost->where() + ")" : message;
}

void check_impl(const char* file, int line, const std::string& raw_message)
{
  const std::string message = placed(raw_message);
  if (fatal_handler != nullptr)
    fatal_handler(file, line, message);
  std::fprintf(stderr, "Tavlin: fatal error: %s (%s:%d)\n", message.c_str(), file, line);
  std::fflush(stderr);
  std::exit(1);
}

Fatal_place::Fatal_place()
  : m_outer(innermost)
{
  innermost = this;
}

// Places end in the reverse order of their start (they live on the stack),
// also when a throwing fatal handler unwinds them.
Fatal_place::~Fatal_place()
{
  innermost = m_outer;
}

} // namespace Tavlin
