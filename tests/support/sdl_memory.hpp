#pragma once

namespace Tavlin::Test
{

// Under the address sanitizer, SDL's blocks of 128 KiB or more are kept
// for reuse rather than handed back to the system; elsewhere nothing. Called
// before anything else touches SDL.
void keep_sdl_large_blocks();

} // namespace Tavlin::Test
