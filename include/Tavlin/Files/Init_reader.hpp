#pragma once

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Files/Game_data.hpp>
#include <Tavlin/Store_access.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/geometry.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tavlin::Files
{

// The reader of the init file, the game's description, and of the
// languages it declares; a part of the game data, whose common rules it
// reads by.
class Init_reader : public Store_access
{
public:
  Init_reader(Content& content, Game_data& data);

  // The id that names the game's per-user folder: the init file's id, else
  // its name folded to lower-case ASCII letters and digits joined by "-".
  // One that names no folder of its own, or is longer than max_game_id,
  // ends the program.
  std::string game_id() const;
  static constexpr std::size_t max_game_id = 64;

  // The game description; stores the first room to load in Game:new_room.
  // In play, `player_files`, when given, reads the player's saves once the
  // start room is known and before the interface is read.
  void read_init(const std::function<void(const Third_party::Yaml& init)>& player_files = nullptr);
  // The parts of the game description that read_init reads.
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
  // <id>:image, the text rendered once per declared language; drawn from a
  // point of the screen, each language's picture keeps inside the screen.
  void create_locale_dependent_text(const std::string& id, std::shared_ptr<Component::Font> font,
                                    const std::string& colour, const std::string& text, int z,
                                    std::optional<Point> at = std::nullopt);
  // A picture with a variant per declared language when every variant
  // exists (<name>.<locale>.png beside <name>.png), else a plain copy.
  std::shared_ptr<Component::Base> load_locale_dependent_image(
    const std::string& entity, const std::string& component, const std::string& file,
    const std::function<std::shared_ptr<Component::Image>(const std::string&)>& make, bool store);

  // Which fast-forward picture shows: 0 or 1, or 2 for none.
  static std::function<std::size_t(const std::string&)>
  fast_forward_selector(const Content& content);
  static std::shared_ptr<Component::Image> make_support_text(const std::string& file);
  static std::shared_ptr<Component::Image> make_support_button(const std::string& file);

private:
  Game_data& m_data;

  void read_loading_spin(const Third_party::Yaml& init);
  void read_fonts(const Third_party::Yaml& init);
  void read_text_items(const Third_party::Yaml& init);
  void read_default_reactions(const Third_party::Yaml& init);
  void read_fast_forward(const Third_party::Yaml& init);
  void choose_locale(const std::vector<std::string>& declared);

  // The common rules, as the game data reads them.
  std::unique_ptr<Third_party::Yaml> open_document(const std::string& member) const
  {
    return m_data.open_document(member);
  }
  void guarded(const std::function<void()>& read) const { m_data.guarded(read); }
  std::string line(const Third_party::Yaml::Node& node) const { return m_data.line(node); }
  void read_step(const Third_party::Yaml::Node& step, Component::Action& action) const
  {
    m_data.read_step(step, action);
  }
};

} // namespace Tavlin::Files
