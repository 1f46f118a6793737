#include "Interface__kept.hpp"

#include <Tavlin/Utils/locales.hpp>

namespace Tavlin::System
{

bool Kept::followed(const Component::Position* position) const
{
  return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
    const Copy* copy = std::get_if<Copy>(&entry);
    return copy && copy->place->get().get() == position && stored(copy->image);
  });
}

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

void Kept::let_go_of_ended()
{
  for (Entry& entry : m_entries)
    if (const Fade* fade = std::get_if<Fade>(&entry); fade && fade->fade->image() && !stored(fade->fade))
      fade->fade->let_go();
    // A copy that has faded out no longer follows the part it copied.
    else if (const Copy* copy = std::get_if<Copy>(&entry); copy && copy->image->core() && !stored(copy->image))
    {
      copy->image->let_go_of_picture();
      copy->place->set(nullptr);
    }
}

const std::string& Kept::capital(const std::string& text)
{
  static const std::string none;
  const auto language = m_content.get<Component::Simple<std::string>>(GAME_CURRENT_LOCALE);
  const std::string& now = language ? language->value() : none;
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
