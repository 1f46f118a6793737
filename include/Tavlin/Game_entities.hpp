#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Tavlin
{

// What makes an entity of a game exist: a room's section lists and the
// global lists of data/init.yaml hold it, and nothing else does. A document
// of data/<section>/ that no list holds is never read in play, but for a
// phone number's action, which adding the number reads. The engine and the
// game check tell by the same lists that a step names an entity that never
// exists.
class Game_entities
{
public:
  // Lists that are not known: every id may exist.
  Game_entities() = default;
  // The lists of the game that the packages hold now, read without the
  // engine's readers. When a room or the init file cannot be read, no id is
  // known not to exist.
  static Game_entities of_packages();

  // Whether the lists hold the id, as an element's name or an inline
  // entity's id; true of every id when they could not all be read.
  bool exists(const std::string& id) const;
  // The section of the document data/<section>/<id>.yaml of an entity that
  // no list holds, in the engine's order of sections; empty when the lists
  // hold it or no such document is there.
  std::string unlisted_section(const std::string& id) const;
  // Whether the entity has a document of its own, data/<section>/<id>.yaml
  // (an item of the bag, an action that a step triggers), which the
  // packages' member list tells without reading anything.
  static bool has_document(const std::string& id);
  // The states that the document of a held entity declares; none when it
  // declares none, or is written in a room.
  static std::vector<std::string> declared_states(const std::string& id);
  // The ids that the lists hold, sorted.
  const std::set<std::string>& listed() const { return m_listed; }

  // Whether the values of the kind of the script language may be ids of
  // the game's entities, which a list must hold.
  static bool names_entities(std::string_view kind);
  // The mistake of naming an entity whose document data/<section>/<id>.yaml
  // no list holds, which the check and play say alike: "hook_pole is in no
  // room and not among init.yaml's objects, so it never exists; list it in
  // init.yaml's objects or in a room".
  static std::string never_exists(const std::string& id, const std::string& section);

private:
  std::set<std::string> m_listed;
  bool m_complete = false;
};

} // namespace Tavlin
