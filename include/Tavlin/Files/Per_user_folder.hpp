#pragma once

#include <Tavlin/Assets/Packaged_asset.hpp>
#include <Tavlin/Store_access.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tavlin::Files
{

// The player's folder of the game's files: which one it is, this copy's
// hold on it, and what the player is told of the files there.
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
  // Why this copy writes nothing in the per-user folder: it is no folder,
  // or another copy of the game holds it or held it since this one
  // started; empty while this one may write.
  File_failure why_nothing_is_written();
  // The text of Save:suffix, which names this game's own settings and saves.
  std::string suffix() const;
  // The per-user folder as a player names it: its path without the final
  // separator.
  static std::string folder_name();

  // One line on the standard error stream naming a per-user file and what is
  // wrong with it.
  static void report_damage(const std::string& name, const std::string& fault);
  // A message about a per-user file, followed by the file's name.
  static std::string naming(const std::string& message, const std::string& name);
  // What the player reads when a write failed: what was not saved, the file
  // (a name in the per-user folder) and, when it is one the player can mend
  // or should know, the reason, chosen by the failure's cause.
  std::string write_failure_message(const std::string& what, const std::string& name,
                                    const File_failure& failure) const;
  // The reason of a failed write in the player's words; empty for one the
  // player can neither mend nor needs to know.
  std::string reason_text(const File_failure& failure) const;
  // Shows the player a failed write (Saves:failure, which lists every
  // failure of a frame: at Quit the save's and the settings', a reason they
  // share said once, last) and emits <entity>:write_failed.
  void tell_write_failure(const std::string& entity, const std::string& what, const std::string& name,
                          const File_failure& failure);
  // A notice for the player about the per-user files, shown in the room.
  void tell_player(const std::string& text);
  // Tells the player why this copy writes nothing, then the notices of the
  // files that the start could not read or set aside. Once the game's
  // texts are read.
  void tell_start_notices(const std::vector<std::string>& notices);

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
  // What the player reads of why this copy writes nothing, at the start and
  // for each write refused.
  std::string nothing_written_notice() const;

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
};

} // namespace Tavlin::Files
