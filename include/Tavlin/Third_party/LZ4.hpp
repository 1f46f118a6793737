#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tavlin::Third_party
{

// Decompresses one raw LZ4 block; anything but exactly size bytes out
// (a malformed block included) ends the program.
void lz4_decompress_buffer(const void* source, std::uint64_t compressed_size, void* destination,
                           std::uint64_t size);
// The same, telling what is wrong instead: empty when exactly size bytes
// came out.
std::string lz4_decompress_fault(const void* source, std::uint64_t compressed_size, void* destination,
                                 std::uint64_t size);

// The largest size that a block of compressed_size bytes can expand to:
// a recorded size above it marks a broken record.
std::uint64_t lz4_largest_output(std::uint64_t compressed_size);

// One raw LZ4 block (high compression), as the packages store them.
std::vector<std::uint8_t> lz4_compress_buffer(const void* source, std::uint64_t size);

} // namespace Tavlin::Third_party
