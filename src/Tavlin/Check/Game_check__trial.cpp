// The game check's trial start: a new game in each language, on a clock of
// the check's own, until the player has control.
#include <Tavlin/Check/Game_check.hpp>

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Engine.hpp>
#include <Tavlin/Game_observer.hpp>
#include <Tavlin/Files/Save_slots.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>
#include <Tavlin/Utils/clock.hpp>
#include <Tavlin/Utils/string.hpp>

namespace Tavlin
{

// The trial's clock: it moves when the trial says so, and a sleep passes at once.
class Game_check::Trial_clock : public Time_source
{
public:
  std::int64_t now() override { return m_now; }
  void sleep(std::int64_t nanoseconds) override { m_now += nanoseconds; }
  void advance(double seconds) { m_now += std::int64_t(seconds * 1e9); }

private:
  std::int64_t m_now = 1000000000000;
};

namespace
{
using Text = Component::Simple<std::string>;

// How long the trial waits for the player's control, and how far one frame
// moves its clock: three ticks of the animations, so that the minute takes
// at most 240 frames; walks, which take a step a frame, take more game time
// than they would in play.
constexpr double trial_seconds = 60;
constexpr double trial_frame = 1.0 / 4;

bool player_has_control(const Content& content)
{
  const auto status = content.get<Component::Status>(GAME_STATUS);
  return content.request<Text>("Player", "name") && status && status->is(Status::idle);
}

// The action that starts a new game, where the data write it.
std::string start_place(const Content& content)
{
  const std::string room = content.value<Text>("Game", "init_new_room", "");
  const std::string origin = content.value<Text>("Game", "init_new_room_origin", "");
  const auto action = content.request<Component::Action>(origin, "action");
  const bool placed_in_data = action && action->size() > 0 && action->first_step().place();
  return (placed_in_data ? action->first_step().place()->file_line : "data/rooms/" + room + ".yaml")
         + ", action " + origin;
}

// A long game's time played, as the save lists and the end panel show it:
// 99 h 59 min.
constexpr double long_game_seconds = 99 * 3600 + 59 * 60;

// Every menu that the start does not make, made as the game makes it when
// the player opens it, through the requests of the store that the menus
// answer: the end panel after a long game, the save and load lists with
// every room of the game in their slots, the Controls page of each device,
// and the phone's panel in play and in a cutscene.
void open_every_menu(Engine& engine, const std::function<void()>& frame, const std::vector<std::string>& rooms)
{
  Content& content = engine.content();
  const auto show = [&](const char* menu) {
    content.set<Text>("Menu", "create", std::string(menu));
    frame();
    content.set<Text>("Menu", "delete", std::string(menu));
    frame();
  };
  content.get<Component::Simple<double>>(CLOCK_SAVED_TIME)->set(long_game_seconds);
  show("End");
  for (std::size_t first = 0; first < rooms.size(); first += Config::save_ids.size())
  {
    for (std::size_t i = 0; i < Config::save_ids.size(); ++i)
      content.set<Files::Save_slots::Save_info>("Save_" + Config::save_ids[i], "info",
                                              std::make_tuple(rooms[(first + i) % rooms.size()],
                                                              long_game_seconds, std::int64_t(0)));
    content.emit("Saves", "have_changed");
    // The rows of the rooms listed before are no longer shown: their texts
    // go at once, so that a game of many rooms holds a screen of them, not
    // all of them, as the lists go by in a few frames.
    content.emit("Game", "clear_managers");
    frame();
  }
  auto mode = content.get<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE);
  const Input_mode played = mode->value();
  for (const Input_mode device : {Input_mode::mouse, Input_mode::touchscreen, Input_mode::gamepad, played})
  {
    mode->set(device);
    content.emit("Input_mode", "changed");
    frame();
  }
  auto status = content.get<Component::Status>(GAME_STATUS);
  for (const bool in_cutscene : {false, true})
  {
    if (in_cutscene)
      status->push(Status::cutscene);
    status->push(Status::in_menu);
    show("Phone");
    status->pop();
    if (in_cutscene)
      status->pop();
  }
}

// The texts that the menus cut go to the list.
class Cut_texts : public Game_observer
{
public:
  explicit Cut_texts(std::vector<std::pair<std::string, double>>& cuts)
    : m_cuts(cuts)
  {
  }

private:
  void text_cut(const std::string& text, double lacking) override { m_cuts.emplace_back(text, lacking); }

