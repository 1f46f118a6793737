#include "Packer.hpp"

#include <Tavlin/Version.hpp>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

namespace
{
const char* const usage = "Usage: tavlin-pack pack SOURCE DATA\n"
                          "       tavlin-pack list DATA\n"
                          "       tavlin-pack --help | --version\n"
                          "\n"
                          "pack  turns a game's source folder SOURCE (data/*.yaml, images/**.png,\n"
                          "      fonts/, sounds/, ...) into the six packages of the data folder DATA\n"
                          "list  prints the index of the packages in DATA\n"
                          "\n"
                          "More in README.md, beside the engine's sources.\n";

// The first option decides; there are no others.
int answer_option(const std::string& option)
{
  if (option == "-h" || option == "--help")
  {
    std::fputs(usage, stdout);
    return 0;
  }
  if (option == "--version")
  {
    std::printf("tavlin-pack %s\n", Tavlin::Version::str(true).c_str());
    return 0;
  }
  std::fprintf(stderr, "tavlin-pack: unknown option %s\n%s", option.c_str(), usage);
  return 2;
}
} // namespace

int main(int argc, char** argv)
{
#ifdef SIGXFSZ
  // A write past the file-size limit (ulimit -f) must fail as a full disk
  // does, with EFBIG, and be told, not end the pack on the spot with its
  // temporary packages left behind.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] == '-' && argv[i][1] != '\0')
      return answer_option(argv[i]);
  const std::string command = argc > 1 ? argv[1] : "";
  try
  {
    if (command == "pack" && argc == 4)
      Tavlin::Pack::pack(argv[2], argv[3]);
    else if (command == "list" && argc == 3)
      Tavlin::Pack::list(argv[2], std::cout);
    else
    {
      std::fputs(usage, stderr);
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
