#include <Tavlin/Utils/locales.hpp>

#include <SDL.h>
#include <unicode/ucasemap.h>
#include <unicode/utf8.h>

#include <memory>

namespace Tavlin
{

std::vector<std::string> get_locales()
{
  std::vector<std::string> locales;
  SDL_Locale* list = SDL_GetPreferredLocales();
  // Some systems (a "C" locale, for one) give no list at all.
  if (list == nullptr)
    return locales;
  for (const SDL_Locale* locale = list; locale->language != nullptr; ++locale)
  {
    std::string text = locale->language;
    if (locale->country != nullptr)
      text += std::string("_") + locale->country;
    locales.push_back(std::move(text));
  }
  SDL_free(list);
  return locales;
}

std::string capitalized(const std::string& text, const std::string& locale)
{
  if (text.empty() || text.size() > std::size_t(INT32_MAX))
    return text;
  // The first letter alone: the rest keeps the capitals the author wrote.
  std::int32_t end = 0;
  UChar32 letter = 0;
  U8_NEXT(text.data(), end, std::int32_t(text.size()), letter);
  if (letter < 0)
    return text;
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(
    ucasemap_open(locale.c_str(), U_TITLECASE_NO_LOWERCASE | U_TITLECASE_NO_BREAK_ADJUSTMENT, &status),
    &ucasemap_close);
  if (U_FAILURE(status))
    return text;
  // A letter's title case is at most three letters of four bytes.
  char title[16];
  const std::int32_t length = ucasemap_utf8ToTitle(map.get(), title, sizeof title, text.data(), end, &status);
  if (U_FAILURE(status))
    return text;
  return std::string(title, std::size_t(length)) + text.substr(std::size_t(end));
}

} // namespace Tavlin
