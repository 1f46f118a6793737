/*
 * Checks how a locale file becomes the language in use, the translations, and the texts and
 * pictures that follow the language. A test puts a locale file among the game's data, opens it,
 * makes a Reader with a configured language, and calls read_locale(), which fills the Reader's
 * Content store. What depends on the language is then looked up by setting GAME_CURRENT_LOCALE and
 * requesting the same entity and component again. The order matters: the file and the environment
 * must be ready before read_locale(), and read_locale() must run before the builders of texts and
 * pictures.
 */
#include "System/game_data.hpp"
#include "support/fatal.hpp"

#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Locale.hpp>
#include <Tavlin/Files/Init_reader.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace Tavlin;
using Text = Component::Simple<std::string>;
using Text_conditional = Component::Simple_conditional<std::string>;

namespace
{
// The system's preferred languages, through the variables SDL reads on this
// platform (LANG first, then the list in LANGUAGE); restored when done.
class Preferences
{
public:
  Preferences(const char* lang, const char* language)
  {
    // Both old values are copied before either variable is set, since the pointer from getenv may
    // not outlive a later setenv. A variable that was not set leaves its entry empty.
    for (auto& [name, saved] : m_saved)
      if (const char* value = std::getenv(name))
        saved = value;
    set("LANG", lang);
    set("LANGUAGE", language);
  }
  ~Preferences()
  {
    // An empty entry passes null, so a variable that was unset before is unset again and not left
    // as an empty string.
    for (const auto& [name, saved] : m_saved)
      set(name, saved ? saved->c_str() : nullptr);
  }

private:
  static void set(const char* name, const char* value)
  {
    // Null stands for "not set": setenv must not be given a null value, so the variable is removed
    // instead. The 1 makes setenv replace a value that exists.
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  std::pair<const char*, std::optional<std::string>> m_saved[2] = {{"LANG", {}}, {"LANGUAGE", {}}};
};

// The first language is the source language: the lines are looked up by their text in it, and it
// has no translations of its own.
const std::vector<std::string> three = {"fr_FR", "en_US", "de_DE"};
// One row per line of text, one column per language in the order of three, so the two must change
// together.
const std::vector<std::vector<std::string>> three_lines
  = {{"Bonjour", "Hello", "Hallo"}, {"Oui", "Yes", "Ja"}};

class Locale_file : public Tavlin::Test::Game_data
{
protected:
  void open_locales(const std::vector<std::string>& ids,
                    const std::vector<std::vector<std::string>>& lines)
  {
    // The text must be added before open(), and a test makes its Reader only after both.
    add_text("data/locale.yaml", Tavlin::Test::locale_file(ids, lines));
    open();
  }

