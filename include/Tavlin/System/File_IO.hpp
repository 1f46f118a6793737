#pragma once

#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/System/Base.hpp>
#include <Tavlin/Third_party/Yaml.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tavlin::System
{

// Reads the game's data, the configuration and the save games, and writes
// the last two.
class File_IO : public Base
{
public:
  explicit File_IO(Content& content);
  // The settings of the per-user configuration file, or their defaults.
  void read_config();
  // The game description; stores the first room to load in Game:new_room.
  void read_init();
  // The parts of the game description that read_init reads.
  void read_init_general(const Third_party::Yaml& init);
  void read_init_achievement(const Third_party::Yaml& init);
  void read_init_cursor(const Third_party::Yaml& init);
  void read_init_inventory(const Third_party::Yaml& init);
  void read_init_functions(const Third_party::Yaml& init);
  void read_init_global_items(const Third_party::Yaml& init);
  void read_init_text_defaults(const Third_party::Yaml& init);
  void read_init_interface(const Third_party::Yaml& init);
  // Chooses the first room: a forced room, else the newest save, else the
  // game's start room.
  void read_savefiles(const Third_party::Yaml& init);

  // The declared languages, their translation tables and the language in use.
  void read_locale();
  // <id>:image, the text rendered once per declared language.
  void create_locale_dependent_text(const std::string& id, std::shared_ptr<Component::Font> font,
                                    const std::string& colour, const std::string& text, int z);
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

  void write_config();
  void write_savefile();
  void run() override;

private:
  void read_config_gamepads(const Third_party::Yaml::Node& gamepads);
  std::string config_file_name() const;
  void read_loading_spin(const Third_party::Yaml& init);
  void read_fonts(const Third_party::Yaml& init);
  void read_text_items(const Third_party::Yaml& init);
  void read_default_reactions(const Third_party::Yaml& init);
  void read_fast_forward(const Third_party::Yaml& init);
  void choose_locale(const std::vector<std::string>& declared);
  // The text of Save:suffix, which names this game's own configuration and saves.
  std::string suffix() const;
};

} // namespace Tavlin::System
