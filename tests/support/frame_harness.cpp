/*
 * Drives a game one frame at a time under a manual clock, either as a list of systems the test
 * picked or as the real engine, and reads back what was drawn. Input helpers turn logical points
 * into window pixels, queue SDL events and then call frame(), which advances the clock before the
 * systems or the engine run. Both modes share m_running, the frame count and the store behind
 * m_store. Screenshots and text boxes are mapped back to the logical screen, so a test can compare
 * them with the points it clicks. Teardown order matters in both modes.
 */
#include "support/frame_harness.hpp"

#include "Third_party/SDL_fixture.hpp"
#include "support/pictures.hpp"

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Engine.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/random.hpp>
#include <Tavlin/Utils/view.hpp>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

namespace Tavlin::Test
{

void set_interface_scale(Content& content, double scale)
{
  // Rounded to the nearest whole setting, halves away from zero: a scale of 1.5 stores 9, and 1.25
  // gives 7.5, stored as 8.
  content.set<Component::Simple<int>>("Interface", "scale", int(std::lround(6 * scale)));
}

std::string Frame_harness::fixture_folder(const std::string& fixture)
{
  return std::string(TAVLIN_BINARY_DIR) + "/tests/fixtures/packs/" + fixture + "/";
}

Frame_harness::Frame_harness(const std::string& fixture)
  : Frame_harness(Folder{fixture.empty() ? "" : fixture_folder(fixture)})
{
}

Frame_harness::Frame_harness(const Folder& folder)
{
  if (!folder.path.empty())
    check(Packaged_asset_manager::served().init(folder.path, false), "No packed game in " + folder.path);
  Engine::store_start_components(m_content);
  // The callback holds its own share of the counter, so it stays valid for as long as the store or
  // a copy of the callback keeps it.
  m_content.set<Component::Simple<std::function<void()>>>(
    "Game", "loading_callback", std::function<void()>([calls = m_loading_calls] { ++*calls; }));
}

Frame_harness::Frame_harness(const Whole_engine& engine)
{
  // A new game each time, unless the test hands over the per-user folder
  // of an earlier run.
  if (const char* previous = std::getenv("XDG_DATA_HOME"))
    m_previous_per_user = previous;
  std::string folder = engine.per_user;
  if (folder.empty())
  {
    // mkdtemp overwrites the six X's in place, so folder then names the directory it made.
    folder = (std::filesystem::temp_directory_path() / "tavlin-engine-XXXXXX").string();
    check(mkdtemp(folder.data()) != nullptr, "Cannot make a per-user folder");
    m_own_per_user = true;
  }
  m_per_user = folder;
  // Set before the platform and the engine are built, so that neither can look up the per-user
  // folder of whoever runs the tests.
  setenv("XDG_DATA_HOME", folder.c_str(), 1);
  m_sdl = std::make_unique<Sdl_input>();
  static char program[] = "tavlin";
  static char locale_option[] = "--locale";
  std::string locale = engine.locale;
  char* argv[] = {program, locale_option, locale.data(), nullptr};
  // The length test makes the match exact: for "Sound" only the nine characters of "run Sound"
  // pass, not a longer name with the same ending. The lambda keeps a bare pointer to this harness,
  // which is why the destructor takes the trace away.
  Engine::set_trace([this](const std::string& event) {
    for (const auto& [system, callback] : m_before_run)
      if (event.size() == system.size() + 4 && event.starts_with("run ") && event.ends_with(system))
        callback();
  });
  // The argument count hides the locale option when no language is asked for: 1 leaves just the
  // program's name, 3 adds the option and its value.
  m_engine = std::make_unique<Engine>(Packaged_asset_manager::served(), locale.empty() ? 1 : 3, argv);
  // Seeded between construction and start, so the game's start draws from the beginning of the
  // seeded sequence, whatever ran before.
  seed_random(engine.seed);
  m_store = &m_engine->content();
  check(m_engine->start(engine.folder), "No game in " + engine.folder);
}

void Frame_harness::stop()
{
  if (m_engine)
    m_engine->stop();
  m_running = false;
}

Frame_harness::~Frame_harness()
{
  // The parts go in the reverse order of their making: the controller while the engine and
  // platform still stand, then the engine, then the trace that may still report its shutdown, and
  // SDL last.
  if (m_engine)
  {
    m_controller.reset();
    m_engine->stop();
    m_engine.reset();
    Engine::set_trace(nullptr);
    m_sdl.reset();
    // The next test starts as the process did, before any game.
    Third_party::SDL_file::use_game_folder("");
    // If the variable was not set before, it is left set but empty, which the XDG rules treat as
    // unset.
    setenv("XDG_DATA_HOME", m_previous_per_user.c_str(), 1);
    if (m_own_per_user)
      std::filesystem::remove_all(m_per_user);
    return;
  }
  // As at the engine's shutdown: the systems that hold devices or run over the
  // scene go before the store is emptied; the store's images and fonts go
  // before the graphic system closes the renderer.
  std::erase_if(m_systems, [](const Added& added) {
    // These are the input, interface, logic and sound ranks of frame_rank(), and must change with
    // it. The interface sits in the list twice, at 30 and at layout_rank, sharing one object, so
    // both entries must go for it to be destroyed here.
    return added.rank == 10 || added.rank == 30 || added.rank == layout_rank || added.rank == 50
           || added.rank == 70;
  });
  m_content.clear();
  while (!m_systems.empty())
    m_systems.pop_back();
}

std::shared_ptr<Component::Action> Frame_harness::action(const std::string& entity,
                                                         const std::vector<std::string>& steps)
{
  auto action = m_content.set<Component::Action>(entity, "action");
  for (const std::string& line : steps)
  {
    // Each blank opens a new word: "walk Ann 3" becomes the function walk with the arguments Ann
    // and 3. Two blanks in a row therefore pass an empty argument.
    std::vector<std::string> words(1);
    for (char c : line)
      if (c == ' ')
        words.emplace_back();
      else
        words.back() += c;
    action->add(words.front(), std::vector<std::string>(words.begin() + 1, words.end()));
  }
  return action;
}

void Frame_harness::frame(double seconds)
{
  if (m_engine)
  {
    check(m_running, "A frame asked of a game that has ended");
    // A spent budget leaves the clock still as well. The test is for equality, so a limit has to
    // be set no lower than the frames already run.
    if (m_frames_run == m_frame_limit)
      return;
    m_time.source->advance_ms(seconds * 1000.0);
    ++m_frames_run;
    // Drawing is most of a whole game's time, and tests look at few frames:
    // the others are held, drawn only if the window is read. One in
    // drawn_every is drawn all the same, about two a second of game time, so
    // that every scene's drawing runs.
    Third_party::SDL_test_access::hold_frames(m_frames_run % drawn_every != 0);
    m_running = m_engine->run();
    return;
  }
  m_time.source->advance_ms(seconds * 1000.0);
  // The drawing of a test's graphic system is held as the whole engine's is.
  ++m_frames_run;
  Third_party::SDL_test_access::hold_frames(m_frames_run % drawn_every != 0);
  // The list is sorted by rank, so an interface runs at 30 and is laid out at 65, after the
  // animation at 60 has moved things. Only add() for the interface sets layout, which is what
  // makes the cast valid.
  for (const auto& added : m_systems)
    if (added.layout)
      static_cast<System::Interface&>(*added.system).lay_out();
    else
      added.system->run();
}

void Frame_harness::insert(Added added)
{
  // Goes past entries of equal rank, so systems of one rank keep the order in which they were
  // added.
  auto place = m_systems.begin();
  while (place != m_systems.end() && place->rank <= added.rank)
    ++place;
  m_systems.insert(place, std::move(added));
}

void Frame_harness::frames(int count, double seconds)
{
  for (int i = 0; i < count; ++i)
    frame(seconds);
}

void Frame_harness::before_run(const std::string& system, std::function<void()> callback)
{
  // The trace walks this list while it calls the callbacks, so a callback must not register
  // another one: growing the vector would invalidate the loop.
  m_before_run.emplace_back(system, std::move(callback));
}

bool Frame_harness::wait_until(const std::function<bool()>& condition, int limit, double seconds)
{
  // The condition is tested before each frame, so one that already holds costs no frame. The last
  // call below sees the result of the final frame, or of the one that ended the game.
  for (int i = 0; i < limit && m_running; ++i)
  {
    if (condition())
      return true;
    frame(seconds);
  }
  return condition();
}

SDL_FPoint Frame_harness::window_point(double x, double y) const
{
  SDL_Renderer* renderer = Third_party::SDL_test_access::renderer();
  check(renderer != nullptr, "No window to point at");
  SDL_FPoint point{};
  int wx = 0;
  int wy = 0;
  SDL_RenderLogicalToWindow(renderer, float(x), float(y), &wx, &wy);
  point.x = float(wx);
  point.y = float(wy);
  return point;
}

namespace
{

Uint32 window_id()
{
  return SDL_GetWindowID(Third_party::SDL_test_access::window());
}

void push_checked(SDL_Event& event)
{
  // SDL_PushEvent returns 1 only for a queued event; 0 means an event filter dropped it, which
  // fails here too.
  check(SDL_PushEvent(&event) == 1, std::string("Cannot push an event: ") + SDL_GetError());
}

} // namespace

void Frame_harness::move_mouse(double x, double y)
{
  const SDL_FPoint at = window_point(x, y);
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = window_id();
  event.motion.x = int(at.x);
  event.motion.y = int(at.y);
  push_checked(event);
  frame();
}

void Frame_harness::click(double x, double y, Uint8 button)
{
  // The pointer arrives a frame ahead of the press, so a click takes three frames, or two with
  // quick presses.
  move_mouse(x, y);
  const SDL_FPoint at = window_point(x, y);
  for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)})
  {
    if (!m_running)
      return;
    SDL_Event event{};
    event.type = type;
    event.button.windowID = window_id();
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = int(at.x);
    event.button.y = int(at.y);
    push_checked(event);
    // Skipping the frame leaves the press in the queue, and the release joins it before the next
    // frame reads both.
    if (m_quick_presses && type == SDL_MOUSEBUTTONDOWN)
      continue;
    frame();
    // A press that ends the game (Quit) gets no release.
    if (!m_running)
      return;
  }
}

