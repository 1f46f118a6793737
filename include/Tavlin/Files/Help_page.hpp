#pragma once

#include <Tavlin/Files/Folder_clean_up.hpp>
#include <Tavlin/Files/Per_user_folder.hpp>
#include <Tavlin/Store_access.hpp>

#include <string>

namespace Tavlin::Files
{

// The help page the game ships, a member of its packages, written to the
// per-user folder as help.html so that the player's browser can open it.
class Help_page : public Store_access
{
public:
  Help_page(Content& content, Per_user_folder& folder, Folder_clean_up& clean_up);

  static constexpr const char* file_name = "help.html";

  // Writes the page and asks for it to be opened (Link:open, the file's
  // path); when it cannot be written, Link:failure says why. What lies at
  // that name and is not the page the game wrote is set aside first. A
  // copy that does not hold the folder opens the page the other copy wrote
  // when it is this one.
  void write(const std::string& member);

private:
  Per_user_folder& m_folder;
  Folder_clean_up& m_clean_up;

  // Sets aside what lies at the page's name unless it is a page the game
  // wrote (a regular file); false, with the reason, when it stays.
  bool set_aside_unwritten(File_failure& failure);
};

} // namespace Tavlin::Files
