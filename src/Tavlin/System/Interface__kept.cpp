/*
 * Keeps label pictures, fades, copies, wriggles and hangs for reuse, and tells when an entry is
 * free to be used again. Each node sits in m_entries, ordered by use with the latest last, and in
 * m_named, by kind and name; fades and copies on show are also listed in m_showing. These hold
 * iterators into m_entries, so a node must leave them before it is erased. A separate cache holds
 * capitalized texts for one language.
 */
#include "Interface__kept.hpp"

#include <Tavlin/Utils/locales.hpp>

namespace Tavlin::System
{

bool Kept::followed(const Component::Position* position) const
{
  // A copy fading now is stored, so it is watched.
  return std::any_of(m_showing.begin(), m_showing.end(), [&](const Nodes::iterator node) {
    const Copy* copy = std::get_if<Copy>(&node->entry);
    return copy && copy->place->get().get() == position && stored(copy->image);
  });
}

// A position needs a second test: even when no longer stored itself, a copy still fading may
// follow it, and reuse would move that copy.
bool Kept::free(const Entry& entry) const
{
  struct Visit
  {
    const Kept& kept;
    bool operator()(const Label_pictures& label) const
    {
      return !kept.stored(label.group) && !kept.stored(label.back) && !kept.stored(label.text_image);
    }
    bool operator()(const Fade& fade) const { return !kept.stored(fade.fade); }
    bool operator()(const Copy& copy) const { return !kept.stored(copy.image); }
    bool operator()(const Wriggle& wriggle) const
    {
      return !kept.stored(wriggle.position) && !kept.followed(wriggle.position.get());
    }
    bool operator()(const Hang& hang) const
    {
      return !kept.stored(hang.position) && !kept.followed(hang.position.get());
    }
  };
  return std::visit(Visit{*this}, entry);
}

Kept::Named::iterator Kept::same_name(Nodes::iterator node)
{
  return m_named[node->entry.index()].find(std::string_view(name_of(node->entry)));
}

// Moves the node to the end of both orders, the whole list and its name's own. Splicing leaves
// iterators valid, so the other lists need no change.
void Kept::used(Nodes::iterator node)
{
  m_entries.splice(m_entries.end(), m_entries, node);
  auto& named = same_name(node)->second;
  const auto at = std::find(named.begin(), named.end(), node);
  std::rotate(at, std::next(at), named.end());
}

// The flag keeps a node from being listed twice when it is shown again before its fade ends.
void Kept::showing(Nodes::iterator node)
{
  const bool pictured = std::holds_alternative<Fade>(node->entry) || std::holds_alternative<Copy>(node->entry);
  if (pictured && !node->showing)
  {
    node->showing = true;
    m_showing.push_back(node);
  }
}

void Kept::forget(Nodes::iterator node)
{
  if (node->showing)
    std::erase(m_showing, node);
  // The name is looked up through the node's entry, so this comes before the node is erased. A
  // name's last node takes the name with it.
  const auto named = same_name(node);
  if (named->second.size() == 1)
    m_named[node->entry.index()].erase(named);
  else
    std::erase(named->second, node);
  m_entries.erase(node);
}

// Ended nodes leave m_showing but stay in m_entries for reuse, without their pictures.
void Kept::let_go_of_ended()
{
  std::erase_if(m_showing, [&](const Nodes::iterator node) {
    if (const Fade* fade = std::get_if<Fade>(&node->entry))
    {
      if (stored(fade->fade))
        return false;
      if (fade->fade->image())
        fade->fade->let_go();
    }
    // A copy that has faded out no longer follows the part it copied.
    else if (const Copy* copy = std::get_if<Copy>(&node->entry))
    {
      if (stored(copy->image))
        return false;
      if (copy->image->core())
      {
        copy->image->let_go_of_picture();
        copy->place->set(nullptr);
      }
    }
    node->showing = false;
    return true;
  });
}

const std::string& Kept::capital(const std::string& text)
{
  static const std::string none;
  const auto language = m_content.get<Component::Simple<std::string>>(GAME_CURRENT_LOCALE);
  const std::string& now = language ? language->value() : none;
  // A full cache is emptied whole, even if it holds this text, so a returned reference lasts only
  // until a later call clears it.
  if (now != m_language || m_capitals.size() >= most)
  {
    m_capitals.clear();
    m_language = now;
  }
  auto found = m_capitals.find(text);
  if (found == m_capitals.end())
    found = m_capitals.emplace(text, capitalized(text, m_language)).first;
  return found->second;
}

} // namespace Tavlin::System
