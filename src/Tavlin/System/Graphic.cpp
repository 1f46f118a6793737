#include <Tavlin/System/Graphic.hpp>

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Debug.hpp>
#include <Tavlin/Component/Ground_map.hpp>
#include <Tavlin/Component/Music.hpp>
#include <Tavlin/Component/Path.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Game_requirements.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <cmath>

namespace Tavlin::System
{

namespace
{
using Int = Component::Simple<int>;

// A room that loads quicker than this comes in under the last frame drawn:
// the spinner on a black screen tells only of a wait the player notices, and
// a quick room change (the end of a fade to black) shows no flash of it.
constexpr double spinner_delay = 1.0;

// Where a store position lands in the developer drawings: moved by the
// camera, not zoomed, in whole pixels.
Point on_screen(const Point& point, const Point& camera)
{
  return Point(point.x() - camera.x(), point.y() - camera.y());
}
} // namespace

Graphic::Graphic(Content& content)
  : Base(content)
{
  m_content.set<Component::Simple<double>>("CPU", "usage", 0.0);
}

void Graphic::init()
{
  auto width = m_content.get<Int>("Window", "width");
  auto height = m_content.get<Int>("Window", "height");
  int w = width->value();
  int h = height->value();
  m_sdl.init(w, h, m_content.value<Component::Boolean>("Window", "fullscreen"));
  // The next configuration write records the size the window really got.
  width->set(w);
  height->set(h);
}

void Graphic::update_title()
{
  // The window shows with its first title: on the first room's loading
  // screen, when the loading takes long enough to draw one.
  if (receive("Game", "name_changed"))
    m_sdl.update_window(locale_get("Game", "name"),
                        m_content.value<Component::Simple<std::string>>("Icon", "filename"));
}

void Graphic::run()
{
  update_title();
  // The window requests wait for the room to be loaded.
  if (m_content.request<Component::Base>("Game", "new_room"))
  {
    run_loading();
    return;
  }
  m_loading_since.reset();
  apply_window_requests();

  const View seen = view();
  m_sdl.begin();
  gather(seen);
  for (const Entry& entry : m_to_display)
  {
    const Component::Image& image = *entry.image;
    Third_party::SDL::draw(image.core(), image.alpha(), image.highlight(), image.xmin(),
                           image.ymin(), image.width(), image.height(), entry.left, entry.top,
                           entry.right - entry.left, entry.bottom - entry.top);
  }
  auto debug = m_content.get<Component::Debug>(GAME_DEBUG);
  check(debug, "Cannot find fast-access component " + std::to_string(std::size_t(GAME_DEBUG)));
  if (debug->value())
    draw_debug(seen.camera);
  m_to_display.clear();

  // The overlay's load covers the work between two presentations, never the
  // wait for the display.
  debug->end_loop();
  m_sdl.end();
  debug->start_loop();
}

void Graphic::apply_window_requests()
{
  if (receive("Game", "clear_managers"))
    Third_party::SDL::clear_managers();
  Third_party::SDL::release_idle();
  if (receive("Window", "rescaled"))
    m_sdl.update_view();
  // Full screen keeps the window's size in the store for the way back.
  if (receive("Window", "toggle_fullscreen"))
  {
    m_sdl.toggle_fullscreen(m_content.value<Component::Boolean>("Window", "fullscreen"),
                            m_content.value<Int>("Window", "width"),
                            m_content.value<Int>("Window", "height"));
    const Point pointer = m_content.value<Component::Position>(CURSOR_POSITION);
    m_sdl.keep_pointer_at(pointer.x(), pointer.y());
  }
  // The support link: a web address opens as it is; a page the game ships
  // is first written to the per-user folder (the file system answers with
  // the file's path, Link:open).
  if (receive("Game", "support"))
  {
    const std::string address = locale_get("Support_url", "text");
    if (contains(address, "://"))
      m_sdl.browse(address);
    else
      m_content.set<Component::Simple<std::string>>("Help", "page", address);
  }
  if (auto page = m_content.request<Component::Simple<std::string>>("Link", "open"))
  {
    m_sdl.browse_file(page->value());
    remove(page);
  }
  // The logic tells the player.
  if (std::optional<std::string> failed = m_sdl.browse_failure())
    m_content.set<Component::Simple<std::string>>("Link", "failure", *failed);
}

void Graphic::gather(const View& seen)
{
  const bool hide_cursor = status()->is(Status::cutscene, Status::locked);
  for (const auto& [id, handle] : components("image"))
  {
    auto image = Component::cast<Component::Image>(handle);
    if (!image || !image->on())
      continue;
    const std::string& entity = image->entity();
    if (hide_cursor && entity == "Cursor")
      continue;

    auto position = m_content.get<Component::Position>(entity, "position");
    const Point p = position->value();
    const double scale = image->scale();
    Point corner(p.x() - scale * image->origin().x(), p.y() - scale * image->origin().y());
    double factor = 1.0;
    if (!position->is_interface())
    {
      corner = seen.to_screen(corner);
      factor = seen.zoom;
    }
    const double left = corner.x();
    const double top = corner.y();
    const double right = left + image->width() * scale * factor;
    const double bottom = top + image->height() * scale * factor;
    // Off the screen on one axis only, the renderer clips it.
    if ((right < 0 || left > screen_width) && (bottom < 0 || top > screen_height))
      continue;
    const int z = image->z();
    m_to_display.push_back(Entry{std::move(image), left, top, right, bottom, z, &entity});
  }
  std::sort(m_to_display.begin(), m_to_display.end());
}

void Graphic::run_loading()
{
  update_title();
  const double now = m_content.value<Component::Simple<double>>(CLOCK_TIME);
  if (!m_loading_since)
    m_loading_since = now;
  if (now - *m_loading_since < spinner_delay)
    return;
  m_sdl.begin();
  auto spinner = m_content.get<Component::Image>(LOADING_SPIN_IMAGE);
  check(spinner,
        "Cannot find fast-access component " + std::to_string(std::size_t(LOADING_SPIN_IMAGE)));
  const Point p = m_content.value<Component::Position>(LOADING_SPIN_POSITION);
  const double scale = spinner->scale();
  const Point q(p.x() - scale * spinner->origin().x(), p.y() - scale * spinner->origin().y());
  Third_party::SDL::draw(spinner->core(), spinner->alpha(), spinner->highlight(),
                         spinner->xmin(), spinner->ymin(), spinner->width(), spinner->height(),
                         q.X(), q.Y(), std::trunc(spinner->width() * scale),
                         std::trunc(spinner->height() * scale));
  m_sdl.end();
}

void Graphic::draw_debug(const Point& camera)
{
  draw_ground(camera);
  draw_paths(camera);
  draw_reach_boxes(camera);
  draw_music_sources(camera);
}

void Graphic::draw_ground(const Point& camera)
{
  auto ground = m_content.request<Component::Ground_map>("background", "ground_map");
  if (!ground)
    return;
  using Graph = Component::Ground_map::Graph;
  const Graph& graph = ground->graph();
  for (std::size_t i = 0; i < graph.vertices_size(); ++i)
  {
    const Point p = on_screen(graph[Graph::Vertex_handle(i)].point, camera);
    m_sdl.draw_square(p.X(), p.Y(), 10, 255, 0, 0);
  }
  for (std::size_t i = 0; i < graph.edges_size(); ++i)
  {
    const Graph::Edge_handle edge(i);
    if (graph.source(edge).is_null())
      continue;
    const Point a = on_screen(graph[graph.source(edge)].point, camera);
    const Point b = on_screen(graph[graph.target(edge)].point, camera);
    if (graph[edge].border)
      m_sdl.draw_line(a.X(), a.Y(), b.X(), b.Y(), 255, 0, 0, 192);
    else
      m_sdl.draw_line(a.X(), a.Y(), b.X(), b.Y(), 0, 0, 255, 192);
  }
}

void Graphic::draw_paths(const Point& camera)
{
  for (const auto& [id, handle] : components("path"))
  {
    auto path = Component::cast<Component::Path>(handle);
    if (!path)
      continue;
    Point previous = on_screen(
      m_content.value<Component::Position>(path->entity() + "_body", "position"), camera);
    m_sdl.draw_square(previous.X(), previous.Y(), 10, 0, 255, 0);
    for (std::size_t i = path->current(); i < path->size(); ++i)
    {
      const Point p = on_screen((*path)[i], camera);
      m_sdl.draw_square(p.X(), p.Y(), 5, 0, 255, 0);
      m_sdl.draw_line(previous.X(), previous.Y(), p.X(), p.Y(), 0, 255, 0, 255);
      previous = p;
    }
  }
}

// The region around an object's view point within which the player makes
// the object active.
void Graphic::draw_reach_boxes(const Point& camera)
{
  for (const Entry& entry : m_to_display)
  {
    const std::size_t label = entry.name->find("_label");
    if (label == std::string::npos)
      continue;
    const std::string id = entry.name->substr(0, label);
    if (!m_content.request<Component::Base>(id, "name"))
      continue;
    const Point view = on_screen(m_content.value<Component::Position>(id, "view"), camera);
    const double reach = m_content.value<Component::Simple<double>>(id, "reach_factor", Key_defaults::reach_factor);
    m_sdl.draw_rectangle(view.X(), view.Y(), int(2 * reach * 250), int(2 * reach * 100), 255,
                         255, 255, 92, true);
  }
}

void Graphic::draw_music_sources(const Point& camera)
{
  auto music = m_content.request<Component::Music>("Game", "music");
  if (!music)
    return;
  for (const auto& [name, source] : music->sources())
  {
    // A general source has no place to draw.
    if (source.state == Component::Music::Source::OFF || source.position.is_invalid())
      continue;
    const Point centre = on_screen(source.position, camera);
    for (double radius : {source.full_radius, source.audible_radius})
      if (radius != 0)
        m_sdl.draw_circle(centre.X(), centre.Y(), float(radius), 0, 0, 128, 128);
  }
}

} // namespace Tavlin::System
