#include <Tavlin/Third_party/LZ4.hpp>
#include <Tavlin/Utils/check.hpp>

#include <lz4.h>
#include <lz4hc.h>

#include <climits>
#include <memory>
#include <string>

namespace Tavlin::Third_party
{

void lz4_decompress_buffer(const void* source, std::uint64_t compressed_size, void* destination,
                           std::uint64_t size)
{
  const std::string fault = lz4_decompress_fault(source, compressed_size, destination, size);
  check(fault.empty(), fault);
}

std::string lz4_decompress_fault(const void* source, std::uint64_t compressed_size, void* destination,
                                 std::uint64_t size)
{
  if (compressed_size > INT_MAX || size > INT_MAX)
    return "LZ4 block too large (" + std::to_string(compressed_size) + " bytes to " + std::to_string(size) + ")";
  const int result = LZ4_decompress_safe(static_cast<const char*>(source), static_cast<char*>(destination),
                                         static_cast<int>(compressed_size), static_cast<int>(size));
  if (result >= 0 && static_cast<std::uint64_t>(result) == size)
    return {};
  return "LZ4 decompressed size differs from expected (" + std::to_string(result) + " != " + std::to_string(size)
         + ")";
}

std::uint64_t lz4_largest_output(std::uint64_t compressed_size)
{
  // Each extra length byte of a sequence adds at most 255 bytes of output.
  return compressed_size * 255 + 16;
}

namespace
{

// The compressor's state is a quarter of a megabyte: made and cleared for
// each block, it cost a packer of thousands of small members more than the
// compression itself. One state serves every block of a thread, reset in
// the cheap way that forgets the previous block, so that each block stands
// alone, as the packages store them.
struct Lz4_state_deleter
{
  void operator()(LZ4_streamHC_t* state) const { LZ4_freeStreamHC(state); }
};

LZ4_streamHC_t& compression_state()
{
  thread_local const std::unique_ptr<LZ4_streamHC_t, Lz4_state_deleter> state(LZ4_createStreamHC());
  check(state != nullptr, "LZ4 compression state cannot be made");
  return *state;
}

// Where a block is compressed before its bytes are copied out: room for the
// worst case, larger than the input itself, made once a thread and grown
// to the largest input, never cleared. A block of that size made and
// zeroed for each input, and faulted in anew for each large one, cost a
// pack of pictures more than the copy out does.
char* compression_room(int bound)
{
  thread_local std::unique_ptr<char[]> room;
  thread_local int size = 0;
  if (bound > size)
  {
    room.reset(new char[static_cast<std::size_t>(bound)]);
    size = bound;
  }
  return room.get();
}

} // namespace

std::vector<std::uint8_t> lz4_compress_buffer(const void* source, std::uint64_t size)
{
  check(size <= LZ4_MAX_INPUT_SIZE, "LZ4 input too large (" + std::to_string(size) + " bytes)");
  const int bound = LZ4_compressBound(static_cast<int>(size));
  char* room = compression_room(bound);
  LZ4_streamHC_t& state = compression_state();
  LZ4_resetStreamHC_fast(&state, LZ4HC_CLEVEL_DEFAULT);
  const int length = LZ4_compress_HC_continue(&state, static_cast<const char*>(source), room,
                                              static_cast<int>(size), bound);
  check(length > 0, "LZ4 compression failed");
  return {room, room + length};
}

} // namespace Tavlin::Third_party