  std::string in_use(const Content& content) { return content.value<Text>(GAME_CURRENT_LOCALE); }
};

// Switches the language in use and gives what the store then selects.
template <typename T>
std::shared_ptr<T> in_locale(Content& content, const std::string& locale, const std::string& entity,
                             const std::string& component)
{
  // The switch outlasts the call: whatever is requested from this store afterwards is selected for
  // the same language. The result is null when nothing is selected, as for an undeclared it_IT.
  content.get<Text>(GAME_CURRENT_LOCALE)->set(locale);
  return content.request<T>(entity, component);
}
} // namespace

TEST_F(Locale_file, declares_languages_with_one_table_per_translation)
{
  // "Oui" comes twice with different translations, to see which of them is kept.
  open_locales({"fr_FR", "en_US"}, {{"Bonjour", "Hello"}, {"Oui", "Yes"}, {"Oui", "Ouais"}});
  Tavlin::Test::Reader reader("en_US");
  reader.file_io.data().init().read_locale();
  Content& content = reader.content;
  EXPECT_EQ(content.value<Component::Vector>("Game", "available_locales"),
            (std::vector<std::string>{"fr_FR", "en_US"}));
  EXPECT_EQ(content.value<Text>("Locale_fr_FR", "description"), "Language fr_FR");
  EXPECT_EQ(content.value<Text>("Locale_en_US", "description"), "Language en_US");
  // Requested as a conditional, Game:locale gives the very object kept under GAME_LOCALE;
  // requested as a Component::Locale, as below, it gives the table for the language in use.
  EXPECT_EQ(content.get<Component::Base>(GAME_LOCALE),
            content.request<Text_conditional>("Game", "locale"));

  auto english = in_locale<Component::Locale>(content, "en_US", "Game", "locale");
  ASSERT_TRUE(english);
  EXPECT_EQ(english->get("Bonjour"), "Hello");
  EXPECT_EQ(english->get("Oui"), "Yes"); // the first translation of a line stays
  // The source language, and one the file does not declare, translate nothing.
  EXPECT_FALSE(in_locale<Component::Locale>(content, "fr_FR", "Game", "locale"));
  EXPECT_FALSE(in_locale<Component::Locale>(content, "it_IT", "Game", "locale"));
}

TEST_F(Locale_file, a_language_declared_twice_is_listed_twice_and_still_translates)
{
  open_locales({"fr_FR", "en_US", "en_US"}, {{"Bonjour", "Hello", "Hello"}});
  Tavlin::Test::Reader reader("en_US");
  reader.file_io.data().init().read_locale();
  EXPECT_EQ(reader.content.value<Component::Vector>("Game", "available_locales").size(), 3u);
  EXPECT_EQ(in_locale<Component::Locale>(reader.content, "en_US", "Game", "locale")->get("Bonjour"),
            "Hello");
  // The doubled language must not upset the building of texts either, which goes by the same list
  // of languages.
  auto font = std::make_shared<Component::Font>("Dialog", "font", "fonts/DejaVuSans.ttf", 20);
  reader.file_io.data().pictures().create_locale_dependent_text("greeting", font, "102030", "Bonjour", 1);
  EXPECT_EQ(in_locale<Component::Image>(reader.content, "en_US", "greeting", "image")->core(),
            Third_party::SDL::create_text(font->core(), "102030", "Hello"));
}

TEST_F(Locale_file, the_language_in_use_is_always_a_declared_one)
{
  struct Case
  {
    std::string configured;
    const char* lang;
    const char* language;
    const char* command_line; // null: not given
    std::vector<std::string> declared;
    // Must stay declared before setting, whose default copies it: members are initialised in order
    // of declaration. A row with six values thus expects the same language in use and in the
    // configuration.
    std::string expected;
    // What the configuration keeps: the language in use, unless the command line chose it.
    std::string setting = expected;
  };
  // Without en_US, so that a failed match falls through to the first declared language.
  const std::vector<std::string> french_german = {"fr_FR", "de_DE"};
  // For example, with de_AT and then fr preferred and only fr_FR and de_DE declared, fr_FR wins
  // although it is preferred second: fr names its language outright, while de_AT reaches de_DE
  // only as a loose match, which is tried later.
  for (const auto& c : std::vector<Case>{
         // The command line chooses for its run over a configured language,
         // which the configuration keeps.
         {"de_DE", "fr_FR.UTF-8", nullptr, "en_US", three, "en_US", "de_DE"},
         {"de_DE", "fr_FR.UTF-8", nullptr, "xx_XX", three, "de_DE"},
         {"de_DE", "fr_FR.UTF-8", nullptr, "de_DE", three, "de_DE"},
         // An undeclared one counts as none.
         {"it_IT", "de_AT.UTF-8", nullptr, nullptr, three, "de_DE"},
         // Exact, then language, then loose matches, each over all preferences.
         {"", "de_DE.UTF-8", "fr", nullptr, three, "de_DE"},
         {"", "de_AT.UTF-8", "fr", nullptr, french_german, "fr_FR"},
         {"", "it_IT.UTF-8", "de_CH", nullptr, french_german, "de_DE"},
         // No match: en_US when declared, else the source language.
         {"", "it_IT.UTF-8", nullptr, nullptr, three, "en_US"},
         {"", "it_IT.UTF-8", nullptr, nullptr, french_german, "fr_FR"},
         {"", "C.UTF-8", nullptr, nullptr, {"de_DE", "fr_FR"}, "de_DE"},
         // The command line replaces the choice when it names a declared language.
         {"", "fr_FR.UTF-8", nullptr, "de_DE", three, "de_DE", "fr_FR"},
         {"", "fr_FR.UTF-8", nullptr, "xx_XX", three, "fr_FR"},
         // As the preferences do, it names a declared one by its language.
         {"de_DE", "fr_FR.UTF-8", nullptr, "en", three, "en_US", "de_DE"},
         {"", "fr_FR.UTF-8", nullptr, "de_AT", three, "de_DE", "fr_FR"},
       })
  {
    // Null pointers are replaced by empty text, because a std::string cannot be joined with a null
    // pointer.
    const std::string label = c.configured + "/" + c.lang + "/" + (c.language ? c.language : "")
                              + "/" + (c.command_line ? c.command_line : "");
    std::vector<std::vector<std::string>> no_lines;
    open_locales(c.declared, no_lines);
    // Lives to the end of the round, so the variables hold during read_locale() and are restored
    // before the next row.
    Preferences preferences(c.lang, c.language);
    Tavlin::Test::Reader reader(c.configured);
    // The entry is made only when an option is given, and before read_locale(), which takes it
    // into account.
    if (c.command_line)
      reader.content.set<Text>("Cmdline", "locale", c.command_line);
    reader.file_io.data().init().read_locale();
    EXPECT_EQ(in_use(reader.content), c.expected) << label;
    // In the first row en_US is in use while the setting stays de_DE. The text in use still counts
    // as altered there, since that check compares it with the configured language and not with the
    // setting.
    EXPECT_EQ(reader.file_io.settings().locale_setting(), c.setting) << label;
    // A chosen language goes into the configuration file; a configured one is there already.
    EXPECT_EQ(reader.content.get<Text>(GAME_CURRENT_LOCALE)->was_altered(),
              c.expected != c.configured)
      << label;
  }
}

TEST_F(Locale_file, damaged_locale_files_end_the_program_naming_what_is_missing)
{
  struct Case
  {
    std::optional<std::string> file; // none: no locale file at all
    std::string message;
  };
  for (const auto& [file, message] : std::vector<Case>{
         {std::nullopt, "Can't open data/locale.yaml"},
         {"locales: []\nlines: []\n", "No locale declared in the list locales of data/locale.yaml (data/locale.yaml:1, locale)"},
         {"lines: []\n", "locales: required key missing; found lines (data/locale.yaml:1, locale)"},
         {"locales:\n  - {id: fr_FR}\nlines: []\n", "description: required key missing; found id (data/locale.yaml:2, locale)"},
         {"locales: [{id: fr_FR, description: F}]\n", "lines: required key missing; found locales (data/locale.yaml:1, locale)"},
         {Tavlin::Test::locale_file({"fr_FR", "en_US"}, {{"Oui", "Yes"}}) + "  - fr_FR: \"Non\"\n",
          "en_US: the line \"Non\" has no en_US translation; add en_US: \"...\" beside its fr_FR (data/locale.yaml:7, locale)"},
       })
  {
    // Removing the file differs from emptying it: the first row expects the failure to open, the
    // others faults in the content.
    if (file)
      add_text("data/locale.yaml", *file);
    else
      remove_member("data/locale.yaml");
    open();
    Tavlin::Test::Reader reader;
    EXPECT_FATAL(reader.file_io.data().init().read_locale(), message);
  }
}

namespace
{
class Localised_builders : public Locale_file
{
protected:
  void SetUp() override
  {
    // The base class sets up the game data first; the pictures are added to it.
    Locale_file::SetUp();
    // The widths tell the files apart: 20 for the default, 30 for en_US, 40 for de_DE. The source
    // language has no variant, and donate.png lacks the one for de_DE.
    add_picture("images/interface/support.png", 20, 10);
    add_picture("images/interface/support.en_US.png", 30, 10);
    add_picture("images/interface/support.de_DE.png", 40, 10);
    add_picture("images/interface/donate.png", 20, 10);
    add_picture("images/interface/donate.en_US.png", 30, 10);
  }

