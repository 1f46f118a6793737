#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Engine.hpp>
#include <Tavlin/Check/Game_check.hpp>
#include <Tavlin/Third_party/Process_end.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>
#include <Tavlin/Version.hpp>

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <string>

#ifndef TAVLIN_FALLBACK_DATA_DIR
#error "TAVLIN_FALLBACK_DATA_DIR names the second data folder, ending with a separator"
#endif

namespace
{
std::string folder_beside()
{
  return Tavlin::Third_party::SDL_file::base_path() + "data/";
}

// The game's data folder: data/ beside the executable when there is one,
// even without a game in it, else the data folder fixed at build time.
std::string data_folder()
{
  return std::filesystem::is_directory(folder_beside()) ? folder_beside()
                                                         : TAVLIN_FALLBACK_DATA_DIR;
}

std::string usage()
{
  return "Usage: tavlin [--locale NAME]\n"
         "       tavlin --check [DATA]\n"
         "       tavlin --help | --version\n"
         "\n"
         "Plays the game of the data folder data/ beside this program or, when there\n"
         "is no such folder, of " TAVLIN_FALLBACK_DATA_DIR ".\n"
         "\n"
         "  -l, --locale NAME  play in this language (such as fr_FR) for this run,\n"
         "                     whatever the configuration names, which keeps its own\n"
         "  --check [DATA]     read the whole game of DATA as the engine would, without\n"
         "                     playing it, and print every mistake with its place;\n"
         "                     exit with 1 if there is any\n"
         "  -h, --help         print this help and exit\n"
         "  --version          print the version and exit\n"
         "\n"
         "DATA is a game's data folder: the six packages (general.data and the others)\n"
         "that tavlin-pack makes of a game's sources. Without it, --check reads the\n"
         "game that tavlin would play.\n"
         "\n"
         "A game keeps its configuration and saves in $XDG_DATA_HOME/brennix/<game id>/\n"
         "(~/.local/share/brennix/<game id>/ when XDG_DATA_HOME is unset, empty or no\n"
         "absolute path); the game id is the id of the game's data/init.yaml, else its\n"
         "name in lower case.\n"
         "\n"
         "More in README.md, beside the engine's sources.\n";
}

// What the command line asks for.
struct Request
{
  enum class Kind
  {
    play,
    check,
    help,
    version,
    wrong
  };
  Kind kind = Kind::play;
  // The folder that --check names, or what is wrong with the command line.
  std::string text;
};

// The first of --help, --version or a mistake decides; the language stays
// on the command line for the engine to read.
Request read_command_line(int argc, char* argv[])
{
  Request request;
  for (int i = 1; i < argc; ++i)
  {
    const std::string argument = argv[i];
    const bool value_follows = i + 1 < argc;
    if (argument == "-h" || argument == "--help")
      return {Request::Kind::help, ""};
    if (argument == "--version")
      return {Request::Kind::version, ""};
    if (argument == "-l" || argument == "--locale")
    {
      if (!value_follows)
        return {Request::Kind::wrong, argument + " needs a language name"};
      ++i;
    }
    else if (argument == "--check")
    {
      request.kind = Request::Kind::check;
      if (value_follows && argv[i + 1][0] != '-')
        request.text = argv[++i];
    }
    else if (argument.size() > 1 && argument[0] == '-')
      return {Request::Kind::wrong, "unknown option " + argument};
    else
      return {Request::Kind::wrong, "unexpected argument " + argument};
  }
  return request;
}

int check_game(std::string folder)
{
  if (folder.empty())
    folder = data_folder();
  if (folder.back() != '/')
    folder += '/';
  return Tavlin::Game_check::run(folder);
}

// The game plays whether or not it passed the check: its reading refuses
// each document as it reads it, in the check's words. A game packed without
// it, or checked by another engine's rules, may hold mistakes that play
// meets late or never: the author is told where to look.
void tell_if_unchecked(const Tavlin::Packaged_asset_manager& packages, const std::string& folder)
{
  if (packages.checked_by() != Tavlin::Version::str(false))
    std::fprintf(stderr, "Tavlin: %s was packed without this engine's check; run tavlin --check %s to see its "
                         "mistakes\n", folder.c_str(), folder.c_str());
}

int play(int argc, char* argv[])
{
  // Before the video starts, which would take SIGTERM and SIGINT for a
  // frame to read: a start may read for seconds before its first one, and
  // ends at once.
  namespace Process_end = Tavlin::Third_party::Process_end;
  Process_end::catch_signals();
  // Before the engine: it writes to the per-user folder when it starts.
  if (const std::optional<std::string> fault = Tavlin::Third_party::SDL::display_fault())
  {
    std::fprintf(stderr, "Tavlin: no display: %s; set DISPLAY or SDL_VIDEODRIVER\n",
                 fault->c_str());
    return 1;
  }
  const std::string folder = data_folder();
  Tavlin::Packaged_asset_manager packages;
  Tavlin::Engine engine(packages, argc, argv);
  // Told before the game is read, which a mistake may end.
  if (packages.init(folder, false))
  {
    tell_if_unchecked(packages, folder);
    engine.open_game();
    Process_end::playing([&engine] { engine.end_as_closed(); });
    while (engine.run())
    {
    }
    engine.end_program();
  }
  if (folder == folder_beside())
    std::fprintf(stderr, "Tavlin: no game found: %s holds no general.data\n", folder.c_str());
  else
    std::fprintf(stderr, "Tavlin: no game found: neither %s nor %s holds general.data\n",
                 folder_beside().c_str(), folder.c_str());
  return 1;
}
} // namespace

// The program's entry: the game of the data folder, the author's check of a
// game, or a word about the program itself.
int SDL_main(int argc, char* argv[])
{
#ifdef SIGXFSZ
  // A write past the file-size limit (ulimit -f) must fail as a full disk
  // does, with EFBIG, and be told, not end the program on the spot with its
  // temporary file left behind.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  // Memory that cannot be had ends the program as a fatal error does, with
  // a message and the status 1, not as an exception that nothing catches.
  std::set_new_handler([] {
    std::fputs("Tavlin: fatal error: out of memory\n", stderr);
    std::exit(1);
  });
  const Request request = read_command_line(argc, argv);
  switch (request.kind)
  {
  case Request::Kind::help:
    std::fputs(usage().c_str(), stdout);
    return 0;
  case Request::Kind::version:
    std::printf("tavlin %s\n", Tavlin::Version::str(true).c_str());
    return 0;
  case Request::Kind::wrong:
    std::fprintf(stderr, "tavlin: %s\n%s", request.text.c_str(), usage().c_str());
    return 2;
  case Request::Kind::check:
    return check_game(request.text);
  case Request::Kind::play:
    break;
  }
  return play(argc, argv);
}

// SDL leaves main alone on this platform.
int main(int argc, char* argv[])
{
  return SDL_main(argc, argv);
}
