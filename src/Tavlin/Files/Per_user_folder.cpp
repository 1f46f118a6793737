// The per-user folder: its choice, this copy's hold on it, and what the
// player is told of its files.
#include <Tavlin/Files/Per_user_folder.hpp>

#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

namespace Tavlin::Files
{

using Text = Component::Simple<std::string>;

Per_user_folder::Per_user_folder(Content& content)
  : Store_access(content)
{
}

// Defined where Folder_lock is a complete type, which deleting the lock through its pointer needs.
Per_user_folder::~Per_user_folder() = default;

void Per_user_folder::choose(const std::string& game_id)
{
  Third_party::SDL_file::use_game_folder(game_id);
}

// Empty unless the store has one. It goes into the file names: with "_b" the slot "auto" is kept
// in save_b_auto.yaml, without it in save_auto.yaml.
std::string Per_user_folder::suffix() const
{
  return m_content.value<Text>("Save", "suffix", "");
}

// Goes to the error stream only. What the player should see goes through tell_player.
void Per_user_folder::report_damage(const std::string& name, const std::string& fault)
{
  std::fprintf(stderr, "Tavlin: %s%s: %s\n", Third_party::SDL_file::pref_path().c_str(),
               name.c_str(), fault.c_str());
}

std::string Per_user_folder::folder_name()
{
  std::string folder = Third_party::SDL_file::pref_path();
  // Drops the separator that ends the path, so "/games/tale/" is shown as "/games/tale". The path
  // must not be empty.
  folder.pop_back();
  return folder;
}

// Gives a text even when files can be written, so ask why_nothing_is_written first. That call also
// brings m_other_copy_ended up to date, which picks between the last two texts.
std::string Per_user_folder::nothing_written_notice() const
{
  if (!m_folder_fault.empty())
    return naming(optional_text("Folder_unusable",
                              "The folder for the saves and settings is not a folder: this copy saves nothing."),
                  folder_name());
  if (m_other_copy_ended)
    return optional_text("Ran_elsewhere",
                       "Another copy of the game saved since this one started: this copy saves nothing.");
  return optional_text("Already_running", "The game is already running: this copy saves nothing.");
}

std::string Per_user_folder::naming(const std::string& message, const std::string& name)
{
  return message + " (" + name + ")";
}

// Tests the folder before locking it: with a fault no lock is made, and m_folder_fault alone stops
// the writing. The lock is a member so that the hold lasts beyond this call.
void Per_user_folder::claim()
{
  using Lock = Third_party::SDL_file::Folder_lock;
  const std::string folder = Third_party::SDL_file::pref_path();
  m_folder_fault = Third_party::SDL_file::folder_fault(folder);
  if (!m_folder_fault.empty())
  {
    std::fprintf(stderr, "Tavlin: %s\n", why_nothing_is_written().text.c_str());
    return;
  }
  m_folder_lock = std::make_unique<Lock>(folder);
  if (m_folder_lock->state() == Lock::State::taken)
    std::fprintf(stderr, "Tavlin: %s\n", why_nothing_is_written().text.c_str());
  // A folder that cannot be locked (a file system without locks) is written
  // as before.
  else if (m_folder_lock->state() == Lock::State::unknown)
    std::fprintf(stderr,
                 "Tavlin: cannot lock %s (%s); another copy of the game started on it could replace its files\n",
                 folder.c_str(), m_folder_lock->failure().c_str());
}

// An empty result means that files may be written. The error number is 0 in the other results, as
// the cause alone tells the reason.
File_failure Per_user_folder::why_nothing_is_written()
{
  using Lock = Third_party::SDL_file::Folder_lock;
  if (!m_folder_fault.empty())
    return {File_failure::Cause::no_folder, 0,
            folder_name() + " " + m_folder_fault + ": this copy writes no save and no settings"};
  // Only a lock found taken forbids writing; a missing lock or an unknown state does not. The
  // state is the one claim found, so this copy stays silent for good. Once the probe below has got
  // the lock, m_other_copy_ended stays true and no further probe is made.
  if (!m_folder_lock || m_folder_lock->state() != Lock::State::taken)
    return {};
  // The other copy may have ended since: this one still writes nothing, as
  // the files there are the other's, newer than what this one read, but
  // the player is not told of a copy that is gone. The probe's hold ends
  // with it.
  m_other_copy_ended = m_other_copy_ended
                       || Lock(Third_party::SDL_file::pref_path()).state() == Lock::State::held;
  if (m_other_copy_ended)
    return {File_failure::Cause::held_elsewhere, 0,
            "another copy of the game wrote in " + Third_party::SDL_file::pref_path()
              + " after this one started: this one writes no save and no settings"};
  return {File_failure::Cause::held_elsewhere, 0,
          "another copy of the game is running on " + Third_party::SDL_file::pref_path()
            + ": this one writes no save and no settings"};
}

std::string Per_user_folder::write_failure_message(const std::string& what, const std::string& name,
                                                   const File_failure& failure) const
{
  const std::string headed = naming(what, name);
  const std::string reason = reason_text(failure);
  // Without a reason there is no second line, nor a line break left at the end.
  return reason.empty() ? headed : headed + "\n" + reason;
}

std::string Per_user_folder::reason_text(const File_failure& failure) const
{
  return reason_text(reason_of(failure));
}

// Brings causes and system errors down to what the player is told. Different errors can share a
// reason, as EACCES and EROFS do, and tell_write_failure compares reasons to avoid saying one
// twice.
Per_user_folder::Reason Per_user_folder::reason_of(const File_failure& failure)
{
  using Cause = File_failure::Cause;
  switch (failure.cause)
  {
  case Cause::held_elsewhere:
  case Cause::no_folder:
    return Reason::nothing_written;
  case Cause::in_the_way:
    return Reason::in_the_way;
  case Cause::system:
    // What a player can mend or should know.
    if (failure.error == ENOSPC || failure.error == EDQUOT)
      return Reason::no_space;
    if (failure.error == EFBIG)
      return Reason::too_large;
    if (failure.error == EACCES || failure.error == EROFS || failure.error == EPERM)
      return Reason::no_permission;
    return Reason::none;
  case Cause::other:
    return Reason::none;
  }
  return Reason::none;
}

std::string Per_user_folder::reason_text(Reason reason) const
{
  switch (reason)
  {
  case Reason::nothing_written: return nothing_written_notice();
  case Reason::in_the_way:
    return optional_text("Save_failed_in_the_way", "A file in its place cannot be moved aside.");
  case Reason::no_space: return optional_text("Save_failed_space", "No space left.");
  case Reason::too_large:
    return optional_text("Save_failed_size", "The file is over the size limit that the system sets.");
  case Reason::no_permission: return optional_text("Save_failed_permission", "No permission to write.");
  case Reason::none: return "";
  }
  return "";
}

void Per_user_folder::tell_write_failure(const std::string& entity, const std::string& what,
                                         const std::string& name, const File_failure& failure)
{
  // Every failure of a frame is shown: at Quit the save's and the settings'.
  // A reason they share (a second copy's, a full disk) is said once, last.
  const Reason reason = reason_of(failure);
  std::string told;
  // Two failures for lack of space give three lines: the first message, the second message, then
  // "No space left." once. The second call cuts the text back to m_told.reason_at, the end of the
  // first message, before adding its own. If the reasons differ, or the stored text is no longer
  // the one told here, nothing is cut.
  if (const auto earlier = m_content.request<Text>("Saves", "failure"))
  {
    told = earlier->value();
    // Only what this folder told is known by its parts.
    if (told == m_told.text && reason != Reason::none && reason == m_told.reason)
      told.resize(m_told.reason_at);
    told += "\n";
  }
  told += naming(what, name);
  // Measured before the reason is added, so that the next failure knows where to cut.
  const std::size_t reason_at = told.size();
  if (const std::string text = reason_text(reason); !text.empty())
    told += "\n" + text;
  m_content.set<Text>("Saves", "failure", told);
  m_told = {told, reason, reason_at};
  // Comes after the text is stored, so whoever acts on the signal finds it there.
  emit(entity, "write_failed");
}

void Per_user_folder::tell_player(const std::string& text)
{
  auto notices = m_content.request<Component::Vector>("Player_files", "notices");
  if (!notices)
    notices = m_content.set<Component::Vector>("Player_files", "notices", std::vector<std::string>());
  // The list is copied, extended and set back whole. Notices keep their order, and equal ones are
  // not merged.
  std::vector<std::string> texts = notices->value();
  texts.push_back(text);
  notices->set(texts);
}

void Per_user_folder::tell_start_notices(const std::vector<std::string>& notices)
{
  // Counts on claim having run: before it there is neither fault nor lock, and no notice would be
  // given. This notice comes ahead of those handed in.
  if (!why_nothing_is_written().empty())
    tell_player(nothing_written_notice());
  for (const std::string& notice : notices)
    tell_player(notice);
}

} // namespace Tavlin::Files
