#pragma once

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Utils/check.hpp>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Tavlin
{
class Content;
namespace Files
{
class Game_data;
}
} // namespace Tavlin

namespace Tavlin::Fuzz
{

// The fatal check is the expected end for bad input: it throws this
// instead of exiting, so that the fuzzer goes on.
using Fatal = Fatal_error;

// Has the fatal checks of the fuzzing thread throw, for good, and sets the
// headless SDL settings.
void prepare();

// The target's packages, made at the first call and served until the
// fuzzer ends: every input is adopted into them.
Packaged_asset_manager& packages();

// Six packages: general holds the bytes, the others are empty.
void adopt_as_general(std::vector<std::uint8_t> general);

// A package of plain members, each a name and its text.
std::vector<std::uint8_t> package(const std::vector<std::pair<std::string, std::string>>& members);

// Prepares as prepare() does, then reads the packed rooms and entities test
// games in the folder once, with
// the video and sound output opened for their pictures and sounds and never
// closed: the video wrapper's caches are static members, which may already
// be gone when the program's exit would close it.
void open_room_game(const std::string& folder);
// Adopts the room game with the text as the room data/rooms/fuzz.yaml, and
// readies the store as the configuration, the locale file and the init file
// would for a room: the language, the dialog font and the named functions.
void adopt_room(const std::string& text);
void ready_for_room(Content& content, Files::Game_data& data);

// Points the per-user folder at a fresh temporary folder, unless the caller
// chose one, so that the targets never touch a player's files.
void use_temporary_per_user_folder();

} // namespace Tavlin::Fuzz
