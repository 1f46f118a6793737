/*
 * Places things by points that hold their own value, hang on other positions, or are computed by a
 * function when read. A derived position keeps handles to its references and does its arithmetic
 * in value(), so moving a reference moves what hangs on it at the next read, with no notification.
 * Setting one works backwards from the wanted point and leaves the reference alone. References are
 * checked when they are stored, which is why value() and set() follow them without a test.
 */
#include <Tavlin/Component/Position.hpp>

#include <Tavlin/Component/Conditional_base.hpp>
#include <Tavlin/Utils/check.hpp>

namespace Tavlin::Component
{

namespace
{

// Follows references (through conditionals) to the absolute position they
// hang on.
std::shared_ptr<Absolute_position> absolute_end(const Position_handle& reference)
{
  // The absolute kind ends the search; a relative one passes the question on to its own reference,
  // so a chain of relative positions is walked link by link to its end.
  if (auto absolute = cast<Absolute_position>(reference))
    return absolute;
  if (auto relative = cast<Relative_position>(reference))
    return relative->absolute_reference();
  // Other kinds, such as a Functional_position, have no absolute position to give, so callers must
  // expect null.
  return nullptr;
}

// A missing reference would only show when the position is first read,
// far from the place that built it.
// The kind and role as literals: a position made every time a name is shown
// builds no text unless it fails.
Position_handle checked_reference(Position_handle reference, const char* kind, const char* role,
                                  const std::string& entity, const std::string& component)
{
  check(reference, std::string(kind) + " " + entity + ":" + component + " has no " + role);
  return reference;
}

} // namespace

Absolute_position::Absolute_position(const std::string& entity, const std::string& component,
                                     const Point& point, bool is_interface)
  : Position(entity, component)
  , m_point(point)
  , m_is_interface(is_interface)
{
}

void Absolute_position::set(const Point& point)
{
  m_point = point;
  mark_as_altered();
}

Relative_position::Relative_position(const std::string& entity, const std::string& component,
                                     Position_handle reference, const Tavlin::Vector& offset,
                                     double factor)
  : Position(entity, component)
  , m_reference(checked_reference(std::move(reference), "Relative_position", "reference", entity,
                                  component))
  , m_offset(offset)
  , m_factor(factor)
{
}

// A null reference fails the check before any member changes. Unlike set(), this doesn't mark the
// component as altered.
void Relative_position::hang_on(Position_handle reference, const Tavlin::Vector& offset, double factor)
{
  m_reference = checked_reference(std::move(reference), "Relative_position", "reference", entity(), component());
  m_offset = offset;
  m_factor = factor;
}

std::string Relative_position::str_sub(const std::size_t& indent) const
{
  return component_str(m_reference, indent + 1, "Reference -> ");
}

void Relative_position::set(const Point& point)
{
  // Solves value() for the offset. With the reference at (100, 50), a factor of 1 and a wanted
  // point of (130, 40), the offset becomes (30, -10).
  m_offset = Tavlin::Vector(m_reference->value() * m_factor, point);
  mark_as_altered();
}

Point Relative_position::value() const
{
  // The factor scales the reference but not the offset: (100, 50) * 0.5 + (10, 0) gives (60, 25).
  return m_reference->value() * m_factor + m_offset;
}

std::shared_ptr<Absolute_position> Relative_position::absolute_reference() const
{
  return absolute_end(m_reference);
}

Double_relative_position::Double_relative_position(const std::string& entity,
                                                   const std::string& component,
                                                   Position_handle reference,
                                                   Position_handle difference, double factor)
  : Position(entity, component)
  , m_reference(checked_reference(std::move(reference), "Double_relative_position", "reference",
                                  entity, component))
  , m_difference(checked_reference(std::move(difference), "Double_relative_position",
                                   "difference", entity, component))
  , m_factor(factor)
{
}

std::string Double_relative_position::str_sub(const std::size_t& indent) const
{
  return component_str(m_reference, indent + 1, "Ref = ")
         + component_str(m_difference, indent + 1, "Diff = ");
}

void Double_relative_position::set(const Point& point)
{
  Tavlin::Vector difference(m_reference->value() * m_factor, point);
  // The change lands in the difference position, which is shared: whatever else reads it moves
  // too. The reference keeps its value.
  m_difference->set(Point(difference.x(), difference.y()));
  mark_as_altered();
}

Point Double_relative_position::value() const
{
  // With a difference of (300, 200), a reference of (100, 50) and a factor of -1, the result is
  // (200, 150).
  return m_difference->value() + Tavlin::Vector(m_reference->value() * m_factor);
}

std::shared_ptr<Absolute_position> Double_relative_position::absolute_reference() const
{
  return absolute_end(m_reference);
}

// A missing function is accepted here and is reported by value(), unlike the missing references of
// the other kinds.
Functional_position::Functional_position(const std::string& entity, const std::string& component,
                                         Function function, const std::string& argument,
                                         bool is_interface)
  : Position(entity, component)
  , m_function(std::move(function))
  , m_argument(argument)
  , m_is_interface(is_interface)
{
}

Point Functional_position::value() const
{
  // A valid cached point wins and the function isn't called. Nothing here fills the cache, so
  // without one the function runs again at each read.
  if (!m_cached_point.is_invalid())
    return m_cached_point;
  // An empty function would throw out of the frame loop instead.
  check(m_function, "Functional_position " + entity() + ":" + component() + " has no function");
  return m_function(m_argument);
}

} // namespace Tavlin::Component
