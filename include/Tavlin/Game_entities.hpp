#pragma once

#include <functional>
#include <set>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

namespace Tavlin
{

class Packaged_asset_manager;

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
  static Game_entities of_packages(const Packaged_asset_manager& packages);
  // The same lists, read as ids are asked for: a document is parsed first
  // where its text names the id, and every other one only when none of
  // those lists it. A start that checks the ids of a save then parses the
  // rooms that name them, not every room of the game.
  static Game_entities of_packages_as_asked(Packaged_asset_manager& packages);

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
  static bool has_document(const Packaged_asset_manager& packages, const std::string& id);
  // The states that the document of a held entity declares; none when it
  // declares none, or is written in a room.
  static std::vector<std::string> declared_states(const Packaged_asset_manager& packages, const std::string& id);
  // The ids that the lists hold, sorted (of lists read as asked, those
  // read so far).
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
  // The packages of the lists; none while no list is known.
  const Packaged_asset_manager* m_packages = nullptr;
  // Parses the documents not read yet that the test picks; false when one
  // of them cannot be read whole.
  bool read_unread(const std::function<bool(const std::string& text)>& picked) const;

  // Filled as ids are asked for when the lists are read as asked.
  mutable std::set<std::string> m_listed;
  mutable bool m_complete = false;
  // The documents not read yet, by member, with their texts.
  mutable std::vector<std::pair<std::string, std::string>> m_unread;
};

} // namespace Tavlin
