#pragma once

#include <functional>

namespace Tavlin::Third_party
{

// How the program ends on what comes from outside it: SIGTERM, SIGINT and
// SIGHUP (kill, Ctrl+C, a closed terminal, a desktop's logout), and a
// display whose connection broke (another program killed the game's
// client, the X server ended). In play, each ends the game as a closed
// window does, so that the player's progress is kept as Quit keeps it,
// never the process on the spot with its files unwritten. During the
// start, which may read for seconds before the first frame (and has
// nothing of the player's to keep yet), each ends the process at once.
namespace Process_end
{
// Takes the three signals for the engine, before the video starts (SDL
// then leaves them alone); a signal that whoever started the program
// ignores (nohup, a job in the background of a shell) stays ignored. From
// now on until playing(), the program starts.
void catch_signals();
// Whether the signals are taken and the game does not play yet.
bool starting();
// Ends the start at once, as a signal ends it: the status 0, nothing
// written.
[[noreturn]] void end_start();
// From now on the game plays: a signal asks for the end as a closed window
// does (asked()), and a broken display runs the end now, whatever the
// frame is doing: it must write the player's files and end the process.
void playing(std::function<void()> end_on_lost_display);
// A fatal error ends the program: a signal or a broken display then ends
// it at once, with the status 1 and nothing written.
void failing();
// Whether a signal asked the game in play to end since the last call.
bool asked();
// What the X library's handler of a broken connection does (the platform's
// window code installs it): the start ends as end_start(); a game in play
// runs its end; otherwise (a check, a fatal error) the process ends with
// the status 1, as the library's own handler would end it. Never returns.
[[noreturn]] void display_lost();
} // namespace Process_end

} // namespace Tavlin::Third_party
