#pragma once

#include <Tavlin/Files/Per_user_folder.hpp>
#include <Tavlin/Store_access.hpp>

#include <string>
#include <vector>

namespace Tavlin::Files
{

// What lies in the per-user folder where the game would write: the
// temporaries that writes cut short left at the start, and anything at a
// file's own name that the game did not write there.
class Folder_clean_up : public Store_access
{
public:
  Folder_clean_up(Content& content, Per_user_folder& folder);

  // Frees the temporary names of the files the game writes there: what a
  // write cut short (a crash, a kill) left there goes, and so does a link
  // (the link itself), a pipe or an empty folder; a folder that holds
  // anything is set aside, and told. Nothing else is touched; nothing at
  // all while this copy writes nothing there.
  void remove_stale_temporary_files(const std::vector<std::string>& written);
  // Moves what lies at a per-user name, if anything, to a free name beside
  // it, so that nothing written there destroys it, and tells the player
  // where it went; false, with the reason, when it cannot be moved.
  bool set_aside(const std::string& name, File_failure& failure);
  // What the player reads of the start's clean-up, once.
  std::vector<std::string> take_start_notices();

private:
  Per_user_folder& m_folder;
  // What the start's clean-up set aside, in the per-user folder.
  std::vector<std::string> m_set_aside_at_start;

  // The notice of a per-user file moved to the free name aside (a name in
  // the per-user folder).
  std::string set_aside_notice(const std::string& aside) const;
};

} // namespace Tavlin::Files
