/*
 * Looks up the folder anew at each call, the environment first, and shares one static path between
 * the function that makes a temporary folder and the one that removes it.
 */
#include "support/pictures.hpp"

#include <Tavlin/Utils/check.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace Tavlin::Test
{

namespace
{

// The program's own folder, once made.
std::filesystem::path& own_folder()
{
  // Empty means no folder is made yet.
  static std::filesystem::path folder;
  return folder;
}

} // namespace

std::filesystem::path picture_folder()
{
  if (const char* named = std::getenv("TAVLIN_TEST_PICTURES"); named != nullptr && *named != '\0')
  {
    std::error_code failure;
    std::filesystem::create_directories(named, failure);
    check(!failure, std::string("Cannot make the picture folder ") + named + ": " + failure.message());
    return named;
  }
  std::filesystem::path& folder = own_folder();
  if (folder.empty())
  {
    std::error_code failure;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(failure);
    check(!failure, "Cannot make a picture folder: " + failure.message());
    std::string made = (temporary / "tavlin-pictures-XXXXXX").string();
    // mkdtemp overwrites the X's in place, hence the writable string.
    check(mkdtemp(made.data()) != nullptr,
          "Cannot make a picture folder in " + temporary.string() + ": " + std::strerror(errno));
    folder = made;
  }
  return folder;
}

std::filesystem::path picture_file(const std::string& name)
{
  return picture_folder() / (name + ".png");
}

void remove_own_picture_folder()
{
  std::error_code ignored;
  // A folder named by the environment is not recorded here, so it stays.
  if (!own_folder().empty())
    std::filesystem::remove_all(own_folder(), ignored);
  // Emptied so that a later picture makes a new folder, not a path already removed.
  own_folder().clear();
}

} // namespace Tavlin::Test
