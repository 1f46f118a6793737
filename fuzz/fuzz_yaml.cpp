// The YAML reader on arbitrary text served as a package member, and the
// writer's quoting, which must always read back, as the text it quoted
// when that is Unicode.
#include "support.hpp"

#include <Tavlin/Third_party/Yaml.hpp>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{

// The text parsed as the member data/fuzz.yaml; null when the parser
// refused it.
std::unique_ptr<Tavlin::Third_party::Yaml> parse(const std::string& text)
{
  Tavlin::Fuzz::adopt_as_general(Tavlin::Fuzz::package({{"data/fuzz.yaml", text}}));
  auto document = std::make_unique<Tavlin::Third_party::Yaml>("data/fuzz.yaml");
  try
  {
    document->parse();
    return document;
  }
  catch (const Tavlin::Fuzz::Fatal&)
  {
    return nullptr;
  }
}

// Strict UTF-8: YAML texts are Unicode, so only these can round-trip.
bool valid_utf8(const std::string& text)
{
  for (std::size_t i = 0; i < text.size();)
  {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char first = byte(i);
    std::size_t length = first < 0x80 ? 1 : first >= 0xC2 && first <= 0xDF ? 2 : first >= 0xE0 && first <= 0xEF ? 3 : first >= 0xF0 && first <= 0xF4 ? 4 : 0;
    if (length == 0 || i + length > text.size())
      return false;
    std::uint32_t code = length == 1 ? first : first & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k)
    {
      if ((byte(i + k) & 0xC0) != 0x80)
        return false;
      code = code << 6 | (byte(i + k) & 0x3F);
    }
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;
    i += length;
  }
  return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  Tavlin::Fuzz::prepare();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  using Tavlin::Third_party::Yaml;
  const std::string text(reinterpret_cast<const char*>(data), size);

  if (const auto document = parse(text))
  {
    try
    {
      const Yaml::Node& root = document->root();
      if (root.has("a"))
        (void)root["a"][0].string_array();
    }
    catch (const Tavlin::Fuzz::Fatal&)
    {
    }
  }

  // Every text, quoted, must read back; a Unicode text unchanged.
  const auto quoted = parse("k: " + Yaml::quoted(text) + "\n");
  if (quoted == nullptr || (valid_utf8(text) && (*quoted)["k"].string() != text))
    std::abort();
  return 0;
}
