#pragma once

#include <Tavlin/Component/Base.hpp>
#include <Tavlin/Utils/geometry.hpp>

#include <functional>
#include <memory>
#include <string>

namespace Tavlin::Component
{

// A place on screen or in a room. Some kinds are computed from other
// positions, so that moving one moves everything placed relative to it.
class Position : public Base
{
public:
  using value_type = Point;
  using const_reference = Point;

  using Base::Base;

  virtual void set(const Point& point) = 0;
  virtual Point value() const = 0;
  // Screen coordinates, which the camera and the zoom leave alone.
  virtual bool is_interface() const = 0;
};

using Position_handle = std::shared_ptr<Position>;

class Absolute_position : public Position
{
public:
  Absolute_position(const std::string& entity, const std::string& component, const Point& point,
                    bool is_interface);

  std::string str_name() const override { return "Absolute_position"; }
  std::string str_value() const override { return to_string(m_point); }

  void set(const Point& point) override;
  Point value() const override { return m_point; }
  bool is_interface() const override { return m_is_interface; }
  bool& is_interface() { return m_is_interface; }

private:
  Point m_point;
  bool m_is_interface;
};

// reference × factor + offset; a factor of -1 moves against the reference.
class Relative_position : public Position
{
public:
  Relative_position(const std::string& entity, const std::string& component,
                    Position_handle reference, const Tavlin::Vector& offset, double factor);

  std::string str_name() const override { return "Relative_position"; }
  std::string str_value() const override { return to_string(m_offset); }
  std::string str_sub(const std::size_t& indent) const override;

  // Moves the offset so that the position reads the point; the reference stays.
  void set(const Point& point) override;
  // Replaces the offset without marking the position altered.
  void set(const Tavlin::Vector& offset) { m_offset = offset; }
  // Hangs it on another reference, as if made so: what is hung time and
  // again (a name's parts as the player walks by) keeps one position.
  void hang_on(Position_handle reference, const Tavlin::Vector& offset, double factor);
  const Tavlin::Vector& offset() const { return m_offset; }
  Point value() const override;
  bool is_interface() const override { return m_reference->is_interface(); }

  // The absolute position at the end of the chain of references; null when
  // the chain meets another kind of position.
  std::shared_ptr<Absolute_position> absolute_reference() const;

private:
  Position_handle m_reference;
  Tavlin::Vector m_offset;
  double m_factor;
};

// difference + reference × factor: moving it moves the difference.
class Double_relative_position : public Position
{
public:
  Double_relative_position(const std::string& entity, const std::string& component,
                           Position_handle reference, Position_handle difference, double factor);

  std::string str_name() const override { return "Double_relative_position"; }
  std::string str_sub(const std::size_t& indent) const override;

  void set(const Point& point) override;
  // Sets the difference to the vector's coordinates.
  void set(const Tavlin::Vector& vector) { m_difference->set(Point(vector.x(), vector.y())); }
  Point value() const override;
  // The reference's, whatever the difference is.
  bool is_interface() const override { return m_reference->is_interface(); }

  std::shared_ptr<Absolute_position> absolute_reference() const;

private:
  Position_handle m_reference;
  Position_handle m_difference;
  double m_factor;
};

// Computed by a function of a text on every reading, unless a point was
// pinned on it with set(); pinning the invalid point releases it.
class Functional_position : public Position
{
public:
  using Function = std::function<Point(const std::string&)>;

  Functional_position(const std::string& entity, const std::string& component, Function function,
                      const std::string& argument, bool is_interface);

  std::string str_name() const override { return "Functional_position"; }
  std::string str_value() const override { return "arg(" + m_argument + ")"; }

  // Pinning is a passing state, not something a save game records.
  void set(const Point& point) override { m_cached_point = point; }
  void set(Function function) { m_function = std::move(function); }
  Point value() const override;
  bool is_interface() const override { return m_is_interface; }

  const Function& function() const { return m_function; }

private:
  Function m_function;
  std::string m_argument;
  bool m_is_interface;
  Point m_cached_point = Point::invalid();
};

} // namespace Tavlin::Component
