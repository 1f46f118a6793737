// The locale file, the choice of the language in use, and the pictures and
// texts that exist once per declared language.
#include <Tavlin/Files/Init_reader.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Locale.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Screen_measures.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/locales.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <optional>
#include <utility>

namespace Tavlin::Files
{

using Text = Component::Simple<std::string>;
using Text_conditional = Component::Simple_conditional<std::string>;

namespace
{
const std::string locale_file = "data/locale.yaml";
// The language a game falls back on when the system's preferences match none.
const std::string fallback_locale = "en_US";

// What a drawn text keeps from the screen's edges.
constexpr double drawn_text_margin = 24;

// A text drawn from a point of the screen, kept inside it: one wider than
// the screen is wrapped at its spaces (and shrunk, should a word still be
// too wide or its lines too many); one that would pass an edge from its
// point is drawn further in. The image is not stored.
std::shared_ptr<Component::Image> text_on_screen(const std::string& id, const Component::Font& font,
                                                 const std::string& colour, const std::string& text,
                                                 const Point& at)
{
  const double room_x = screen_width - 2 * drawn_text_margin;
  const double room_y = screen_height - 2 * drawn_text_margin;
  auto image = std::make_shared<Component::Image>(id, "image", font, colour, text, false);
  if (image->width() * dialog_text_scale > room_x)
  {
    const std::string lines = joined(font.wrapped(text, room_x / dialog_text_scale), "\n");
    image = std::make_shared<Component::Image>(id, "image", font, colour, lines, false);
  }
  const double scale
    = std::min({dialog_text_scale, room_x / image->width(), room_y / image->height()});
  image->set_scale(scale);
  // Where the text starts on the screen, moved in from its point.
  auto start = [](double from, double size, double screen) {
    return std::max(drawn_text_margin, std::min(from, screen - drawn_text_margin - size));
  };
  const double left = start(at.x(), image->width() * scale, screen_width);
  const double top = start(at.y(), image->height() * scale, screen_height);
  image->origin() = Point((at.x() - left) / scale, (at.y() - top) / scale);
  return image;
}

// The first declared id that matches a preference, preferences in order of
// preference and ids in file order; empty when none does.
template <typename Match>
std::string first_match(const std::vector<std::string>& preferences,
                        const std::vector<std::string>& declared, Match match)
{
  for (const auto& preference : preferences)
    for (const auto& id : declared)
      if (match(preference, id))
        return id;
  return "";
}

// The declared id that the first preference names: the same id, else one
// of the same language (fr or fr_CA for fr_FR); empty when none does.
std::string declared_match(const std::vector<std::string>& preferences, const std::vector<std::string>& declared)
{
  std::string chosen
    = first_match(preferences, declared, [](const auto& preference, const auto& id) { return id == preference; });
  if (chosen.empty())
    chosen = first_match(preferences, declared, [](const auto& preference, const auto& id) {
      return id.compare(0, 2, preference) == 0;
    });
  if (chosen.empty())
    chosen = first_match(preferences, declared, [](const auto& preference, const auto& id) {
      return id.compare(0, 2, preference, 0, 2) == 0;
    });
  return chosen;
}

std::shared_ptr<Text> current_locale(const Content& content)
{
  auto current = content.get<Text>(GAME_CURRENT_LOCALE);
  check(current, "Cannot find Game:current_locale");
  return current;
}
} // namespace

void Init_reader::read_locale()
{
  const auto document = open_document(locale_file);
  const Third_party::Yaml& file = *document;
  Third_party::Yaml::Reading reading("locale", file.root());
  auto current = current_locale(m_content);
  auto tables = m_content.set<Text_conditional>(GAME_LOCALE, "Game", "locale", current);

  const auto& locales = file["locales"].list();
  // The builders of localised pictures and texts stand on a first locale.
  check(locales.size() > 0, "No locale declared in the list locales of " + locale_file);
  std::vector<std::string> declared;
  std::vector<std::pair<std::string, std::shared_ptr<Component::Locale>>> translations;
  for (std::size_t i = 0; i < locales.size(); ++i)
  {
    const std::string id = locales[i]["id"].string();
    const std::string description = locales[i]["description"].string();
    declared.push_back(id);
    // The game's own texts are written in the first locale: no table.
    if (i == 0)
      tables->add(id, nullptr);
    else
    {
      auto table = std::make_shared<Component::Locale>("Game", "locale", id);
      translations.emplace_back(id, table);
      tables->add(id, table);
    }
    m_content.set<Text>("Locale_" + id, "description", description);
  }
  m_content.set<Component::Vector>("Game", "available_locales", declared);

  const auto& lines = file["lines"].list();
  for (std::size_t i = 0; i < lines.size(); ++i)
    guarded([&] {
      const std::string source = lines[i][declared.front()].string();
      for (const auto& [id, table] : translations)
      {
        // Named by its text: an author finds the line by what it says.
        if (!lines[i].has(id))
          lines[i].fail(id + ": the line \"" + escaped(source) + "\" has no " + id + " translation; add " + id
                        + ": \"...\" beside its " + declared.front());
        table->add(source, lines[i][id].string());
      }
    });

  // A configured language stands only while the game still declares it.
  if (!contains(declared, current->value()))
    choose_locale(declared);
  // The command line chooses for its own run, a declared language as the
  // system's preferences do (fr plays fr_FR): the configuration keeps the
  // setting it had, which locale_setting gives its writer.
  const auto command_line = m_content.request<Text>("Cmdline", "locale");
  if (command_line)
    if (const std::string asked = declared_match({command_line->value()}, declared); !asked.empty())
    {
      command_line->set(asked);
      if (asked != current->value())
      {
        m_content.set<Text>("Cmdline", "kept_locale", current->value());
        current->set(asked);
      }
    }
}

void Init_reader::choose_locale(const std::vector<std::string>& declared)
{
  std::string chosen = declared_match(get_locales(), declared);
  // A language in use that the game does not declare would leave every
  // localised picture empty and the language setting without a name.
  if (chosen.empty())
    chosen = contains(declared, fallback_locale) ? fallback_locale : declared.front();
  current_locale(m_content)->set(chosen);
}

void Init_reader::create_locale_dependent_text(const std::string& id,
                                           std::shared_ptr<Component::Font> font,
                                           const std::string& colour, const std::string& text,
                                           int z, std::optional<Point> at)
{
  const std::vector<std::string> declared
    = m_content.value<Component::Vector>("Game", "available_locales");
  auto make = [&](const std::string& line) {
    std::shared_ptr<Component::Image> image;
    if (at)
      image = text_on_screen(id, *font, colour, line, *at);
    else
    {
      image = std::make_shared<Component::Image>(id, "image", *font, colour, line, false);
      image->set_scale(dialog_text_scale);
    }
    image->z() = z;
    image->set_collision(Collision_type::UNCLICKABLE);
    image->on() = false;
    return image;
  };
  if (declared.size() == 1)
  {
    m_content.set(make(text));
    return;
  }
  auto current = current_locale(m_content);
  const std::string in_use = current->value();
  auto images = m_content.set<Text_conditional>(id, "image", current);
  // The translation follows Game:current_locale, so each language is
  // selected in turn while its image is rendered.
  for (const auto& id_of_locale : declared)
  {
    current->set(id_of_locale);
    images->add(id_of_locale, make(locale(text)));
  }
  current->set(in_use);
}

std::shared_ptr<Component::Base> Init_reader::load_locale_dependent_image(
  const std::string& entity, const std::string& component, const std::string& file,
  const std::function<std::shared_ptr<Component::Image>(const std::string&)>& make, bool store)
{
  std::shared_ptr<Component::Image> picture = make(file);
  const std::vector<std::string> declared
    = m_content.value<Component::Vector>("Game", "available_locales");
  auto plain = [&]() -> std::shared_ptr<Component::Base> {
    auto copy = std::make_shared<Component::Image>(entity, component, *picture);
    if (store)
      m_content.set(copy);
    return copy;
  };
  if (declared.size() == 1)
    return plain();

  auto pictures = std::make_shared<Text_conditional>(entity, component, current_locale(m_content));
  pictures->add(declared.front(), picture);
  // images/x/name.png has the variant images/x/name.<locale>.png.
  const std::string stem = file.substr(0, file.size() - std::min<std::size_t>(3, file.size()));
  for (std::size_t i = 1; i < declared.size(); ++i)
  {
    const std::string variant = stem + declared[i] + ".png";
    // A picture is localised for every language or for none.
    if (!Packaged_asset_manager::exists(variant))
      return plain();
    pictures->add(declared[i], make(variant));
  }
  if (store)
    m_content.set(pictures);
  return pictures;
}

} // namespace Tavlin::Files
