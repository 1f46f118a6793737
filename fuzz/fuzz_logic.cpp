// Random script steps on a small world for a few frames. The bytes choose
// the requests of the frames, then steps: a function (or a name that is
// none), a count of arguments and each argument from a pool of names,
// numbers and odd texts. The fatal check is an accepted end; a crash, a
// sanitizer report or a frame that never ends is a fault.
#include "support.hpp"

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Code.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Cropped.hpp>
#include <Tavlin/Component/Dialog.hpp>
#include <Tavlin/Component/Ground_map.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Music.hpp>
#include <Tavlin/Component/Path.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Content.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/Engine.hpp>
#include <Tavlin/System/Logic.hpp>
#include <Tavlin/Third_party/SDL.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace Tavlin;

namespace
{

// Script bytes pick from this table by remainder, so byte 40 gives index 1, "camera". The declared
// size must match the names: a surplus slot would hold a null pointer, from which no std::string
// may be built. Reordering or resizing the table changes what stored inputs mean.
const std::array<const char*, 39> functions = {
  "add", "camera", "control", "cutscene", "emit", "exit", "fadein", "fadeout", "goto", "hide",
  "load", "lock", "look", "loop", "message", "move", "move60fps", "notify", "pause", "play",
  "randomize", "receive", "remove", "rescale", "rescale60fps", "save", "set", "set12fps",
  "shake", "show", "stop", "talk", "timer", "trigger", "unlock", "wait", "zoom", "skip", "fly"};

// Arguments are drawn from here in the same way: byte 47 gives index 13, the empty text. Many
// entries name entities that build_world stores, so a random step can reach a real component.
// Renaming one there without changing it here loses that reach.
const std::array<const char*, 34> words = {
  "door", "yes", "no", "bell", "clock", "vase", "hero", "script", "Logic", "Notifications",
  "Character", "Saved_game", "empty", "", "0", "1", "-1", "0.5", "2.75", "nan", "inf", "1e308",
  "-0", "a b", "chat", "safe", "song", "dog", "well", "inventory", "music", "Hinter", "ACH_X",
  "Player"};

// A cursor over the input that does not own it, so it must not outlive the call that received the
// data. Past the end it gives zeros without moving, which lets short inputs still decode: a step
// cut off after its function byte reads a count of 0 and gets no arguments.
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
  // Steps are added in list order to the component already in the store, and the caller gets that
  // same object to launch or extend.
  for (const auto& [function, args] : steps)
    stored->add(function, args);
  return stored;
}

// A picture that no renderer needs to have made.
std::shared_ptr<Component::Image> picture(Content& content, const std::string& entity, int z)
{
  // Only the dimensions are filled in here, since no video output is opened by this target.
  auto core = std::make_shared<Third_party::SDL::Image_base>();
  core->width = 8;
  core->height = 8;
  auto image = std::make_shared<Component::Image>(entity, "image", core, z, Collision_type::BOX);
  content.set(image);
  return image;
}

// The ground of the room, built once: the logic only finds paths on it,
// which works on a copy of its graph, so every input meets the same ground.
const std::shared_ptr<Component::Ground_map>& ground()
{
  // The static pointer keeps one reference until the program exits, so clearing an input's store
  // does not destroy the ground.
  static const std::shared_ptr<Component::Ground_map> map = [] {
    SDL_Surface* raw = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_RGBA32);
    // The shared pointer takes over the surface and frees it with SDL's own function; raw stays
    // usable below as long as mask lives.
    std::shared_ptr<SDL_Surface> mask(raw, SDL_FreeSurface);
    SDL_FillRect(raw, nullptr, SDL_MapRGBA(raw->format, 128, 128, 128, 255));
    auto built = std::make_shared<Component::Ground_map>("background", "ground_map", mask, 0, 255);
    // The graph is built before the pointer is handed out, so no input pays for it again.
    built->build_graph([] {});
    return built;
  }();
  return map;
}

