#include <Tavlin/Utils/locales.hpp>

#include <SDL.h>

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

} // namespace Tavlin
