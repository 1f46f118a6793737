// The game check's reading of the characters shown: a font draws a
// character it has no glyph for as an empty box, and the engine draws each
// text with the fonts of the place that shows it, without falling back on
// another font. A character of a line, in any of its languages, that none of
// the fonts drawing that line has is a mistake.
#include <Tavlin/Check/Game_check.hpp>

#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Files/Game_data.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string_view>

namespace Tavlin
{

namespace
{
using Node = Third_party::Yaml::Node;

// A font of the init file, by its key, and where the store keeps it.
struct Game_font
{
  const char* key;
  const char* entity;
  const char* component;
};
constexpr Game_font dialog_font{"dialog_font", "Dialog", "font"};
constexpr Game_font interface_font{"interface_font", "Interface", "font"};
constexpr Game_font light_font{"interface_light_font", "Interface", "light_font"};

// The fonts that draw a line, by the key that gives it: speech and dialogs
// in the dialog font; a text entity placed in a room in it too, and shown
// by the message menu in the light one; a notification in the interface
// font; names, labels and the interface's texts in the interface's two
// fonts (labels and titles bold, menu rows light).
std::vector<Game_font> fonts_of(const std::string& key)
{
  if (key == "talk: " || key == "line: ")
    return {dialog_font};
  if (key == "text: ")
    return {dialog_font, light_font};
  if (key == "notify: ")
    return {interface_font};
  return {interface_font, light_font};
}

// "U+1F600".
std::string code_name(std::uint32_t code)
{
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
  return name;
}

// The character as UTF-8.
std::string utf8_of(std::uint32_t code)
{
  if (code < 0x80)
    return std::string(1, static_cast<char>(code));
  const int length = code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
  constexpr unsigned lead[] = {0, 0, 0xC0, 0xE0, 0xF0};
  std::string bytes(1, static_cast<char>(lead[length] | code >> (6 * (length - 1))));
  for (int i = length - 2; i >= 0; --i)
    bytes += static_cast<char>(0x80 | ((code >> (6 * i)) & 0x3F));
  return bytes;
}

// A text of a line in one language, and where the data write it.
struct Written
{
  std::string locale;
  std::string text;
  Game_place place;
};
} // namespace

void Game_check::check_glyphs()
{
  // Each line's translations, by its text in the first language.
  std::map<std::string, std::vector<Written>> translated;
  if (m_locales.size() > 1)
    read([&](Files::Game_data& io) {
      const Third_party::Yaml::Key_record::Pause pause(m_keys);
      const auto file = io.rules().open_document("data/locale.yaml");
      const Node& lines = (*file)["lines"];
      for (std::size_t i = 0; i < lines.size(); ++i)
      {
        const Node& line = lines[i];
        if (!line.is_mapping() || !line.has(m_locales.front()))
          continue;
        for (std::size_t k = 1; k < m_locales.size(); ++k)
          if (line.has(m_locales[k]) && line[m_locales[k]].is_scalar())
            translated[line[m_locales.front()].string()].push_back(
              {m_locales[k], line[m_locales[k]].string(), line[m_locales[k]].fatal_place()});
      }
    });
  // By the font's key, which a view holds without a copy.
  std::map<std::pair<std::string_view, std::uint32_t>, bool> drawn;
  const auto drawn_by = [&](const Game_font& font, std::uint32_t code) {
    const auto [known, added] = drawn.try_emplace({font.key, code}, false);
    if (added)
      if (const auto stored = m_content->request<Component::Font>(font.entity, font.component))
        known->second = Third_party::SDL::draws(stored->core(), code);
    return known->second;
  };
  // Each character once in each text: the characters told of a text,
  // looked up once for the text, not once for each of its characters.
  std::map<std::string, std::set<std::uint32_t>> told;
  const std::string first = m_locales.empty() ? std::string() : m_locales.front();
  for (const Seen_value& seen : m_values)
  {
    // A room's name shows in the save slots.
    if ((seen.kind != "line" && seen.kind != "room name") || seen.value.empty())
      continue;
    const std::vector<Game_font> fonts = fonts_of(seen.key);
    std::vector<std::string> keys;
    for (const Game_font& font : fonts)
      if (m_content->request<Component::Font>(font.entity, font.component))
        keys.emplace_back(font.key);
    if (keys.empty())
      continue;
    std::vector<Written> texts{{first, seen.value, seen.place}};
    if (const auto found = translated.find(seen.value); found != translated.end())
      texts.insert(texts.end(), found->second.begin(), found->second.end());
    for (const Written& written : texts)
    {
      std::set<std::uint32_t>& told_of_text = told[written.text];
      for (const std::uint32_t code : code_points(written.text))
      {
        // Line breaks and other controls are no characters drawn.
        if (code < 0x20 || code == 0x7F || !told_of_text.insert(code).second)
          continue;
        if (std::any_of(fonts.begin(), fonts.end(), [&](const Game_font& font) { return drawn_by(font, code); }))
          continue;
        note((written.locale.empty() ? std::string() : "In " + written.locale + " ") + "the character "
               + escaped(utf8_of(code)) + " (" + code_name(code) + ") of \"" + escaped(written.text) + "\" is in none of the fonts that draw it ("
               + joined(keys, ", ") + "), which show it as an empty box; give the game a font that has it, or "
                 "write the text without it",
             written.place);
      }
    }
  }
}

} // namespace Tavlin
