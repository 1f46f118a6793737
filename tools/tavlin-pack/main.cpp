/*
 * Turns a command line into one call of Tavlin::Pack, pack or list, and its outcome into an exit
 * status. main sorts the arguments into plain words and the --no-check switch, then picks the
 * command by the first word and the number of words. A std::exception from either call becomes a
 * message on stderr and status 1, while a command line that fits no form gives the usage and
 * status 2.
 */
#include "Packer.hpp"

#include <Tavlin/Version.hpp>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace
{
const char* const usage = "Usage: tavlin-pack pack [--no-check] SOURCE DATA\n"
                          "       tavlin-pack list DATA\n"
                          "       tavlin-pack --help | --version\n"
                          "\n"
                          "pack  turns a game's source folder SOURCE (data/*.yaml, images/**.png,\n"
                          "      fonts/, sounds/, ...) into the six packages of the data folder DATA,\n"
                          "      once tavlin --check finds no mistake in them: it prints what the\n"
                          "      check finds, and a game with a mistake is not packed, the packages\n"
                          "      in DATA left as they were\n"
                          "      --no-check  packs without the check, for tests that need a damaged\n"
                          "                  game: a start of such packages says that they were not\n"
                          "                  checked\n"
                          "list  prints the index of the packages in DATA\n"
                          "\n"
                          "More in README.md, beside the engine's sources.\n";

// An option that answers alone: the first decides.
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
  // Goes to stderr with status 2, whereas --help prints the same usage to stdout as the answer
  // asked for.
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
  std::vector<std::string> words;
  auto checking = Tavlin::Pack::Checking::whole_game;
  for (int i = 1; i < argc; ++i)
  {
    const std::string argument = argv[i];
    // Must come before the dash test, which would pass --no-check to answer_option as unknown. A
    // lone "-" has size 1 and so counts as a word.
    if (argument == "--no-check")
      checking = Tavlin::Pack::Checking::none;
    else if (argument.size() > 1 && argument[0] == '-')
      return answer_option(argument);
    else
      words.push_back(argument);
  }
  const std::string command = words.empty() ? "" : words[0];
  const bool unchecked = checking == Tavlin::Pack::Checking::none;
  try
  {
    // The count includes the command: "pack game out" makes 3 words, so words[2] exists. With
    // --no-check, list falls through to the usage.
    if (command == "pack" && words.size() == 3)
      Tavlin::Pack::pack(words[1], words[2], checking);
    else if (command == "list" && words.size() == 2 && !unchecked)
      Tavlin::Pack::list(words[1], std::cout);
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
