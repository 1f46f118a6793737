/*
 * Carries out the requests that stop, start, pause, hide or show animations and set states. Each
 * handler walks a snapshot of one kind of request, acts on the entity that carries it, and queues
 * the request in m_to_remove. Characters go back to generated idle poses, whereas plain sprites
 * are switched on and off. The "is_hidden" signal left by hiding is what later pose changes
 * consult, so it has to change together with the images.
 */
#include <Tavlin/System/Animation.hpp>

#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Group.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Signal.hpp>
#include <Tavlin/Component/Simple.hpp>

namespace Tavlin::System
{

namespace
{

void show(const std::shared_ptr<Component::Image>& image)
{
  image->on() = true;
}

void hide(const std::shared_ptr<Component::Image>& image)
{
  image->on() = false;
}

} // namespace

void Animation::handle_animation_stops()
{
  // m_moves is a buffer shared with the move and rescale handlers. Each snapshot here refills it,
  // so nothing called inside these loops may use it.
  snapshot("stop_talking", m_moves);
  for (const Content::Handle& request : m_moves)
  {
    const std::string& c = request->entity();
    if (auto offset = m_content.request<Component::Position>(c + "_head_move", "position"))
    {
      // Puts the head back at its centre, undoing the last random shift made while talking.
      offset->set(Point(0, 0));
      generate_random_idle_head_animation(c, looks_right(c));
    }
    m_to_remove.push_back(request);
  }

  snapshot("stop_walking", m_moves);
  for (const Content::Handle& request : m_moves)
  {
    const std::string& c = request->entity();
    // A character that is not walking keeps its present pose; its request is still used up.
    if (m_content.get<Component::Boolean>(c, "walking")->value())
    {
      // The walk sheet's row 2 is the walk to the left.
      const bool right =
        m_content.get<Component::Animation>(c + "_body", "image")->frames().front().row != 2;
      generate_random_idle_animation(c, right);
      place_and_scale_character(c);
    }
    m_to_remove.push_back(request);
  }

  snapshot("stop_animation", m_moves);
  for (const Content::Handle& request : m_moves)
  {
    const std::string& e = request->entity();
    // Having a head tells a character from a plain sprite. The sprite is switched off and loses
    // its "state"; the character's body returns to idle poses, facing as its head does.
    if (!m_content.request<Component::Animation>(e + "_head", "image"))
    {
      m_content.get<Component::Animation>(e, "image")->on() = false;
      remove(e, "state", true);
    }
    else
    {
      generate_random_idle_body_animation(e, looks_right(e));
      remove(e, "animation", true);
    }
    m_to_remove.push_back(request);
  }
  m_moves.clear();
}

void Animation::handle_animation_starts()
{
  for (const Content::Handle& request : snapshot("start_talking"))
  {
    generate_random_mouth_animation(request->entity());
    m_to_remove.push_back(request);
  }

  for (const Content::Handle& request : snapshot("start_animation"))
  {
    const std::string& e = request->entity();
    if (Component::cast<Component::Signal>(request))
    {
      // Not rewound: a paused sprite goes on from where it stands.
      auto animation = m_content.get<Component::Animation>(e, "image");
      animation->on() = true;
      animation->playing() = true;
      // Only this branch records the entity; a named pose does not count as just started.
      m_just_started.insert(e);
    }
    else if (auto pose = Component::cast<Component::Simple<std::string>>(request))
    {
      const std::string name = pose->value();
      // The pose is laid out before its name is stored under "animation", the component that
      // "stop_animation" removes again.
      generate_animation(e, name);
      m_content.set<Component::Simple<std::string>>(e, "animation", name);
    }
    // A request of another kind is consumed and does nothing.
    m_to_remove.push_back(request);
  }
}

void Animation::handle_state_changes()
{
  for (const Content::Handle& request : snapshot("pause"))
  {
    // The image stays on and shows the frame it has reached, until "start_animation" sets playing
    // again.
    m_content.get<Component::Animation>(request->entity(), "image")->playing() = false;
    m_to_remove.push_back(request);
  }

  for (const Content::Handle& request : snapshot("set_state"))
  {
    if (auto state = Component::cast<Component::Simple<std::string>>(request))
      m_content.get<Component::Simple<std::string>>(state->entity(), "state")->set(state->value());
    m_to_remove.push_back(request);
  }

  for (const Content::Handle& request : snapshot("set_hidden"))
  {
    const std::string& e = request->entity();
    m_content.get<Component::Group>(e, "group")->apply(hide);
    // Switching the images off is not enough: new idle or walk frames set the body's on() from
    // this signal, and would bring a hidden character back.
    emit(e, "is_hidden");
    m_to_remove.push_back(request);
  }

  for (const Content::Handle& request : snapshot("set_visible"))
  {
    const std::string& e = request->entity();
    m_content.get<Component::Group>(e, "group")->apply(show);
    // Takes the signal back; otherwise the next idle or walk frames would switch the body off
    // again.
    receive(e, "is_hidden");
    m_to_remove.push_back(request);
  }
}

} // namespace Tavlin::System
