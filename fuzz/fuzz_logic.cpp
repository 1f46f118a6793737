// Random script steps on a small world for a few frames. The bytes choose
// the requests of the frames, then steps: a function (or a name that is
// none), a count of arguments and each argument from a pool of names,
// numbers and odd texts. The fatal check is an accepted end; a crash, a
// sanitizer report or a frame that never ends is a fault.
#include "support.hpp"

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Path.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Content.hpp>
#include <Tavlin/Engine.hpp>
#include <Tavlin/System/Logic.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace Tavlin;

namespace
{

const std::array<const char*, 39> functions = {
  "add", "camera", "control", "cutscene", "emit", "exit", "fadein", "fadeout", "goto", "hide",
  "load", "lock", "look", "loop", "message", "move", "move60fps", "notify", "pause", "play",
  "randomize", "receive", "remove", "rescale", "rescale60fps", "save", "set", "set12fps",
  "shake", "show", "stop", "talk", "timer", "trigger", "unlock", "wait", "zoom", "skip", "fly"};

const std::array<const char*, 24> words = {
  "door", "yes", "no", "bell", "clock", "vase", "hero", "script", "Logic", "Notifications",
  "Character", "Saved_game", "empty", "", "0", "1", "-1", "0.5", "2.75", "nan", "inf", "1e308",
  "-0", "a b"};

class Bytes
{
public:
  Bytes(const std::uint8_t* data, std::size_t size)
    : m_data(data)
    , m_size(size)
  {
  }
  bool empty() const { return m_at >= m_size; }
  std::uint8_t next() { return empty() ? 0 : m_data[m_at++]; }

private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

using Text = Component::Simple<std::string>;

std::shared_ptr<Component::Action> action(Content& content, const std::string& entity,
                                          const std::vector<std::pair<std::string, std::vector<std::string>>>& steps)
{
  auto stored = content.set<Component::Action>(entity, "action");
  for (const auto& [function, args] : steps)
    stored->add(function, args);
  return stored;
}

// A room with a door, a vase, a timer, the player walking and a few actions
// that call each other.
void build_world(Content& content)
{
  Engine::store_start_components(content);
  content.get<Component::Status>(GAME_STATUS)->pop();
  content.set<Component::Simple<double>>(CLOCK_TIME, "Clock", "time", 0.0);
  content.set<Text>("Player", "name", "hero");
  content.set<Text>("Game", "current_room", "hall");
  content.set<Text>("vase", "state", "whole");
  content.set<Component::Simple<double>>("clock", "init_value", 0.0);
  content.set<Component::Absolute_position>("hero", "position", Point(10, 10), false);
  content.set<Component::Absolute_position>("door", "position", Point(50, 20), false);
  std::vector<Point> points{Point(40, 40)};
  auto walk = content.set<Component::Path>("hero", "path", points);
  content.set<Component::Base>("hero", "nofollow");

  action(content, "door", {{"emit", {"bell"}}, {"wait", {"1"}}, {"trigger", {"yes"}}});
  action(content, "yes", {{"receive", {"bell", "no"}}, {"wait", {}}});
  action(content, "no", {{"timer", {"clock"}}, {"loop", {}}});
  action(content, "door_goto", {{"goto", {}}, {"load", {"hall", "door"}}});
  action(content, "hall_save", {{"emit", {"saved"}}});
  action(content, "Saved_game", {{"emit", {"restored"}}});
  action(content, "empty", {});
  auto player = action(content, "hero_look", {{"wait", {"0.5"}}, {"emit", {"looked"}}});
  player->launch();
  player->schedule(0, walk);
  content.set<Component::Variable>("Character", "action", player);
}

// One request of the control, the menus or the room loader per bit.
void leave_requests(Content& content, std::uint8_t bits)
{
  if (bits & 1)
    content.emit("Cancel", "action");
  if (bits & 2)
    content.emit("Game", "skip_dialog");
  if (bits & 4)
    content.emit("Game", "in_new_room"), content.set<Text>("Game", "new_room_origin", "Saved_game");
  if (bits & 8)
    content.set<Component::Variable>("Character", "triggered_action",
                                     content.get<Component::Action>("door_goto", "action"));
  if (bits & 16)
    content.set<Text>("Test", "console_action", "emit  door");
  if (bits & 32)
    content.get<Component::Status>(GAME_STATUS)->push(Status::dialog);
  if (bits & 64)
    content.emit("Game", "test");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  Tavlin::Fuzz::prepare();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  Bytes bytes(data, size);
  Content content;
  build_world(content);
  System::Logic logic(content);

  std::vector<std::uint8_t> requests;
  for (int frame = 0; frame < 4; ++frame)
    requests.push_back(bytes.next());

  auto script = content.set<Component::Action>("script", "action");
  for (int step = 0; step < 48 && !bytes.empty(); ++step)
  {
    const std::string function = functions[bytes.next() % functions.size()];
    std::vector<std::string> args(bytes.next() % 5);
    for (std::string& arg : args)
      arg = words[bytes.next() % words.size()];
    script->add(function, args);
  }
  script->launch();

  try
  {
    for (std::size_t frame = 0; frame < requests.size(); ++frame)
    {
      leave_requests(content, requests[frame]);
      logic.run();
      auto time = content.get<Component::Simple<double>>(CLOCK_TIME);
      time->set(time->value() + 0.5);
    }
  }
  catch (const Tavlin::Fuzz::Fatal&)
  {
  }
  content.clear();
  return 0;
}
