#pragma once

#include <Tavlin/Files/Per_user_folder.hpp>
#include <Tavlin/Store_access.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/gamepad.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Tavlin::Files
{

// The player's settings, one file of the per-user folder: read at the
// start, written whenever they change and at the game's end.
class Settings_file : public Store_access
{
public:
  Settings_file(Content& content, Per_user_folder& folder);

  // The bounds of what the file may give, each in the Limits table of the
  // author's reference: the window's side, the largest that the platform
  // creates, and a controller's labels, one of their families.
  static constexpr std::int64_t max_window_side = 16384;
  static constexpr std::int64_t max_gamepad_labels = gamepad_label_families - 1;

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
  // The file that the start found and could not read, until the player is told.
  bool m_unread = false;

  void read_gamepads(const Third_party::Yaml::Node& gamepads);
  // Opens and parses the file: true when it reads as settings; false when it
  // is missing (fault empty) or does not (fault says why).
  static bool parse(Third_party::Yaml& file, std::string& fault);
  // Moves what lies at the file's name aside unless it reads as settings;
  // false, with the reason, when it stays in the way.
  bool set_aside_unread(File_failure& failure);
};

} // namespace Tavlin::Files
