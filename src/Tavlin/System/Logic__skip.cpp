#include <Tavlin/System/Logic.hpp>

#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Group.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Path.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/System/Requests.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>

namespace Tavlin::System
{

using Component::Action;
using Text = Component::Simple<std::string>;
using Seconds = Component::Simple<double>;

namespace
{
std::string whole(double value)
{
  return std::to_string(static_cast<long long>(std::llround(value)));
}
} // namespace

bool Logic::skip_cutscene()
{
  if (!status()->is(Status::cutscene) || !receive("Game", "skip_cutscene"))
    return false;
  clear_notifications(true);
  status()->pop();

  // Walkers stand at the end of their walk.
  for (const auto& stored : snapshot("path"))
    if (auto path = Component::cast<Component::Path>(stored); path && path->size() > 0)
    {
      const std::string& c = path->entity();
      const Point last = (*path)[path->size() - 1];
      auto head = m_content.get<Component::Animation>(c + "_head", "image");
      const bool right = !head->frames().empty() && head->frames().front().row == 0;
      function_move({c, whole(last.x()), whole(last.y()), right ? "true" : "false"});
      emit(c, "stop_walking");
    }
  for (const auto& stored : snapshot("path"))
    remove(stored);

  for (const auto& stored : snapshot(Request::move))
  {
    if (auto move = Component::cast<Request::Move>(stored))
    {
      m_content.get<Component::Position>(move->entity(), "position")->set(std::get<1>(move->value()));
      m_content.get<Component::Image>(move->entity(), "image")->z() = std::get<3>(move->value());
    }
    remove(stored);
  }
  for (const auto& stored : snapshot(Request::move_60fps))
  {
    if (auto move = Component::cast<Request::Move_60fps>(stored))
      m_content.get<Component::Position>(move->entity(), "position")->set(std::get<1>(move->value()));
    remove(stored);
  }
  for (const char* name : {Request::rescale, Request::rescale_60fps})
    for (const auto& stored : snapshot(name))
    {
      if (auto rescale = Component::cast<Request::Rescale>(stored))
        m_content.get<Component::Image>(rescale->entity(), "image")->set_scale(std::get<1>(rescale->value()));
      remove(stored);
    }
  if (auto zoom = m_content.request<Request::Change_zoom>(Request::camera, Request::change_zoom))
  {
    slot<Seconds>(CAMERA_ZOOM)->set(zoom->value()[1]);
    remove(zoom);
  }
  // A fade of the screen ends where it was going: a scene skipped as it
  // fades in leaves the room in view, not the black it came from.
  if (auto fade = m_content.request<Request::Fade>(Request::camera, Request::fade))
    end_fade(std::get<2>(fade->value()));
  return true;
}

void Logic::end_fade(bool fade_in)
{
  remove(Request::camera, Request::fade, true);
  auto black = m_content.get<Component::Image>("Blackscreen", "image");
  black->on() = !fade_in;
  black->set_alpha(fade_in ? 0 : 255);
}

void Logic::skip_goto(const Arguments& args)
{
  std::string c = player_name();
  Arguments rest = args;
  if (!args.empty() && present(args[0] + "_head", "image"))
  {
    c = args[0];
    rest.erase(rest.begin());
  }
  Point to;
  if (rest.size() == 2)
    to = Point(integer(rest, 0), integer(rest, 1));
  else
  {
    std::string entity;
    if (!rest.empty())
      entity = rest[0];
    else if (auto action = m_content.request<Action>("Character", "action"))
      entity = action->target_entity();
    auto view = m_content.request<Component::Position>(entity, "view");
    if (!view)
      return;
    to = view->value();
  }
  function_move({c, whole(to.x()), whole(to.y()), "true"});
}

void Logic::skip_step(const Action::Step& step)
{
  const std::string& name = step.function();
  const Arguments& a = step.args();
  function_of(step);
  const auto first = [&](std::size_t n) { return Arguments(a.begin(), a.begin() + std::ptrdiff_t(std::min(n, a.size()))); };

  if (name == "move")
    function_move(a.size() == 5 ? first(4) : a);
  else if (name == "move60fps")
    function_move(first(4));
  else if (name == "goto")
    skip_goto(a);
  else if (name == "rescale" || name == "rescale60fps")
    function_rescale(first(2));
  else if (name == "camera")
    function_camera({a[0], a.size() > 1 ? a[1] : "0", "0"});
  else if (name == "hide")
  {
    if (present(a[0], "image"))
      function_hide(a);
  }
  else if (name == "show")
  {
    // A window waits for the player: it is not opened on the way.
    auto image = m_content.request<Component::Image>(a[0], "image");
    if (present(a[0], "group") || (image && !is_window(a[0])))
      function_show(a);
  }
  else if (name == "stop")
    function_stop(a);
  else if (name == "set" || name == "set12fps")
    function_set(a);
  else if (name == "zoom")
    function_zoom(first(1));
  else if ((name == "fadein" || name == "fadeout") && a.size() == 1)
    end_fade(name == "fadein");
  else if (name == "add")
    function_add(a);
  else if (name == "remove")
    function_remove(a);
  else if (name == "randomize")
    function_randomize(a);
  else if (name == "timer")
    function_timer(a);
  else if (name == "control")
    function_control(a);
  else if (name == "load")
    function_load(a);
}

} // namespace Tavlin::System