  // Reads the locale file of the given languages in a fresh store.
  Tavlin::Test::Reader& read(const std::vector<std::string>& ids)
  {
    std::vector<std::vector<std::string>> lines;
    // Keeps the columns of the languages asked for: for fr_FR alone the rows become "Bonjour" and
    // "Oui". So ids must be the beginning of three, and no longer than it.
    for (const auto& line : three_lines)
      lines.emplace_back(line.begin(), line.begin() + ids.size());
    open_locales(ids, lines);
    // Starts in the source language. The Reader of an earlier call is destroyed here, and
    // references to its store end with it.
    reader = std::make_unique<Tavlin::Test::Reader>(ids.front());
    reader->file_io.data().init().read_locale();
    font = std::make_shared<Component::Font>("Dialog", "font", "fonts/DejaVuSans.ttf", 20);
    return *reader;
  }

  std::shared_ptr<Component::Base> picture(const std::string& file, bool store)
  {
    // The given function makes each picture and notes its file name in made, so a test sees which
    // files were used and in what order. read() must have been called before.
    return reader->file_io.data().pictures().load_locale_dependent_image(
      "Support", "image", file,
      [this](const std::string& name) {
        made.push_back(name);
        return std::make_shared<Component::Image>("Support", "image", name, 5, Collision_type::BOX,
                                                  false);
      },
      store);
  }

  Third_party::SDL::Image text_core(const std::string& text)
  {
    // Uses the font and colour that the tests give to the builder, so equal text gives an equal
    // image.
    return Third_party::SDL::create_text(font->core(), "102030", text);
  }

