#pragma once

#include <string>
#include <vector>

namespace Tavlin::Files
{

// A mistake in where a game's files stand: what is wrong, and the file (and
// line) it is told at, empty where no file holds it.
struct Layout_mistake
{
  std::string fault;
  std::string file_line;

  // The mistake as the check lists it: the fault, then its place.
  std::string line() const { return file_line.empty() ? fault : fault + " (" + file_line + ")"; }
};

// What no start of a game made of these members takes about where they
// stand, in a stable order: no init file, and a room written in two files
// (one in a folder of its own, or two names that differ only by case, which
// a file system that does not tell case apart takes for one). The check
// applies it to the packages' members, the packer to the source files
// before it packs any, so that neither takes a game the other refuses.
std::vector<Layout_mistake> layout_mistakes(const std::vector<std::string>& members);

} // namespace Tavlin::Files