// The ground, the room's well, the dog that follows, a dialog with a node of
// choices, a code lock and a music without tracks.
void build_places(Content& content)
{
  content.set(ground());
  content.set<Component::Absolute_position>("well", "view", Point(150, 50), false);

  content.set<Component::Absolute_position>(CURSOR_POSITION, "Cursor", "position", Point(0, 0), true);
  content.set<Component::Simple<Vector>>(STICK_DIRECTION, "Stick", "direction", Vector(1, 0));
  content.set<Text>("Follower", "name", "dog");
  for (const char* c : {"hero", "dog"})
  {
    const std::string name = c;
    picture(content, name + "_head", 0);
    picture(content, name + "_body", 1500);
    content.set<Component::Absolute_position>(name + "_body", "position", Point(20, 20), false);
    content.set<Component::Absolute_position>(name, "label", Point(960, 500), true);
    content.set<Component::Boolean>(name, "walking", false);
    content.set<Text>(name, "state", "default");
  }
  content.set<Component::Inventory>("Game", "inventory");

  // The conversation runs from the entry to the dog's line and on to the choices. There "Bye"
  // leads to the exit, while "Again" returns to the same choices. Vertices are made first because
  // the edges need their handles.
  auto dialog = content.set<Component::Dialog>("chat", "dialog", "yes");
  auto ask = dialog->add_vertex("", "", "");
  auto line = dialog->add_vertex("dog", "Woof", "ACH_X");
  dialog->add_edge(dialog->vertex_in(), line, "", "", false, true);
  dialog->add_edge(line, ask, "", "", false, true);
  dialog->add_edge(ask, dialog->vertex_out(), "Bye", "", false, true);
  dialog->add_edge(ask, ask, "Again", "said", true, false);

  auto code = content.set<Component::Code>("safe", "code");
  code->add_button("1", 0, 0, 10, 10);
  // The answer is the single symbol of the only button.
  code->add_answer_item("1");
  picture(content, "safe", Depth::panel);
  content.set<Component::Base>("safe", Store_name::window);
  content.set<Component::Absolute_position>("safe", "position", Point(5, 5), true);
  auto button = std::make_shared<Third_party::SDL::Image_base>();
  button->width = 10;
  button->height = 10;
  content.set<Component::Cropped>("safe_button", "image", button, Depth::panel_detail);
  picture(content, "Code_success", 0);
  picture(content, "Code_failure", 0);

  content.set<Component::Music>("song", "music");
}

// A room with a door, a vase, a timer, the player walking and a few actions
// that call each other.
void build_world(Content& content)
{
  // This must come first: the next line fetches the game status, which nothing else in this
  // function stores.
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

  build_places(content);
  // The actions are linked by name: "door" emits "bell" and triggers "yes", which names both
  // "bell" and "no" in its receive step. Renaming one breaks the chain.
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
  // The same action object is now stored under two names, "hero_look" and "Character", already
  // launched and with the walk scheduled on it.
  content.set<Component::Variable>("Character", "action", player);
}

// One request of the control, the menus or the room loader per bit.
void leave_requests(Content& content, std::uint8_t bits)
{
  // The bits are independent: 5 is 1 + 4, so it leaves both the cancel and the new room request,
  // and 0 leaves none.
  if (bits & 1)
    content.emit("Cancel", "action");
  if (bits & 2)
    content.emit("Game", "skip_dialog");
  // The comma keeps both calls under the condition; as two statements without braces, the origin
  // would be set in every frame.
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
  if (bits & 128)
  {
    content.emit("Game", "skip_cutscene");
    content.emit("Cursor", "clicked");
    content.emit("Stick", "moved");
    content.emit("code", "button_clicked");
    content.set<Component::Simple<int>>("Dialog", "choice", 0);
  }
}

} // namespace

// libFuzzer calls this once before the first input. The catch around the frames relies on it,
// because prepare() makes fatal checks throw.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  Tavlin::Fuzz::prepare();
  return 0;
}

// Each input gets its own store and logic. Bytes 0, 0, 0, 0, 4, 1, 3 mean four frames without
// requests and a script of one step, "emit" with the argument "bell".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  Bytes bytes(data, size);
  Content content;
  build_world(content);
  System::Logic logic(content, Tavlin::Fuzz::packages());

  std::vector<std::uint8_t> requests;
  // The requests are read before the steps, so they stay at bytes 0 to 3 whatever the script's
  // length.
  for (int frame = 0; frame < 4; ++frame)
    requests.push_back(bytes.next());

  auto script = content.set<Component::Action>("script", "action");
  // A step takes two to six bytes, so at most 4 + 48 * 6 = 292 bytes of an input matter.
  for (int step = 0; step < 48 && !bytes.empty(); ++step)
  {
    const std::string function = functions[bytes.next() % functions.size()];
    // The remainder gives 0 to 4 arguments; a count byte of 7 gives 2.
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
      // Requests are left before the run so that the same frame meets them. The clock moves
      // afterwards, so the four frames start from 0, 0.5, 1 and 1.5 unless a step changes the
      // time.
      leave_requests(content, requests[frame]);
      logic.run();
      auto time = content.get<Component::Simple<double>>(CLOCK_TIME);
      time->set(time->value() + 0.5);
    }
  }
  catch (const Tavlin::Fuzz::Fatal&)
  {
  }
  // Reached after a normal end and after a caught fatal check alike, while the logic object still
  // exists.
  content.clear();
  return 0;
}
