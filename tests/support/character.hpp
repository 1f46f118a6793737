/*
 * Builds a small character in a Content store, from blank sheets and a few linked components, for
 * tests that need one without reading game data. The walking flag picks the body's sheet and the
 * state picks the hit box. Positions form a chain: the body takes the character's position, the
 * head is worked out from the body, and the mouth from the head. The functions in that chain look
 * their components up by entity name on each call, so these names must stay as they are stored.
 */
#pragma once

#include "support/image_core.hpp"

#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Group.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Content.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Tavlin::Test
{

// What a character's skin is made of: its sheets' columns and the roles of
// its idle columns. Cells are 10 x 20 pixels.
struct Skin
{
  // The length of this list is also the idle sheet's column count: four roles make a sheet 40
  // pixels wide.
  std::vector<std::string> idle{"transition", "default", "idle", "idle"};
  int head_columns = 3;
  int mouth_columns = 4;
  int walk_columns = 8;
  // Sets only the initial look-at point; the gaps follow the row the head's animation shows.
  bool looking_right = true;
};

// A character stored as the game-data reader stores one: state and position,
// walking flag, group of mouth, head, body (walk or idle sheet by the walking
// flag; the signal that it walks) and hit box, the idle roles, gaps, the
// head's move offset, the head and mouth positions computed from the
// body's, and the initial look-at.
inline void add_character(Content& content, const std::string& e, const Point& at,
                          const Skin& skin = {})
{
  namespace C = Component;
  auto sheet = [](const std::string& entity, int columns, int rows) {
    return std::make_shared<C::Animation>(entity, "image", image_core(10 * columns, 20 * rows), 0,
                                          columns, rows, true, Collision_type::BOX);
  };
  auto state = content.set<C::Simple<std::string>>(e, "state", "default");
  auto position = content.set<C::Absolute_position>(e, "position", at, false);
  auto walking = content.set<C::Boolean>(e, "walking", false);
  auto group = content.set<C::Group>(e, "group");

  auto mouth = sheet(e + "_mouth", skin.mouth_columns, 2);
  mouth->set_relative_origin(0.5, 1.0);
  content.set(mouth);
  group->add(mouth);
  auto head = sheet(e + "_head", skin.head_columns, 2);
  head->set_relative_origin(0.5, 1.0);
  content.set(head);
  group->add(head);

  auto walk = sheet(e + "_body", skin.walk_columns, 4);
  walk->set_relative_origin(0.5, 0.95);
  content.set<C::Vector>(e + "_idle", "values", skin.idle);
  auto idle = sheet(e + "_body", static_cast<int>(skin.idle.size()), 2);
  idle->set_relative_origin(0.5, 0.95);
  auto body = content.set<C::Conditional>(e + "_body", "image", walking, walk, idle);
  group->add(body);
  content.emit(e, "walks");

  auto box = std::make_shared<C::Image>(e, "conditional_image", image_core(5, 21), 0,
                                        Collision_type::BOX);
  auto hit = content.set<C::Simple_conditional<std::string>>(e, "image", state);
  hit->add("default", box);
  // In the state "player" the character has no hit box image.
  hit->add("player", nullptr);
  group->add(hit);

  content.set<C::Simple<Vector>>(e + "_head", "gap_right", Vector(2, 18));
  content.set<C::Simple<Vector>>(e + "_head", "gap_left", Vector(-2, 18));
  content.set<C::Simple<Vector>>(e + "_mouth", "gap_right", Vector(1, 5));
  content.set<C::Simple<Vector>>(e + "_mouth", "gap_left", Vector(-1, 5));
  content.set<C::Variable>(e + "_body", "position", position);
  content.set<C::Absolute_position>(e + "_head_move", "position", Point(0, 0), false);

  // Row 0 of the head's sheet faces right. The frame list must not be empty, since its first frame
  // is read.
  auto facing_right = [&content](const std::string& c) {
    return content.get<C::Animation>(c + "_head", "image")->frames().front().row == 0;
  };
  // The head's row picks the side for the mouth's gap too, so both parts turn together. The
  // position functions hold a copy of this lambda but a reference to the content, which must
  // outlive them.
  auto gap = [&content, facing_right](const std::string& part, const std::string& c) {
    return content.value<C::Simple<Vector>>(c + part, facing_right(c) ? "gap_right" : "gap_left");
  };
  // With the body at (100, 200), scale 0.5, facing right and no head move, the head stands at (100
  // - 0.5 * 2, 200 - 0.5 * 18) = (99, 191).
  content.set<C::Functional_position>(
    e + "_head", "position",
    [&content, gap](const std::string& c) {
      Point p = content.get<C::Position>(c + "_body", "position")->value();
      Point m = content.get<C::Position>(c + "_head_move", "position")->value();
      Vector g = gap("_head", c);
      double s = content.get<C::Image>(c + "_body", "image")->scale();
      return Point(p.x() - s * (g.x() + m.x()), p.y() - s * (g.y() + m.y()));
    },
    e, false);
  // Starting from the head's position, the mouth follows any head move without adding it again.
  content.set<C::Functional_position>(
    e + "_mouth", "position",
    [&content, gap](const std::string& c) {
      Point p = content.get<C::Position>(c + "_head", "position")->value();
      Vector g = gap("_mouth", c);
      double s = content.get<C::Image>(c + "_head", "image")->scale();
      return Point(p.x() - s * g.x(), p.y() - s * g.y());
    },
    e, false);
  content.set<C::Absolute_position>(e, "lookat",
                                    skin.looking_right ? Point::right() : Point::left(), true);
}

} // namespace Tavlin::Test
