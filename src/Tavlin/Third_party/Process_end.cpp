// The ends that come from outside the program: the three signals that ask a
// program to end, and a display whose connection broke.
#include <Tavlin/Third_party/Process_end.hpp>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <utility>

#include <signal.h>
#include <unistd.h>

namespace Tavlin::Third_party::Process_end
{

namespace
{
enum class Phase : int
{
  // The signals are SDL's, or the default: a check, a test program.
  not_caught,
  starting,
  in_play,
  failed
};
// Read by the signal handler: lock-free, so safe there.
std::atomic<Phase> phase{Phase::not_caught};
std::atomic<bool> end_asked{false};
static_assert(std::atomic<Phase>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// Only what a signal handler may do: the start and a fatal error's box end
// on the spot, a game in play is asked to end at its next frame.
void on_ending_signal(int)
{
  switch (phase.load())
  {
  case Phase::in_play:
    end_asked.store(true);
    return;
  case Phase::failed:
    _exit(1);
  default:
    _exit(0);
  }
}

std::function<void()>& end_on_lost_display()
{
  static std::function<void()> end;
  return end;
}
} // namespace

void catch_signals()
{
  struct sigaction action = {};
  action.sa_handler = on_ending_signal;
  sigemptyset(&action.sa_mask);
  // A read or a wait that the signal interrupts in play goes on: the frame
  // looks at the request, not at the call that was running.
  action.sa_flags = SA_RESTART;
  for (const int ending : {SIGTERM, SIGINT, SIGHUP})
  {
    struct sigaction before = {};
    if (sigaction(ending, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
      continue;
    sigaction(ending, &action, nullptr);
  }
  phase.store(Phase::starting);
}

bool starting()
{
  return phase.load() == Phase::starting;
}

void end_start()
{
  std::fflush(nullptr);
  _exit(0);
}

void playing(std::function<void()> end)
{
  end_on_lost_display() = std::move(end);
  phase.store(Phase::in_play);
}

void failing()
{
  phase.store(Phase::failed);
}

bool asked()
{
  return end_asked.exchange(false);
}

void display_lost()
{
  // A display lost again while the end runs ends the process there.
  const Phase was = phase.exchange(Phase::failed);
  if (was == Phase::starting)
    end_start();
  if (was == Phase::in_play && end_on_lost_display())
    end_on_lost_display()();
  _exit(1);
}

} // namespace Tavlin::Third_party::Process_end
