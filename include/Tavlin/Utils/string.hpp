#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace Tavlin
{

// Lenient readers of the game data's texts: what cannot be read gives 0,
// black or false, never an error.
// The decimal integer at the start (white space, an optional sign, digits),
// held at the limits of int when it lies beyond them.
int to_int(const std::string& text);
// The decimal number at the start; "nan", "inf" and hexadecimal forms read as 0.
double to_double(const std::string& text);
bool to_bool(const std::string& text);
// An optional minus sign and at least one digit, nothing else.
bool is_int(const std::string& text);
// A decimal number as the data write it: an optional sign, digits and an
// optional fraction, nothing else.
bool is_number(const std::string& text);
bool is_relative(const std::string& text);

using Color_bytes = std::tuple<std::uint8_t, std::uint8_t, std::uint8_t>;
Color_bytes color_from_string(const std::string& text);

const std::string& to_string(const std::string& text);
std::string to_string(bool flag);
// Keeps numbers from sliding into the flag overload: use std::to_string.
template <typename T>
std::string to_string(T) = delete;

// A duration in whole hours and minutes that no one reads as a time of day:
// "16 min", "1 h 05 min", with no-break spaces; a language gives its own
// units ("16 хв").
std::string time_to_string(double seconds, const std::string& hours = "h", const std::string& minutes = "min");
// Seconds since the Unix epoch as the local date and time, "2024-03-09, 17:05".
std::string date_to_string(std::int64_t time_stamp);

bool contains(std::string_view text, std::string_view part);
// Equality with one of the literals, not a substring test.
bool contains(std::initializer_list<const char*> list, const std::string& text);
bool contains(std::initializer_list<const char*> list, const char* text);
bool contains(const std::vector<std::string>& list, const std::string& text);
bool startswith(const std::string& text, const std::string& prefix);
bool endswith(const std::string& text, const std::string& suffix);
void capitalize(std::string& text);
// The parts between separators, empty ones too: one part for a text
// without any.
std::vector<std::string> split(const std::string& text, char separator);
// The parts with the separator between each two: "a, b, c".
std::string joined(std::span<const std::string> parts, std::string_view separator);

// Of the known words, the one a slip of the keyboard most likely made into
// the word: at most two letters changed, added, dropped or swapped (one
// for a word of up to four letters), the first such on a tie; else the
// first that is the word with one of its words between underscores added
// or dropped, where both have two words or more (from_the_hall for
// from_hall); empty when none is that near.
// Letters are code points: a Greek letter counts once, as a Latin one.
std::string nearest_word(const std::string& word, const std::vector<std::string>& known);
// The text as it stands between double quotes in YAML or a message: bytes
// that form no UTF-8 character, control and other unprintable characters,
// '"' and '\' are escaped (\x01, \n, \u2028), so that the
// result is printable and reads back unchanged.
std::string escaped(const std::string& text);
// The text with its unprintable characters escaped as escaped() does, its
// quotes and backslashes left as they are: a message that holds values of
// the data stays on one line.
std::string on_one_line(const std::string& text);
// Whether the text is well-formed UTF-8 of printable characters only (no
// control character, no line break).
bool is_printable_text(const std::string& text);
// The letters of the UTF-8 text, as a reader counts them: its code points,
// each byte that forms none counted as one.
std::size_t letter_count(const std::string& text);
// The Unicode code points of the UTF-8 text; bytes that form none are
// left out.
std::vector<std::uint32_t> code_points(const std::string& text);

} // namespace Tavlin