  std::unique_ptr<Tavlin::Test::Reader> reader;
  std::shared_ptr<Component::Font> font;
  // Grows with each call of picture(); a test that calls it twice clears it in between.
  std::vector<std::string> made;
};
} // namespace

TEST_F(Localised_builders, a_single_language_gives_plain_pictures_and_texts)
{
  Content& content = read({"fr_FR"}).content;
  reader->file_io.data().pictures().create_locale_dependent_text("greeting", font, "102030", "Bonjour", 42);
  // Requested as the base type and then cast, to prove that the stored object is itself an image
  // and not a conditional that selects one.
  auto text = std::dynamic_pointer_cast<Component::Image>(
    content.request<Component::Base>("greeting", "image"));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->core(), text_core("Bonjour"));
  EXPECT_EQ(text->z(), 42);
  EXPECT_DOUBLE_EQ(text->scale(), 0.75);
  EXPECT_EQ(text->collision(), Collision_type::UNCLICKABLE);
  EXPECT_FALSE(text->on());

  // A copy of the default picture, although variants exist: none is looked at.
  auto plain
    = std::dynamic_pointer_cast<Component::Image>(picture("images/interface/support.png", false));
  ASSERT_TRUE(plain);
  EXPECT_EQ(made, (std::vector<std::string>{"images/interface/support.png"}));
  EXPECT_EQ(plain->width(), 20);
  EXPECT_EQ(plain->z(), 5);
  // With store false the picture is only returned, not put in the store.
  EXPECT_FALSE(content.request<Component::Base>("Support", "image"));
}

TEST_F(Localised_builders, several_languages_give_one_text_per_language)
{
  Content& content = read(three).content;
  content.get<Text>(GAME_CURRENT_LOCALE)->set("de_DE");
  // The mark is cleared so that the check below shows the effect of the build alone: the language
  // is still de_DE afterwards, but marked as altered.
  content.get<Text>(GAME_CURRENT_LOCALE)->mark_as_unaltered();
  reader->file_io.data().pictures().create_locale_dependent_text("greeting", font, "102030", "Bonjour", 7);
  EXPECT_EQ(in_use(content), "de_DE");
  EXPECT_TRUE(content.get<Text>(GAME_CURRENT_LOCALE)->was_altered());
  ASSERT_TRUE(content.request<Text_conditional>("greeting", "image"));
  for (const auto& [locale, line] : std::vector<std::pair<std::string, std::string>>{
         {"fr_FR", "Bonjour"}, {"en_US", "Hello"}, {"de_DE", "Hallo"}})
  {
    auto image = in_locale<Component::Image>(content, locale, "greeting", "image");
    ASSERT_TRUE(image) << locale;
    EXPECT_EQ(image->core(), text_core(line)) << locale;
    EXPECT_EQ(image->z(), 7);
    EXPECT_FALSE(image->on());
  }
  EXPECT_FALSE(in_locale<Component::Image>(content, "it_IT", "greeting", "image"));

  // "Au revoir" is in no row of the locale file; en_US, the first language after the source, is
  // the one named.
  EXPECT_FATAL(
    reader->file_io.data().pictures().create_locale_dependent_text("farewell", font, "102030", "Au revoir", 7),
    "Line \"Au revoir\" has no en_US translation in data/locale.yaml");
}

TEST_F(Localised_builders, a_picture_is_localised_for_every_language_or_for_none)
{
  Content& content = read(three).content;
  auto localised = picture("images/interface/support.png", true);
  EXPECT_EQ(made, (std::vector<std::string>{"images/interface/support.png",
                                            "images/interface/support.en_US.png",
                                            "images/interface/support.de_DE.png"}));
  // The store holds the same object that was returned, the one that selects a picture by language.
  EXPECT_EQ(content.request<Component::Base>("Support", "image"), localised);
  for (const auto& [locale, width] :
       std::vector<std::pair<std::string, int>>{{"fr_FR", 20}, {"en_US", 30}, {"de_DE", 40}})
    EXPECT_EQ(in_locale<Component::Image>(content, locale, "Support", "image")->width(), width)
      << locale;

  // de_DE lacks its variant: a plain copy in every language.
  made.clear();
  auto plain = picture("images/interface/donate.png", false);
  EXPECT_EQ(made, (std::vector<std::string>{"images/interface/donate.png",
                                            "images/interface/donate.en_US.png"}));
  // An image and not a conditional, although the en_US variant had already been made when de_DE
  // turned out to have none.
  ASSERT_TRUE(std::dynamic_pointer_cast<Component::Image>(plain));
  // The stored support picture is untouched: the plain donate picture would be 20 wide.
  EXPECT_EQ(in_locale<Component::Image>(content, "en_US", "Support", "image")->width(), 30);
}

TEST(Localised_builders_without_locales, need_the_locale_file_first)
{
  // No read_locale() here, so the list of languages is absent. The build stops at that, which is
  // why a null font will do.
  Tavlin::Test::Reader reader;
  EXPECT_FATAL(reader.file_io.data().pictures().create_locale_dependent_text("x", nullptr, "000000", "x", 0),
               "Cannot find Game:available_locales");
}
