#include <Tavlin/Utils/string.hpp>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <sstream>

namespace Tavlin
{

int to_int(const std::string& text)
{
  return std::atoi(text.c_str());
}

double to_double(const std::string& text)
{
  return std::atof(text.c_str());
}

bool to_bool(const std::string& text)
{
  return text == "true";
}

bool is_int(const std::string& text)
{
  for (char c : text)
    if (c < '0' || c > '9')
      return false;
  return true;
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

std::string time_to_string(double seconds)
{
  long long s = static_cast<long long>(seconds);
  long long hours = s / 3600;
  long long minutes = (s / 60) % 60;
  std::string out = (s < 36000 ? "0" : "") + std::to_string(hours) + ":";
  return out + (minutes < 10 ? "0" : "") + std::to_string(minutes);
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

bool contains(const std::string& text, const std::string& part)
{
  return text.find(part) != std::string::npos;
}

bool contains(const std::string& text, const char* part)
{
  return text.find(part) != std::string::npos;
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

} // namespace Tavlin
