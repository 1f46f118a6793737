#include "support/sdl_memory.hpp"

#include "support/address_sanitizer.hpp"

#if TAVLIN_ADDRESS_SANITIZER

#include <SDL.h>
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace
{

// Under the address sanitizer a block of 128 KiB or more comes fresh from the
// system and goes back to it when freed, and faulting its pages in costs
// more than the drawing itself: SDL's software renderer scales a copy that
// crosses the window's edge through a picture of the copy's whole size, on
// every frame, and a game read again (the checks, a restart) makes each of
// its pictures anew. SDL's large blocks are kept for the next allocation
// instead, up to a budget. A kept block is poisoned, so that a use after its
// free is still caught, and so is the tail of a reused block past what was
// asked.

// Before each block: what it can hold and what was asked of it last. Sixteen
// bytes keep malloc's alignment.
struct alignas(16) Header
{
  std::size_t capacity;
  std::size_t size;
};

constexpr std::size_t large = std::size_t{1} << 17;
// About what the sample game's pictures take at once.
constexpr std::size_t kept_budget = std::size_t{256} << 20;

std::mutex kept_lock;
// By capacity. Never destroyed: SDL hands blocks back until the program's
// very end, and a kept block stays reachable for the leak check.
std::multimap<std::size_t, Header*>& kept = *new std::multimap<std::size_t, Header*>;
std::size_t kept_bytes = 0;

void* user_part(Header* header)
{
  return header + 1;
}

Header* header_of(void* user)
{
  return static_cast<Header*>(user) - 1;
}

// The smallest kept block that holds the size without wasting more than
// half of it.
Header* take_kept(std::size_t size)
{
  const std::lock_guard lock(kept_lock);
  const auto best = kept.lower_bound(size);
  if (best == kept.end() || best->first / 2 > size)
    return nullptr;
  Header* found = best->second;
  kept_bytes -= best->first;
  kept.erase(best);
  return found;
}

void* allocate(std::size_t size)
{
  Header* header = size >= large ? take_kept(size) : nullptr;
  if (header == nullptr)
  {
    header = static_cast<Header*>(std::malloc(sizeof(Header) + size));
    if (header == nullptr)
      return nullptr;
    header->capacity = size;
    header->size = size;
    return user_part(header);
  }
  header->size = size;
  ASAN_UNPOISON_MEMORY_REGION(user_part(header), size);
  return user_part(header);
}

void free_block(Header* header)
{
  ASAN_UNPOISON_MEMORY_REGION(user_part(header), header->capacity);
  std::free(header);
}

void release(void* user)
{
  if (user == nullptr)
    return;
  Header* header = header_of(user);
  if (header->capacity < large || header->capacity > kept_budget)
  {
    std::free(header);
    return;
  }
  ASAN_POISON_MEMORY_REGION(user, header->capacity);
  const std::lock_guard lock(kept_lock);
  kept.emplace(header->capacity, header);
  kept_bytes += header->capacity;
  // The smallest kept blocks make room when the budget is spent.
  while (kept_bytes > kept_budget)
  {
    kept_bytes -= kept.begin()->first;
    free_block(kept.begin()->second);
    kept.erase(kept.begin());
  }
}

void* sdl_calloc(std::size_t count, std::size_t size)
{
  if (size != 0 && count > (SIZE_MAX - sizeof(Header)) / size)
    return nullptr;
  void* user = allocate(count * size);
  if (user != nullptr)
    std::memset(user, 0, count * size);
  return user;
}

void* sdl_realloc(void* user, std::size_t size)
{
  if (user == nullptr)
    return allocate(size);
  void* moved = allocate(size);
  if (moved == nullptr)
    return nullptr;
  std::memcpy(moved, user, std::min(size, header_of(user)->size));
  release(user);
  return moved;
}

} // namespace

namespace Tavlin::Test
{

void keep_sdl_large_blocks()
{
  SDL_SetMemoryFunctions(allocate, sdl_calloc, sdl_realloc, release);
}

} // namespace Tavlin::Test

#else

namespace Tavlin::Test
{

void keep_sdl_large_blocks() {}

} // namespace Tavlin::Test

#endif