void Frame_harness::tap(double x, double y)
{
  // A touch screen reports where the finger is in the window, normalised.
  const SDL_FPoint at = window_point(x, y);
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(Third_party::SDL_test_access::window(), &width, &height);
  for (Uint32 type : {Uint32(SDL_FINGERDOWN), Uint32(SDL_FINGERUP)})
  {
    if (!m_running)
      return;
    SDL_Event event{};
    event.type = type;
    event.tfinger.windowID = window_id();
    // Half a pixel is added to aim at the pixel's centre: in a window 1920 wide, pixel 100 is sent
    // as 100.5 / 1920, which scales back to 100.5 and truncates to 100. Without it, float rounding
    // could land on 99.
    event.tfinger.x = (at.x + 0.5f) / float(std::max(width, 1));
    event.tfinger.y = (at.y + 0.5f) / float(std::max(height, 1));
    event.tfinger.pressure = 1.0f;
    push_checked(event);
    if (m_quick_presses && type == SDL_FINGERDOWN)
      continue;
    frame();
    // A press that ends the game (Quit) gets no release.
    if (!m_running)
      return;
  }
}

void Frame_harness::press_key(SDL_Keycode key)
{
  for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)})
  {
    if (!m_running)
      return;
    SDL_Event event{};
    event.type = type;
    event.key.windowID = window_id();
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    push_checked(event);
    frame();
    // A press that ends the game (Quit) gets no release.
    if (!m_running)
      return;
  }
}

