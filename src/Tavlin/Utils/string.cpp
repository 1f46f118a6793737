#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <sstream>

namespace Tavlin
{

namespace
{
// The start of the number: white space skipped, then an optional sign.
std::size_t number_start(const std::string& text, bool& negative)
{
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    ++i;
  negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+'))
    ++i;
  return i;
}

bool is_digit(char c)
{
  return c >= '0' && c <= '9';
}

// Whether a code point may stand unescaped between double quotes: printable
// and not one of the line breaks that YAML would fold.
bool printable(std::uint32_t code)
{
  return (code >= 0x20 && code <= 0x7E) || (code >= 0xA0 && code <= 0xD7FF && code != 0x2028 && code != 0x2029)
         || (code >= 0xE000 && code <= 0xFFFD) || code >= 0x10000;
}

struct Code_point
{
  std::uint32_t code;
  std::size_t length;
  // False for bytes that form no Unicode character (a stray or cut byte, an
  // overlong form, a surrogate, a code beyond Unicode): the reader refuses
  // them raw, so the first byte goes out escaped on its own.
  bool valid;
};

// The code point of the UTF-8 sequence at text[i]; an ill-formed sequence
// gives its first byte, length 1.
Code_point code_point(const std::string& text, std::size_t i)
{
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char first = byte(i);
  const Code_point stray{first, 1, false};
  const std::size_t length = first < 0x80         ? 1
                             : first >> 5 == 0x6  ? 2
                             : first >> 4 == 0xE  ? 3
                             : first >> 3 == 0x1E ? 4
                                                  : 0;
  if (length == 0 || i + length > text.size())
    return stray;
  std::uint32_t code = length == 1 ? first : first & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k)
  {
    if (byte(i + k) >> 6 != 0x2)
      return stray;
    code = code << 6 | (byte(i + k) & 0x3F);
  }
  constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return stray;
  return {code, length, true};
}

std::string escape(std::uint32_t code)
{
  switch (code)
  {
  case '"': return "\\\"";
  case '\\': return "\\\\";
  case '\n': return "\\n";
  case '\t': return "\\t";
  case '\r': return "\\r";
  case 0: return "\\0";
  }
  char text[12];
  std::snprintf(text, sizeof text, code <= 0xFF ? "\\x%02X" : "\\u%04X", static_cast<unsigned>(code));
  return text;
}
} // namespace

int to_int(const std::string& text)
{
  bool negative = false;
  // Saturates at the range of int rather than overflowing.
  constexpr long long limit = std::numeric_limits<int>::max() + 1LL;
  long long value = 0;
  for (std::size_t i = number_start(text, negative); i < text.size() && is_digit(text[i]); ++i)
    value = std::min(value * 10 + (text[i] - '0'), limit);
  if (negative)
    return static_cast<int>(-value);
  return static_cast<int>(std::min<long long>(value, std::numeric_limits<int>::max()));
}

double to_double(const std::string& text)
{
  bool negative = false;
  const std::size_t start = number_start(text, negative);
  // Decimal numbers only: "nan", "inf" and hexadecimal forms read as 0, since a
  // NaN would break every comparison of times made with it.
  if (start == text.size()
      || !(is_digit(text[start]) || (text[start] == '.' && start + 1 < text.size()
                                     && is_digit(text[start + 1]))))
    return 0.0;
  if (text[start] == '0' && start + 1 < text.size() && (text[start + 1] == 'x' || text[start + 1] == 'X'))
    return 0.0;
  return std::strtod(text.c_str() + start, nullptr) * (negative ? -1.0 : 1.0);
}

bool to_bool(const std::string& text)
{
  return text == "true";
}

bool is_int(const std::string& text)
{
  const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
  if (start == text.size())
    return false;
  for (std::size_t i = start; i < text.size(); ++i)
    if (!is_digit(text[i]))
      return false;
  return true;
}

bool is_number(const std::string& text)
{
  std::size_t i = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  bool digits = false;
  bool point = false;
  for (; i < text.size(); ++i)
    if (is_digit(text[i]))
      digits = true;
    else if (text[i] == '.' && !point)
      point = true;
    else
      return false;
  return digits;
}

bool is_relative(const std::string& text)
{
  return !text.empty() && (text[0] == '+' || text[0] == '-');
}

Color_bytes color_from_string(const std::string& text)
{
  std::istringstream stream(text);
  int value = 0;
  stream >> std::hex >> value; // a text that is no number leaves 0
  return {std::uint8_t(value / 65536), std::uint8_t(value / 256), std::uint8_t(value)};
}

const std::string& to_string(const std::string& text)
{
  return text;
}

std::string to_string(bool flag)
{
  return flag ? "true" : "false";
}

std::string time_to_string(double seconds, const std::string& hours_unit, const std::string& minutes_unit)
{
  // A save file may hold any number: nothing below zero, nothing beyond what
  // the count holds.
  const double kept = seconds > 0 ? std::min(seconds, 1e15) : 0;
  const auto s = static_cast<long long>(kept);
  const long long hours = s / 3600;
  const long long minutes = (s / 60) % 60;
  // No-break spaces: a wrapped text never parts a number from its unit.
  const std::string space = "\u00a0";
  if (hours == 0)
    return std::to_string(minutes) + space + minutes_unit;
  return std::to_string(hours) + space + hours_unit + space + (minutes < 10 ? "0" : "")
         + std::to_string(minutes) + space + minutes_unit;
}

