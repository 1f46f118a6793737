#include <Tavlin/Third_party/LZ4.hpp>
#include <Tavlin/Utils/check.hpp>

#include <lz4.h>
#include <lz4hc.h>

#include <climits>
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

std::vector<std::uint8_t> lz4_compress_buffer(const void* source, std::uint64_t size)
{
  check(size <= LZ4_MAX_INPUT_SIZE, "LZ4 input too large (" + std::to_string(size) + " bytes)");
  std::vector<std::uint8_t> block(
    static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(size))));
  const int length = LZ4_compress_HC(static_cast<const char*>(source),
                                     reinterpret_cast<char*>(block.data()), static_cast<int>(size),
                                     static_cast<int>(block.size()), LZ4HC_CLEVEL_DEFAULT);
  check(length > 0, "LZ4 compression failed");
  block.resize(static_cast<std::size_t>(length));
  return block;
}

} // namespace Tavlin::Third_party
