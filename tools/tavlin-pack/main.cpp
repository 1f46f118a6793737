#include "Packer.hpp"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
  const std::string command = argc > 1 ? argv[1] : "";
  try
  {
    if (command == "pack" && argc == 4)
      Tavlin::Pack::pack(argv[2], argv[3]);
    else if (command == "list" && argc == 3)
      Tavlin::Pack::list(argv[2], std::cout);
    else
    {
      std::fprintf(stderr, "usage: tavlin-pack pack SOURCE DATA\n       tavlin-pack list DATA\n");
      return 2;
    }
  }
  catch (const std::exception& error)
  {
    std::fprintf(stderr, "tavlin-pack: %s\n", error.what());
    return 1;
  }
  return 0;
}