std::string date_to_string(std::int64_t time_stamp)
{
  const std::time_t time = static_cast<std::time_t>(time_stamp);
  std::tm local{};
  if (localtime_r(&time, &local) == nullptr)
    return {};
  char buffer[64];
  std::size_t length = std::strftime(buffer, sizeof buffer, "%F, %R", &local);
  return std::string(buffer, length);
}

bool contains(std::string_view text, std::string_view part)
{
  return text.find(part) != std::string_view::npos;
}

bool contains(std::initializer_list<const char*> list, const std::string& text)
{
  for (const char* entry : list)
    if (text == entry)
      return true;
  return false;
}

bool contains(std::initializer_list<const char*> list, const char* text)
{
  return contains(list, std::string(text));
}

bool contains(const std::vector<std::string>& list, const std::string& text)
{
  return std::find(list.begin(), list.end(), text) != list.end();
}

bool startswith(const std::string& text, const std::string& prefix)
{
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool endswith(const std::string& text, const std::string& suffix)
{
  return text.size() >= suffix.size()
         && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void capitalize(std::string& text)
{
  if (text.empty())
    return;
  if (text.size() > 1 && static_cast<unsigned char>(text[0]) == 0xC3
      && static_cast<unsigned char>(text[1]) == 0xA9)
  {
    text[1] = static_cast<char>(0x89);
    return;
  }
  text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
}

std::vector<std::string> split(const std::string& text, char separator)
{
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t end = text.find(separator); end != std::string::npos;
       start = end + 1, end = text.find(separator, start))
    parts.push_back(text.substr(start, end - start));
  parts.push_back(text.substr(start));
  return parts;
}

std::string joined(std::span<const std::string> parts, std::string_view separator)
{
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i)
    text.append(i == 0 ? std::string_view() : separator).append(parts[i]);
  return text;
}

namespace
{
// Letters changed, added, dropped or swapped with their neighbour that turn
// one text into the other; the letters may be code points or whole words.
template <typename Letters>
std::size_t edit_distance(const Letters& a, const Letters& b)
{
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
  for (std::size_t i = 0; i <= n; ++i)
    d[i][0] = i;
  for (std::size_t j = 0; j <= m; ++j)
    d[0][j] = j;
  for (std::size_t i = 1; i <= n; ++i)
    for (std::size_t j = 1; j <= m; ++j)
    {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[n][m];
}

// Whether one name is the other with one of its words, between
// underscores, added or dropped: from_the_hall and from_hall. A name of
// one word is no such name: Bag is not Bag_empty.
bool one_word_apart(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
  return std::min(a.size(), b.size()) >= 2 && (a.size() == b.size() + 1 || b.size() == a.size() + 1)
         && edit_distance(a, b) == 1;
}
} // namespace

std::string nearest_word(const std::string& word, const std::vector<std::string>& known)
{
  const std::vector<std::uint32_t> letters = code_points(word);
  const std::size_t limit = letters.size() <= 4 ? 1 : 2;
  std::string best;
  std::size_t best_distance = limit + 1;
  for (const std::string& candidate : known)
  {
    const std::size_t distance = edit_distance(letters, code_points(candidate));
    if (distance > 0 && distance < best_distance)
    {
      best = candidate;
      best_distance = distance;
    }
  }
  if (!best.empty())
    return best;
  const std::vector<std::string> words = split(word, '_');
  for (const std::string& candidate : known)
    if (one_word_apart(words, split(candidate, '_')))
      return candidate;
  return best;
}

namespace
{
std::string escaped_text(const std::string& text, bool quotes)
{
  std::string result;
  for (std::size_t i = 0; i < text.size();)
  {
    const auto [code, length, valid] = code_point(text, i);
    if (!valid || (quotes && (code == '"' || code == '\\')) || !printable(code))
      result += escape(code);
    else
      result.append(text, i, length);
    i += length;
  }
  return result;
}
} // namespace

std::string escaped(const std::string& text)
{
  return escaped_text(text, true);
}

std::string on_one_line(const std::string& text)
{
  return escaped_text(text, false);
}

std::size_t letter_count(const std::string& text)
{
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count)
    i += code_point(text, i).length;
  return count;
}

std::vector<std::uint32_t> code_points(const std::string& text)
{
  std::vector<std::uint32_t> codes;
  for (std::size_t i = 0; i < text.size();)
  {
    const auto [code, length, valid] = code_point(text, i);
    if (valid)
      codes.push_back(code);
    i += length;
  }
  return codes;
}

bool is_printable_text(const std::string& text)
{
  for (std::size_t i = 0; i < text.size();)
  {
    const auto [code, length, valid] = code_point(text, i);
    if (!valid || !printable(code))
      return false;
    i += length;
  }
  return true;
}

} // namespace Tavlin