Virtual_controller& Frame_harness::controller()
{
  // The first use, and the first after unplug_controller(), costs one extra frame on top of those
  // the caller runs.
  if (!m_controller)
  {
    m_controller = std::make_unique<Virtual_controller>();
    frame(); // the engine hears of the new device
  }
  return *m_controller;
}

void Frame_harness::press_button(SDL_GameControllerButton button)
{
  for (bool down : {true, false})
  {
    if (!m_running)
      return;
    controller().press(button, down);
    frame();
    if (!m_running)
      return;
  }
}

void Frame_harness::move_stick(SDL_GameControllerAxis axis, Sint16 value)
{
  controller().axis(axis, value);
  frame();
}

// Only queues the event; unlike the other input helpers it runs no frame, so the caller must run
// one for it to be seen.
void Frame_harness::push_window_event(Uint8 kind, int data1, int data2)
{
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = window_id();
  event.window.event = kind;
  event.window.data1 = data1;
  event.window.data2 = data2;
  push_checked(event);
}

void Frame_harness::close_window()
{
  push_quit();
  frame();
}

Screen Frame_harness::screenshot(const std::string& name)
{
  const Third_party::Test::Pixels pixels = Third_party::Test::read_window();
  Screen screen{pixels.width, pixels.height, pixels.bytes, {}};
  const SDL_FPoint top_left = window_point(0, 0);
  const SDL_FPoint bottom_right = window_point(Third_party::SDL::logical_width,
                                               Third_party::SDL::logical_height);
  // The view is what lies between the mapped corners. A 1920 x 1200 window has bars of 60 rows
  // above and below, giving x 0, y 60, width 1920, height 1080.
  screen.view = {top_left.x, top_left.y, bottom_right.x - top_left.x, bottom_right.y - top_left.y};
  if (!name.empty())
  {
    pixels.save_png(name);
  }
  return screen;
}

