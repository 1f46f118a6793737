#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Tavlin::Component
{

// The key of a component: entity and component names with their hash,
// computed once so that the store never hashes the names again.
class Id
{
public:
  Id(const std::string& entity, const std::string& component);

  const std::string& entity() const { return m_entity; }
  const std::string& component() const { return m_component; }
  std::uint64_t hash() const { return m_hash; }

  bool operator==(const Id& other) const
  {
    return m_hash == other.m_hash && m_entity == other.m_entity
           && m_component == other.m_component;
  }

private:
  std::string m_entity;
  std::string m_component;
  std::uint64_t m_hash;
};

struct Id_hash
{
  std::size_t operator()(const Id& id) const { return id.hash(); }
};

class Base
{
public:
  Base(const std::string& entity, const std::string& component);
  virtual ~Base() = default;

  virtual std::string str_name() const;
  virtual std::string str_value() const;
  virtual std::string str_sub(const std::size_t& indent) const;

  const Id& id() const { return m_id; }
  const std::string& entity() const { return m_id.entity(); }
  const std::string& component() const { return m_id.component(); }

  // Entities whose name begins with a capital belong to the engine and
  // survive room changes.
  bool is_system() const;
  std::string character_entity() const;
  std::string target_entity() const;

  void mark_as_altered() { m_altered = true; }
  void mark_as_unaltered() { m_altered = false; }
  bool was_altered() const { return m_altered; }

  std::string str() const;

private:
  Id m_id;
  bool m_altered = false;
};

// The indented debug text of a component that another one refers to.
std::string component_str(const std::shared_ptr<Base>& component, const std::size_t& indent,
                          const std::string& prefix);

} // namespace Tavlin::Component
