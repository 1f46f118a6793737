#pragma once

#include <filesystem>
#include <string>

namespace Tavlin::Test
{

// The folder the tests write their pictures into, for a person to look at:
// the one that TAVLIN_TEST_PICTURES names (made when missing), else one of
// the test program's own in the temporary folder, made with the first
// picture and removed when the program ends. Nothing is written into the
// build folder, so that runs side by side, or of several worktrees, never
// write over each other's pictures.
std::filesystem::path picture_folder();
// The file <name>.png there.
std::filesystem::path picture_file(const std::string& name);
// Removes the program's own folder, if it made one.
void remove_own_picture_folder();

} // namespace Tavlin::Test