namespace
{
// A text picture's cache key ends with its text, after the lengths and
// values of the font's key and the colour.
std::string text_of_key(const std::string& key)
{
  // Skips the first word, then two fields stored as length, blank, value; the lengths let the
  // values contain blanks. Only the first value is followed by a blank. In "k 3 abc 2 deHi" the
  // position goes from 2 to 8, past "abc ", then to 12, past "de", leaving "Hi".
  std::size_t at = key.find(' ') + 1;
  for (int field = 0; field < 2; ++field)
  {
    const std::size_t space = key.find(' ', at);
    at = space + 1 + std::stoul(key.substr(at, space - at)) + (field == 0 ? 1 : 0);
  }
  return key.substr(at);
}

// The smallest box holding both.
Box enclosing(const Box& a, const Box& b)
{
  return Box{std::min(a.xmin, b.xmin), std::min(a.ymin, b.ymin), std::max(a.xmax, b.xmax),
             std::max(a.ymax, b.ymax)};
}

// The ink of a text picture, in its pixels: one box for each run of rows
// that are not clear, the runs parted by clear rows. A run much lower than
// the tallest (an accent parted from its capital) belongs to the line under
// it, or to the one above at the bottom.
std::vector<Box> ink_lines(const Third_party::SDL::Image& core)
{
  check(core->textures.size() == 1, "A text of several tiles");
  const Third_party::Test::Pixels pixels = Third_party::Test::read_texture(core->textures.front());
  std::vector<Box> runs;
  bool in_run = false;
  for (int y = 0; y < pixels.height; ++y)
  {
    int left = pixels.width;
    int right = -1;
    for (int x = 0; x < pixels.width; ++x)
      if (pixels.at(x, y).a != 0)
      {
        left = std::min(left, x);
        right = x;
      }
    if (right < 0)
    {
      in_run = false;
      continue;
    }
    // Boxes end one past the last inked pixel, so a single pixel has width and height 1.
    const Box row{double(left), double(y), right + 1.0, y + 1.0};
    if (in_run)
      runs.back() = enclosing(runs.back(), row);
    else
      runs.push_back(row);
    in_run = true;
  }
  auto height = [](const Box& box) { return box.ymax - box.ymin; };
  double tallest = 0;
  for (const Box& run : runs)
    tallest = std::max(tallest, height(run));
  std::vector<Box> lines;
  for (std::size_t i = 0; i < runs.size(); ++i)
  {
    // With a tallest run of 30 rows, one of 8 is low and one of 10 is a line of its own. A low run
    // is merged into the next entry, which is then measured with its new height. A lone run is
    // never low, and a clear picture yields no lines.
    const bool low = height(runs[i]) < tallest / 3;
    if (low && i + 1 < runs.size())
      runs[i + 1] = enclosing(runs[i], runs[i + 1]);
    else if (low && !lines.empty())
      lines.back() = enclosing(lines.back(), runs[i]);
    else
      lines.push_back(runs[i]);
  }
  return lines;
}
} // namespace

