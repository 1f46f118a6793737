// The game check beside a start of the program: the same verdict as
// tavlin --check, given before the first frame.
#include <Tavlin/Check/Game_check.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/string.hpp>
#include <Tavlin/Version.hpp>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Tavlin
{

namespace
{
// What the process wrote on the pipe until it closed it.
std::string read_all(int pipe)
{
  std::string text;
  char buffer[4096];
  for (ssize_t count; (count = read(pipe, buffer, sizeof buffer)) != 0;)
    if (count > 0)
      text.append(buffer, std::size_t(count));
    else if (errno != EINTR)
      break;
  return text;
}

// The line that begins with the start, without it; empty when none does.
std::string line_after(const std::string& text, const std::string& start)
{
  for (const std::string& line : split(text, '\n'))
    if (startswith(line, start))
      return line.substr(start.size());
  return {};
}
// The folder of the games whose check found no mistake: under
// XDG_CACHE_HOME, or ~/.cache where that names no absolute folder; empty
// where neither does.
std::string checked_games_folder()
{
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache != nullptr && cache[0] == '/')
    return std::string(cache) + "/tavlin/checked/";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/')
    return std::string(home) + "/.cache/tavlin/checked/";
  return {};
}

// Adds a line that changes when the file is written anew, replaced or only
// touched; false when the file cannot be looked at.
bool describe_file(const std::string& path, std::string& key)
{
  struct stat found;
  if (stat(path.c_str(), &found) != 0)
    return false;
  key += path;
  for (const auto number : {std::uint64_t(found.st_dev), std::uint64_t(found.st_ino), std::uint64_t(found.st_size),
                            std::uint64_t(found.st_mtim.tv_sec), std::uint64_t(found.st_mtim.tv_nsec),
                            std::uint64_t(found.st_ctim.tv_sec), std::uint64_t(found.st_ctim.tv_nsec)})
    key += ' ' + std::to_string(number);
  key += '\n';
  return true;
}

// The packages of the game and the program that checks them, as they are
// now: a game packed again, or a program built again, is checked again.
std::string start_check_key(const std::string& program, const std::string& folder)
{
  std::string key = "tavlin " + Version::str(true) + '\n';
  if (!describe_file(program, key))
    return {};
  for (std::size_t i = 0; i < Packaged_asset_manager::nb_packages; ++i)
    if (!describe_file(std::filesystem::path(folder) / Packaged_asset_manager::package_file_name(i), key))
      return {};
  return key;
}

// The file of the key under the folder; it holds the key itself, so that
// two keys of one name are told apart.
std::string checked_file(const std::string& folder, const std::string& key)
{
  std::ostringstream name;
  name << folder << std::hex << std::hash<std::string>{}(key);
  return name.str();
}

bool checked_before(const std::string& key)
{
  const std::string folder = checked_games_folder();
  if (key.empty() || folder.empty())
    return false;
  // One byte more than the key tells a longer file apart; whatever stands
  // at that name (a link to an endless device, a folder) is read no further.
  std::ifstream file(checked_file(folder, key), std::ios::binary);
  std::string held(key.size() + 1, '\0');
  file.read(held.data(), std::streamsize(held.size()));
  held.resize(std::size_t(file.gcount()));
  return held == key;
}

// Written whole or not at all: a start that ends meanwhile leaves a
// temporary, never a key cut short. A folder that cannot be written only
// costs the check at the next start.
void remember_checked(const std::string& key)
{
  const std::string folder = checked_games_folder();
  if (key.empty() || folder.empty())
    return;
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  std::string temporary = folder + ".key-XXXXXX";
  const int file = mkstemp(temporary.data());
  if (file < 0)
    return;
  const bool written = write(file, key.data(), key.size()) == ssize_t(key.size());
  if (close(file) != 0 || !written || std::rename(temporary.c_str(), checked_file(folder, key).c_str()) != 0)
    unlink(temporary.c_str());
}
} // namespace

Game_check::At_start::At_start(const std::string& program, const std::string& folder)
  : m_key(start_check_key(program, folder))
{
  if (checked_before(m_key))
  {
    m_checked_before = true;
    return;
  }
  int mistakes[2];
  int errors[2];
  if (pipe(mistakes) != 0)
    return;
  if (pipe(errors) != 0)
  {
    close(mistakes[0]);
    close(mistakes[1]);
    return;
  }
  // Made anew from the program, not a copy of this process, whose video
  // may already talk to the display.
  std::string option = "--check";
  std::string path = program;
  std::string data = folder;
  char* arguments[] = {path.data(), option.data(), data.data(), nullptr};
  m_child = fork();
  if (m_child == 0)
  {
    dup2(mistakes[1], STDOUT_FILENO);
    dup2(errors[1], STDERR_FILENO);
    for (const int end : {mistakes[0], mistakes[1], errors[0], errors[1]})
      close(end);
    // A start that ended meanwhile reads nothing more: the check still ends
    // as it would, removing the folder of its trial start.
    std::signal(SIGPIPE, SIG_IGN);
    execv(arguments[0], arguments);
    _exit(127);
  }
  close(mistakes[1]);
  close(errors[1]);
  if (m_child < 0)
  {
    close(mistakes[0]);
    close(errors[0]);
    return;
  }
  m_mistakes = mistakes[0];
  m_errors = errors[0];
}

Game_check::At_start::~At_start()
{
  if (m_child > 0)
    verdict();
}

Game_check::At_start::Verdict Game_check::At_start::verdict()
{
  Verdict found;
  if (m_checked_before)
    return found;
  if (m_child <= 0)
  {
    found.unchecked = "no process could be made for it";
    return found;
  }
  // The mistakes come first: the check writes its own errors only where it
  // found none.
  const std::string output = read_all(m_mistakes);
  const std::string errors = read_all(m_errors);
  close(m_mistakes);
  close(m_errors);
  int status = 0;
  while (waitpid(m_child, &status, 0) < 0 && errno == EINTR)
  {
  }
  m_child = -1;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
  {
    remember_checked(m_key);
    return found;
  }
  // Its last line says what it read and how many mistakes it found; without
  // it, the check could not read the game.
  const std::vector<std::string> lines = split(output, '\n');
  const bool finished = std::any_of(lines.begin(), lines.end(),
                                    [](const std::string& line) { return startswith(line, "checked "); });
  if (finished)
  {
    for (const std::string& line : lines)
      if (!line.empty() && !startswith(line, "warning: ") && !startswith(line, "checked "))
        found.mistakes.push_back(line);
    return found;
  }
  std::string why = line_after(errors, "Tavlin: fatal error: ");
  if (why.empty())
    why = line_after(errors, "Tavlin: ");
  if (why.empty())
    why = WIFSIGNALED(status)             ? "it ended on the signal " + std::to_string(WTERMSIG(status))
          : WEXITSTATUS(status) == 127 ? "the program could not be started again to check it"
                                       : "it ended with the status " + std::to_string(WEXITSTATUS(status));
  found.unchecked = why;
  return found;
}

void Game_check::At_start::refuse_mistakes()
{
  const Verdict found = verdict();
  if (!found.unchecked.empty())
    std::fprintf(stderr, "Tavlin: the game was not checked at its start: %s\n", found.unchecked.c_str());
  if (found.mistakes.empty())
    return;
  const std::size_t more = found.mistakes.size() - 1;
  check(false, found.mistakes.front()
                 + (more == 0 ? "" : "; and " + counted(more, "more mistake") + ", which tavlin --check lists"));
}

} // namespace Tavlin
