// The game check's reading of what a game only opens when it needs it: the
// fonts, sounds and music tracks of the packages, each opened or decoded as
// the game opens or decodes it.
#include <Tavlin/Check/Game_check.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Sound.hpp>
#include <Tavlin/Files/Game_data.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Third_party/SDL_mixer_ext.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Tavlin
{

namespace
{

// Any size opens a font: the check draws nothing.
constexpr int font_check_size = 24;

// The big-endian 32-bit word at `at`; bytes from `end` on count as zeros.
std::uint32_t word(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t end)
{
  std::uint32_t value = 0;
  for (std::size_t i = at; i < at + 4; ++i)
    value = value << 8 | (i < end ? bytes[i] : 0u);
  return value;
}

// The sum of a table's words, the last one padded with zeros; the head
// table's checksum adjustment (its third word) counts as zero.
std::uint32_t table_sum(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t length,
                        bool head)
{
  std::uint32_t sum = 0;
  for (std::size_t at = offset; at < offset + length; at += 4)
    if (!head || at != offset + 8)
      sum += word(bytes, at, offset + length);
  return sum;
}

// What is damaged in a TrueType or OpenType font, by the checksums that its
// table directory keeps for every table; empty when nothing is. The text
// library reads a table only when it needs it and verifies none, so that a
// damaged glyph shows only when it is drawn.
std::string font_damage(std::span<const std::uint8_t> bytes)
{
  constexpr std::size_t directory = 12;
  constexpr std::size_t record = 16;
  // A font collection, or no font at all: opening it tells.
  const auto whole = [&](std::size_t at) { return word(bytes, at, bytes.size()); };
  const std::uint32_t version = whole(0);
  if (bytes.size() < directory || (version != 0x00010000 && version != 0x74727565 && version != 0x4F54544F))
    return {};
  const std::size_t tables = std::size_t(bytes[4]) << 8 | bytes[5];
  if (directory + tables * record > bytes.size())
    return "its table directory runs past the end";
  for (std::size_t i = 0; i < tables; ++i)
  {
    const std::size_t at = directory + i * record;
    const std::string tag(bytes.begin() + at, bytes.begin() + at + 4);
    const std::size_t offset = whole(at + 8);
    const std::size_t length = whole(at + 12);
    if (offset > bytes.size() || length > bytes.size() - offset)
      return "its table \"" + escaped(tag) + "\" runs past the end";
    if (table_sum(bytes, offset, length, tag == "head") != whole(at + 4))
      return "its table \"" + escaped(tag) + "\" fails its checksum";
  }
  return {};
}

// What is damaged in the font member, looked at where it was unpacked, or
// read whole when it is stored plain.
std::string member_font_damage(Packaged_asset_manager& packages, const std::string& name)
{
  Packaged_asset asset = packages.open(name);
  if (asset.buffer() != nullptr)
    return font_damage({asset.buffer(), asset.size()});
  std::vector<std::uint8_t> bytes(asset.size());
  asset.binary_read(bytes);
  return font_damage(bytes);
}

void check_font(const std::string& name)
{
  Third_party::SDL::load_font(name, font_check_size);
  // Read as the game reads it: from the packages served.
  Packaged_asset_manager& packages = Packaged_asset_manager::served();
  const Packaged_asset_manager::Member_place place(packages, name);
  const std::string damage = member_font_damage(packages, name);
  check(damage.empty(), "Damaged font " + name + ": " + damage);
}

void check_sound(const std::string& name)
{
  Third_party::SDL_mixer_ext::check_sound(name);
}

void check_music(const std::string& name)
{
  Third_party::SDL_mixer_ext::check_music(name);
}

} // namespace

void Game_check::decode_sounds_read()
{
  for (const auto& stored : m_content->snapshot("sound"))
    if (auto sound = Component::cast<Component::Sound>(stored);
        sound && m_sounds_decoded.insert(sound->file_name()).second)
      m_readers->rules().guarded([&] { sound->check_member(); });
}

void Game_check::check_media_members()
{
  // The folders and extensions under which the game's data names its fonts,
  // sounds and music tracks; in a stable order.
  struct Kind
  {
    const char* folder;
    const char* extension;
    void (*read)(const std::string& name);
  };
  static constexpr Kind kinds[] = {{"fonts/", ".ttf", check_font},
                                   {"sounds/effects/", ".ogg", check_sound},
                                   {"sounds/musics/", ".ogg", check_music}};
  std::vector<std::pair<std::string, const Kind*>> members;
  for (const auto& [name, info] : m_packages.asset_map())
    for (const Kind& kind : kinds)
      if (startswith(name, kind.folder) && endswith(name, kind.extension)
          && !(kind.read == check_sound && m_sounds_decoded.contains(name)))
        members.emplace_back(name, &kind);
  std::sort(members.begin(), members.end());
  for (const auto& member : members)
    m_readers->rules().guarded([&] { member.second->read(member.first); });
}

} // namespace Tavlin
