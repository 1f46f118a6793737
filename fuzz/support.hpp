#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Tavlin::Fuzz
{

// The fatal check is the expected end for bad input: it throws this
// instead of exiting, so that the fuzzer goes on.
struct Fatal : std::runtime_error
{
  using std::runtime_error::runtime_error;
};

// Installs the throwing fatal handler and the headless SDL settings.
void prepare();

// Six packages: general holds the bytes, the others are empty.
void adopt_as_general(std::vector<std::uint8_t> general);

// A package of plain members, each a name and its text.
std::vector<std::uint8_t> package(const std::vector<std::pair<std::string, std::string>>& members);

// Points the per-user folder at a fresh temporary folder, unless the caller
// chose one, so that the targets never touch a player's files.
void use_temporary_per_user_folder();

} // namespace Tavlin::Fuzz
