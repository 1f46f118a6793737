#pragma once

#include "support/scene_packages.hpp"

#include <Packer.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/File_IO.hpp>
#include <Tavlin/Third_party/SDL_mixer_ext.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tavlin::Test
{

// A fresh store with what the configuration reader leaves for the game data
// (the configured language), and a file reader over it.
struct Reader
{
  explicit Reader(const std::string& configured_locale = "")
  {
    content.set<Component::Simple<std::string>>(GAME_CURRENT_LOCALE, "Game", "current_locale",
                                                configured_locale);
  }
  Content content;
  System::File_IO file_io{content};
};

// The declared languages of a locale file and its lines, one text per
// declared language in the same order.
inline std::string locale_file(const std::vector<std::string>& ids,
                               const std::vector<std::vector<std::string>>& lines)
{
  std::string text = "locales:\n";
  for (const auto& id : ids)
    text += "  - {id: " + id + ", description: \"Language " + id + "\"}\n";
  text += "lines:\n";
  for (const auto& line : lines)
  {
    text += "  -";
    for (std::size_t i = 0; i < ids.size(); ++i)
      text += std::string(i == 0 ? " " : "    ") + ids[i] + ": \"" + line[i] + "\"\n";
  }
  return text;
}

// A game's data packed in memory, with a window open for its pictures and
// the sound output open for its sounds. Members are collected first; open()
// packs and indexes them.
class Game_data : public Third_party::Test::Video
{
protected:
  void add_text(const std::string& name, const std::string& text) { m_texts[name] = text; }
  // An opaque flat picture.
  void add_picture(const std::string& name, int width = 8, int height = 8)
  {
    m_pictures[name] = {width, height};
  }
  void remove_member(const std::string& name)
  {
    m_texts.erase(name);
    m_pictures.erase(name);
  }

  void open()
  {
    Pack::Package_set packages;
    for (const auto& [name, text] : m_texts)
      packages.add_file(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    for (const auto& [name, size] : m_pictures)
      Tavlin::Test::add_picture(packages, name, size.first, size.second, [](int, int) { return true; });
    packages.add_file("fonts/DejaVuSans.ttf",
                      file_bytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    packages.add_file("sounds/effects/beep.ogg",
                      file_bytes(std::string(TAVLIN_TEST_SOUNDS) + "/short.ogg"));
    Packaged_asset_manager::adopt("game-data/", packages.finish());
  }

  Third_party::SDL_mixer_ext mixer;

private:
  std::map<std::string, std::string> m_texts;
  std::map<std::string, std::pair<int, int>> m_pictures;
};

} // namespace Tavlin::Test
