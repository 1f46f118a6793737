#pragma once

#include <Tavlin/Files/Folder_clean_up.hpp>
#include <Tavlin/Files/Per_user_folder.hpp>
#include <Tavlin/Store_access.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/gamepad.hpp>
#include <Tavlin/Utils/number_range.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Tavlin::Files
{

// The player's settings, one file of the per-user folder: read at the
// start, written whenever they change and at the game's end.
class Settings_file : public Store_access
{
public:
  Settings_file(Content& content, Per_user_folder& folder, Folder_clean_up& clean_up);

  // The bounds of what the file may give, each in the Limits table of the
  // author's reference: the window's side, the largest that the platform
  // creates, and a controller's labels, one of their families.
  static constexpr std::int64_t max_window_side = max_side;
  static constexpr std::int64_t max_gamepad_labels = gamepad_label_families - 1;

  // One setting of the file, as the reader and the writer both take it: its
  // key, the type of its value, where the store keeps it (entity and
  // component), the value of a new player, and the whole numbers the file
  // may give. A value that the engine never writes counts as absent, but
  // for a volume, which is brought to the nearest end of its range.
  struct Setting
  {
    enum class Type : std::uint8_t
    {
      // The id of the language in use; none until the game's are read.
      locale,
      truth,
      // An input mode, by its number.
      input_mode,
      // One of the text speeds; a fraction is dropped.
      text_speed,
      // One of the interface sizes.
      interface_size,
      // A step of a volume; the test input mode mutes it.
      volume,
      // The window's width and height: both, each within the range, or the
      // default for both, which lets the window creation choose.
      window,
      // The controllers met, each with its labels (within the range) and
      // the side of its confirming button.
      gamepads
    };
    std::string_view key;
    Type type;
    std::string_view entity;
    std::string_view component;
    std::int64_t fallback = 0;
    std::int64_t least = 0;
    std::int64_t most = 0;
  };
  // Every setting of the file, in the order the file lists them.
  static const std::array<Setting, 10> table;

  // The settings of the file, or their defaults. A file there that does not
  // read as settings is kept as it is and told; the first write of the
  // settings sets it aside.
  void read();
  // False when the file could not be written; the previous one then stays,
  // and the player is told (Settings:write_failed, Saves:failure).
  bool write();
  // The file's name in the per-user folder.
  std::string file_name() const;
  // The language that the file keeps: the one in use, but while it is the
  // command line's, the setting that the command line overrode.
  std::string locale_setting() const;
  // What the player reads of a file that the start could not read, once,
  // until it is told.
  std::optional<std::string> take_unread_notice();

private:
  Per_user_folder& m_folder;
  Folder_clean_up& m_clean_up;
  // The file that the start found and could not read, until the player is told.
  bool m_unread = false;

  // Stores the setting that the node gives, or its default when there is
  // no node or the node gives none.
  void read_setting(const Setting& setting, const Third_party::Yaml::Node* node);
  void read_gamepads(const Setting& setting, const Third_party::Yaml::Node& gamepads);
  void write_setting(const Setting& setting, Third_party::Yaml& file) const;
  // Opens and parses the file: true when it reads as settings; false when it
  // is missing (fault empty) or does not (fault says why).
  static bool parse(Third_party::Yaml& file, std::string& fault);
  // Moves what lies at the file's name aside unless it reads as settings;
  // false, with the reason, when it stays in the way.
  bool set_aside_unread(File_failure& failure);
};

} // namespace Tavlin::Files
