#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Tavlin::Component
{

// The hash of a key's two names, the same whether they are held or viewed.
std::uint64_t id_hash(std::string_view entity, std::string_view component);

// A key whose names are only viewed: the store looks components up with it,
// so that a look-up copies no name, however long.
class Id_view
{
public:
  Id_view(std::string_view entity, std::string_view component)
    : m_entity(entity)
    , m_component(component)
    , m_hash(id_hash(entity, component))
  {
  }

  std::string_view entity() const { return m_entity; }
  std::string_view component() const { return m_component; }
  std::uint64_t hash() const { return m_hash; }

private:
  std::string_view m_entity;
  std::string_view m_component;
  std::uint64_t m_hash;
};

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
  bool operator==(const Id_view& other) const
  {
    return m_hash == other.hash() && m_entity == other.entity()
           && m_component == other.component();
  }

private:
  std::string m_entity;
  std::string m_component;
  std::uint64_t m_hash;
};

// Hash and equality of the store's maps, which take an Id_view as a key too.
struct Id_hash
{
  using is_transparent = void;
  std::size_t operator()(const Id& id) const { return id.hash(); }
  std::size_t operator()(const Id_view& id) const { return id.hash(); }
};

struct Id_equal
{
  using is_transparent = void;
  bool operator()(const Id& a, const Id& b) const { return a == b; }
  bool operator()(const Id& a, const Id_view& b) const { return a == b; }
  bool operator()(const Id_view& a, const Id& b) const { return b == a; }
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
