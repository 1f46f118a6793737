#pragma once
// What the test process has read so far, to bound the reads a step makes.

#include <cstdint>
#include <fstream>
#include <string>

namespace Tavlin::Test
{

// The bytes the process has read from files so far (Linux).
inline std::uint64_t bytes_read_so_far()
{
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:")
      return value;
  return 0;
}

} // namespace Tavlin::Test
