#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tavlin::Pack
{

// Refuses a member that the engine's start would refuse, in the words of
// the start: a document of the game's data goes through the engine's own
// reading with its bounds (nesting, entries, text lengths, UTF-8), so that
// the packer cannot pack what no game starts with; an Ogg Vorbis sound or
// music track with a damaged page is refused in the words of the play that
// would meet it. Must run under a Fatal_catch, which turns the engine's
// fatal check into the pack's error.
void check_member(const std::string& name, const std::vector<std::uint8_t>& bytes);

} // namespace Tavlin::Pack
