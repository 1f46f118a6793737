#pragma once

#include <Tavlin/Assets/Packaged_asset.hpp>
#include <Tavlin/Store_access.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tavlin::Files
{

// The player's folder of the game's files: which one it is and this copy's
// hold on it, the temporaries and the set-aside of what lies in the way, the
// player's notices about its files, the help page written there, and the
// writes of the game's end with whether the last one of a file failed.
class Per_user_folder : public Store_access
{
public:
  explicit Per_user_folder(Content& content);
  ~Per_user_folder();
  Per_user_folder(const Per_user_folder&) = delete;
  Per_user_folder& operator=(const Per_user_folder&) = delete;

  // Points the per-user folder at the game's own, named by its id, so that
  // two games never share a file. Before any per-user file is read.
  static void choose(const std::string& game_id);
  // Takes the per-user folder for this run. A copy of the game started
  // while another plays on the same folder reads its files but writes none
  // (no save, no settings, no clean-up), so that neither copy replaces or
  // removes a file the other is writing; the player is told so, and once
  // the other has ended, that it ran. The other copy's hold ends with its
  // process, however it ends. A game folder that is no folder (a
  // file, a pipe, a link to nothing) is told as what it is, and the game
  // plays on writing nothing, as such a copy does.
  void claim();
  // Frees the temporary names of the files the game writes there (`written`
  // and the help page): what a write cut short (a crash, a kill) left there
  // goes, and so does a link (the link itself), a pipe or an empty folder;
  // a folder that holds anything is set aside, and told. Nothing else is
  // touched; nothing at all while this copy writes nothing there.
  void remove_stale_temporary_files(std::vector<std::string> written);
  // Why this copy writes nothing in the per-user folder: it is no folder,
  // or another copy of the game holds it or held it since this one
  // started; empty while this one may write.
  File_failure why_nothing_is_written();
  // Moves what lies at a per-user name, if anything, to a free name beside
  // it, so that nothing written there destroys it, and tells the player
  // where it went; false, with the reason, when it cannot be moved.
  bool set_aside(const std::string& name, File_failure& failure);
  // The text of Save:suffix, which names this game's own settings and saves.
  std::string suffix() const;
  // One line on the standard error stream naming a per-user file and what is
  // wrong with it.
  static void report_damage(const std::string& name, const std::string& fault);
  // A message about a per-user file, followed by the file's name.
  static std::string naming(const std::string& message, const std::string& name);
  // The game's interface text of that id in the current language, or the
  // engine's own words when the game has none.
  std::string engine_text(const char* id, const char* fallback) const;
  // What the player reads when a write failed: what was not saved, the file
  // (a name in the per-user folder) and, when it is one the player can mend
  // or should know, the reason, chosen by the failure's cause.
  std::string write_failure_message(const std::string& what, const std::string& name,
                                    const File_failure& failure) const;
  // Shows the player a failed write (Saves:failure, which lists every
  // failure of a frame: at Quit the save's and the settings', a reason they
  // share said once, last) and emits <entity>:write_failed.
  void tell_write_failure(const std::string& entity, const std::string& what, const std::string& name,
                          const File_failure& failure);
  // A notice for the player about the per-user files, shown in the room.
  void tell_player(const std::string& text);
  // Tells the player why this copy writes nothing, the notices of the
  // files that the start could not read, and what the start's clean-up set
  // aside. Once the game's texts are read.
  void tell_start_notices(const std::vector<std::string>& unread);

  // The help page the game ships, a member of its packages, written to the
  // per-user folder as help.html and opened from there (Link:open, the
  // file's path); when it cannot be written, Link:failure says why. What
  // lies at that name and is not the page the game wrote is set aside
  // first. A copy that does not hold the folder opens the page the other
  // copy wrote when it is this one.
  void write_help_page(const std::string& member);
  static constexpr const char* help_page_name = "help.html";

  // The writes of the game's end, each a file of the per-user folder: the
  // settings, and the save into a slot.
  struct End_writes
  {
    std::function<bool()> settings;
    std::function<bool(const std::string& slot)> save;
  };
  // Quit: writes the settings and the save into the slot asked for, else
  // the save of an earlier Quit that failed; true when every write held,
  // and the game may end.
  bool write_at_quit(const End_writes& writes, const std::optional<std::string>& slot);
  // The player quits though Quit's writes failed: nothing is written again.
  void quit_anyway();
  // Any way out: writes what the end has not written yet (the settings
  // unless a Quit wrote them, the save asked for, else the save of a Quit
  // that failed), once. False when the last write of a file for the end
  // failed.
  bool write_for_exit(const End_writes& writes, const std::optional<std::string>& slot);

private:
  // The reason a player is told of a failed write, by its cause.
  enum class Reason : std::uint8_t
  {
    none,
    nothing_written,
    in_the_way,
    no_space,
    too_large,
    no_permission
  };
  static Reason reason_of(const File_failure& failure);
  std::string reason_text(Reason reason) const;
  // The per-user folder as a player names it: its path without the final
  // separator.
  static std::string folder_name();
  // What the player reads of why this copy writes nothing, at the start and
  // for each write refused.
  std::string nothing_written_notice() const;
  // The notice of a per-user file moved to the free name aside (a name in
  // the per-user folder).
  std::string set_aside_notice(const std::string& aside) const;
  // Sets aside what lies at the help page's name unless it is a page the
  // game wrote (a regular file); false, with the reason, when it stays.
  bool set_aside_unwritten_help_page(File_failure& failure);

  // What the start's clean-up set aside, in the per-user folder.
  std::vector<std::string> m_set_aside_at_start;
  // The hold on the per-user folder; null until claimed, and when the
  // folder is none.
  std::unique_ptr<Third_party::SDL_file::Folder_lock> m_folder_lock;
  // What keeps the per-user folder from taking files; empty while it can.
  std::string m_folder_fault;
  // Whether the copy that held the folder at the start has ended.
  bool m_other_copy_ended = false;
  // The failures told in Saves:failure while the menus have not shown it:
  // its text, and the reason of the last with where that reason's line
  // starts.
  struct Told
  {
    std::string text;
    Reason reason = Reason::none;
    std::size_t reason_at = 0;
  };
  Told m_told;

  // The game's end. Whether Quit's settings were written; the slot of a
  // Quit's save that failed, tried again at the next way out; whether the
  // files of the end are written (or the player quit without them), and
  // whether the last write of one failed.
  bool m_settings_written_at_quit = false;
  std::optional<std::string> m_failed_save;
  bool m_ended = false;
  bool m_end_failed = false;
};

} // namespace Tavlin::Files