Drawn_place::Drawn_place(const Content& content, const Component::Image& image,
                         const Component::Position& position)
{
  Point p = position.value();
  scale = image.scale();
  if (!position.is_interface())
  {
    const View view{content.value<Component::Position>(CAMERA_POSITION),
                    content.value<Component::Simple<double>>(CAMERA_ZOOM)};
    p = view.to_screen(p);
    // The zoom must be in the scale before the corner is worked out, as the origin's offset is
    // drawn at that scale: with an image scale of 0.5, a zoom of 4 and an origin 10 pixels in, the
    // corner lies 20 to the left of the point.
    scale *= view.zoom;
  }
  left = p.x() - image.origin().x() * scale;
  top = p.y() - image.origin().y() * scale;
}

Box Drawn_place::rectangle(const Component::Image& image) const
{
  return Box{left, top, left + image.width() * scale, top + image.height() * scale};
}

std::string Frame_harness::text_of(const Component::Image& image)
{
  // The image is matched by the identity of its cached core, not by its contents.
  for (const auto& [key, core] : Third_party::Test::Access::images())
    if (core.get() == image.core().get() && Third_party::Test::Access::is_text_key(key))
      return text_of_key(key);
  return "";
}

std::vector<Drawn_text> Frame_harness::drawn_texts() const
{
  const Content& content = *m_store;
  // Turns the cache round once, from core to text, so each image below needs one lookup instead of
  // a search through the cache.
  std::map<const Third_party::SDL::Image_base*, std::string> texts;
  for (const auto& [key, core] : Third_party::Test::Access::images())
    if (Third_party::Test::Access::is_text_key(key))
      texts.emplace(core.get(), text_of_key(key));
  std::vector<Drawn_text> drawn;
  for (const auto& handle : content.snapshot("image"))
  {
    auto image = Component::cast<Component::Image>(handle);
    if (!image || !image->on() || image->alpha() == 0)
      continue;
    const auto text = texts.find(image->core().get());
    auto position = content.request<Component::Position>(handle->entity(), "position");
    if (text == texts.end() || !position)
      continue;
    // The names bind in the order of Drawn_place's members; reordering those would swap the values
    // without an error, as all are doubles.
    const auto [left, top, s] = Drawn_place(content, *image, *position);
    Drawn_text drawn_text{handle->entity(), text->second, Box{left, top, left, top}, {}};
    for (const Box& line : ink_lines(image->core()))
    {
      drawn_text.lines.push_back(
        Box{left + line.xmin * s, top + line.ymin * s, left + line.xmax * s, top + line.ymax * s});
      const Box& on_screen = drawn_text.lines.back();
      // The first line replaces the starting box, which is only the picture's corner; enclosing it
      // would stretch the ink over the clear margin. A text without ink keeps that empty box.
      drawn_text.ink = drawn_text.lines.size() == 1 ? on_screen : enclosing(drawn_text.ink, on_screen);
    }
    drawn.push_back(std::move(drawn_text));
  }
  return drawn;
}

SDL_Color Screen::at(double x, double y) const
{
  // With a view at y 60 in a 1920 x 1200 window, the point (960, 540) reads column 960, row 600.
  // The clamp keeps points outside within the window, not within the view, so they may read a bar.
  // The picture must not be empty.
  const int px = std::clamp(int(view.x + x * view.w / Third_party::SDL::logical_width), 0, width - 1);
  const int py = std::clamp(int(view.y + y * view.h / Third_party::SDL::logical_height), 0, height - 1);
  const std::uint8_t* p = &bytes[(std::size_t(py) * width + px) * 4];
  return SDL_Color{p[0], p[1], p[2], p[3]};
}

} // namespace Tavlin::Test
