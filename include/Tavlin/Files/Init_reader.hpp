#pragma once

#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Files/Document_rules.hpp>
#include <Tavlin/Files/Localised_pictures.hpp>
#include <Tavlin/Files/Script_reader.hpp>
#include <Tavlin/Store_access.hpp>
#include <Tavlin/Third_party/Yaml.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tavlin::Files
{

// The reader of the init file, the game's description, and of the
// languages it declares, by the common rules of the game data.
class Init_reader : public Store_access
{
public:
  Init_reader(Content& content, const Document_rules& rules, const Script_reader& scripts,
              Localised_pictures& pictures);

  // The id that names the game's per-user folder: the init file's id, else
  // its name folded to lower-case ASCII letters and digits joined by "-".
  // One that names no folder of its own, or is longer than max_game_id,
  // ends the program.
  std::string game_id() const;
  static constexpr std::size_t max_game_id = 64;

  // The parts of the game description, each read from the init file.
  void read_init_general(const Third_party::Yaml& init);
  void read_init_achievement(const Third_party::Yaml& init);
  void read_init_cursor(const Third_party::Yaml& init);
  void read_init_inventory(const Third_party::Yaml& init);
  void read_init_text_defaults(const Third_party::Yaml& init);
  void read_init_interface(const Third_party::Yaml& init);
  // The first room of a new game and the action that enters it.
  void read_init_start_room(const Third_party::Yaml& init);

  // The declared languages, their translation tables and the language in
  // use: the command line's, else the configured one, else one chosen.
  void read_locale();

  // Which fast-forward picture shows: 0 or 1, or 2 for none.
  static std::function<std::size_t(const std::string&)>
  fast_forward_selector(const Content& content);
  static std::shared_ptr<Component::Image> make_support_text(const std::string& file);
  static std::shared_ptr<Component::Image> make_support_button(const std::string& file);

private:
  const Document_rules& m_rules;
  const Script_reader& m_scripts;
  Localised_pictures& m_pictures;

  void read_loading_spin(const Third_party::Yaml& init);
  void read_fonts(const Third_party::Yaml& init);
  void read_text_items(const Third_party::Yaml& init);
  void read_default_reactions(const Third_party::Yaml& init);
  void read_fast_forward(const Third_party::Yaml& init);
  void choose_locale(const std::vector<std::string>& declared);
};

} // namespace Tavlin::Files