  std::vector<std::pair<std::string, double>>& m_cuts;
};
} // namespace

// Whether the characters of a game stand in the store, other than the
// narrator that the engine gives every game: a game without characters
// needs no player.
bool Game_check::has_characters(const Content& content)
{
  for (const auto& stored : content.snapshot("color"))
    if (stored->entity() != "Hinter")
      return true;
  return false;
}

std::optional<std::string> Game_check::start_in(Packaged_asset_manager& packages, const std::string& locale,
                                                Trial_clock& clock, Cuts& cuts, const std::vector<std::string>& rooms)
{
  static char program[] = "tavlin";
  static char option[] = "--locale";
  std::string language = locale;
  char* argv[] = {program, option, language.data(), nullptr};
  // The menus are made at the start, in the language of the trial.
  Cut_texts watching(cuts);
  Engine engine(packages, 3, argv, &watching);
  Content& content = engine.content();
  // The fault most starts meet, in the words the engine gives it.
  const std::string control = "no character is the player yet: a step control: [<character>] must come first";
  std::optional<std::string> fault;
  Game_place place;
  try
  {
    const Fatal_catch catching;
    engine.open_game();
    Third_party::SDL::draw_no_pixels();
    for (double played = 0; played < trial_seconds && !player_has_control(content);
         played += trial_frame)
    {
      clock.advance(trial_frame);
      if (!engine.run())
        break;
    }
    if (!content.request<Text>("Player", "name") && has_characters(content))
      fault = control;
    else
      open_every_menu(engine, [&] {
        clock.advance(trial_frame);
        engine.run();
      }, rooms);
  }
  catch (const Fatal_error& mistake)
  {
    fault = mistake.fault;
    place = mistake.place;
  }
  // A system that is no script names no place in the game's data: the
  // start does, after any place of its own.
  if (fault && place.file_line.empty())
  {
    if (!place.words.empty())
      *fault += " (" + place.words + ")";
    place = {start_place(content), ""};
  }
  // The engine's own shutdown order, after a fault too: the sound output
  // closes before the musics that it plays go.
  try
  {
    const Fatal_catch catching;
    engine.stop();
  }
  catch (const Fatal_error&)
  {
    // What the start got wrong is told already; the rest goes with the engine.
  }
  if (!fault)
    return std::nullopt;
  return line_of("Starting a new game in " + locale + ": " + *fault, place);
}

std::vector<std::string> Game_check::trial_start(Packaged_asset_manager& packages,
                                                const std::vector<std::string>& locales,
                                                const std::vector<std::string>& rooms)
{
  std::vector<std::string> found;
  for (const std::string& locale : locales)
  {
    // The player's configuration and saves are neither read nor written. A
    // folder that cannot be made is no mistake of the game: it stops the
    // check as its other errors do.
    std::optional<std::string> fault;
    Cuts cuts;
    {
      const Third_party::SDL_file::Fresh_per_user_folder folder;
      auto clock = std::make_shared<Trial_clock>();
      set_time_source(clock);
      fault = start_in(packages, locale, *clock, cuts, rooms);
      set_time_source(nullptr);
    }
    Third_party::SDL_file::use_game_folder("");
    if (fault)
      found.push_back(*fault);
    for (const std::string& cut : cut_texts(locale, cuts))
      found.push_back(cut);
  }
  return found;
}

} // namespace Tavlin
