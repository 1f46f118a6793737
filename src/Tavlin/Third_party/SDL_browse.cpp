// Opening a web address in the system's browser, and telling when it could
// not be opened.
#include <Tavlin/Third_party/SDL.hpp>

#include <Tavlin/Utils/string.hpp>

#include <algorithm>

#if defined(__unix__) && !defined(__ANDROID__)
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

extern char** environ;
#define TAVLIN_OPENS_WITH_XDG_OPEN 1
#endif

namespace Tavlin::Third_party
{

namespace
{
// An opener that has not given up by then has found a browser: some stay
// until the browser is closed.
constexpr Uint64 opener_verdict_ms = 10000;

// Nothing that a shell or a launcher could read as a second argument.
bool is_one_word(const std::string& address)
{
  return std::none_of(address.begin(), address.end(), [](unsigned char c) { return c <= ' ' || c == 0x7F; });
}

// A web address that the browser may open: http or https, in one word.
bool is_web_address(const std::string& address)
{
  return (startswith(address, "https://") || startswith(address, "http://")) && is_one_word(address);
}

#ifdef TAVLIN_OPENS_WITH_XDG_OPEN
// The opener SDL_OpenURL runs, started here so that its verdict is heard:
// SDL's own call says 0 whether or not anything opened. As SDL does, the
// browser is spared a preloaded library meant for the game.
int start_opener(const std::string& address)
{
  std::vector<char*> environment;
  for (char** variable = environ; *variable != nullptr; ++variable)
    if (std::strncmp(*variable, "LD_PRELOAD=", 11) != 0)
      environment.push_back(*variable);
  environment.push_back(nullptr);
  std::string program = "xdg-open";
  std::string argument = address;
  char* arguments[] = {program.data(), argument.data(), nullptr};
  pid_t process = -1;
  if (posix_spawnp(&process, program.c_str(), nullptr, nullptr, arguments, environment.data()) != 0)
    return -1;
  return process;
}
#endif
} // namespace

void SDL::browse(const std::string& address)
{
  // A file address from a game's data is refused with the rest: the
  // browser shows only the files the engine wrote for it (browse_file).
  if (!is_web_address(address))
  {
    m_browse_failures.push_back(address);
    return;
  }
  open_address(address, address);
}

void SDL::browse_file(const std::string& path)
{
  // Spaces and percent signs escaped, as an address holds neither.
  std::string address = "file://";
  for (const char c : path)
    address += c == ' ' ? std::string("%20") : c == '%' ? std::string("%25") : std::string(1, c);
  if (!startswith(path, "/") || !is_one_word(address))
  {
    m_browse_failures.push_back(path);
    return;
  }
  open_address(address, path);
}

void SDL::open_address(const std::string& address, const std::string& told)
{
#ifdef TAVLIN_OPENS_WITH_XDG_OPEN
  const int process = start_opener(address);
  if (process <= 0)
    m_browse_failures.push_back(told);
  else
    m_openers.push_back({process, told, SDL_GetTicks64() + opener_verdict_ms});
#else
  if (SDL_OpenURL(address.c_str()) != 0)
    m_browse_failures.push_back(told);
#endif
}

std::optional<std::string> SDL::browse_failure()
{
#ifdef TAVLIN_OPENS_WITH_XDG_OPEN
  // Every opener that ended is reaped, however late.
  std::erase_if(m_openers, [this](const Opener& opener) {
    int status = 0;
    const pid_t ended = waitpid(opener.process, &status, WNOHANG);
    if (ended == 0)
      return false;
    // An opener reaped elsewhere (SIGCHLD ignored) has left no verdict.
    const bool failed = ended > 0 && (!WIFEXITED(status) || WEXITSTATUS(status) != 0);
    if (failed && SDL_GetTicks64() <= opener.counts_until)
      m_browse_failures.push_back(opener.told);
    return true;
  });
#endif
  if (m_browse_failures.empty())
    return std::nullopt;
  std::string address = m_browse_failures.front();
  m_browse_failures.erase(m_browse_failures.begin());
  return address;
}

} // namespace Tavlin::Third_party
