/*
 * Builds the game's menus as trees of rows and drives them while the game runs. The constructor
 * fills a table of callbacks keyed by menu and effect name, and init builds the trees, which later
 * steps look up by menu name. On a call to run, requests and signals left in the shared content
 * show, hide or rebuild menus; then, in menu status, a click is turned into a changed setting, an
 * action or a callback, and the highlight is redrawn. The menu in use is the one named by
 * "current_menu" of "Game".
 */
#include <Tavlin/System/Menu.hpp>

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/System/Menu_measures.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/string.hpp>

#include <deque>
#include <utility>

namespace Tavlin::System
{

using Text = Component::Simple<std::string>;

namespace
{
constexpr std::uint8_t overlay_alpha = 64;

// The text before the first occurrence of the part, or all of it.
std::string cut_before(const std::string& text, const std::string& part)
{
  // When the part is absent, find gives npos, which substr takes as "up to the end"; highlight
  // relies on this for names without an arrow.
  return text.substr(0, text.find(part));
}

// Menus whose rows are changed with arrows: highlight and menu_clicked treat these apart from
// menus made of buttons.
bool is_settings_like(const std::string& menu)
{
  return menu == "Settings" || menu == "Controls";
}
} // namespace

Menu::Menu(Content& content, Game_observer* observer)
  : Base(content)
  , m_observer(observer)
{
  // The closures are stored in m_callbacks and hold this object's address, so they are valid only
  // while it lives at the same place.
  auto bind = [this](void (Menu::*effect)(const std::string&, const std::string&)) {
    return [this, effect](const std::string& menu, const std::string& name) {
      (this->*effect)(menu, name);
    };
  };
  // Registered before Quit: a later callback for the same menu and effect replaces the earlier
  // one, so these lines must keep their order.
  for (const std::string& entry : Config::exit_menu_items)
    create_callback("Exit", entry, bind(&Menu::open_exit_entry));
  // Quit leaves the menus instead of opening one.
  create_callback("Exit", "Quit", bind(&Menu::quit_game));
  create_callback("Exit", "Support", bind(&Menu::open_support));
  create_callback("Exit", "Ok", bind(&Menu::close_menu));
  // A save or a call is done once its answer is read: its OK goes back to
  // play.
  create_callback("Saved", "Ok", bind(&Menu::close_menu));
  create_callback("Message", "Ok", bind(&Menu::close_menu));
  create_callback("New_game", "Ok", bind(&Menu::start_new_game));
  create_callback("End", "End_new_game", bind(&Menu::restart_from_end));
  create_callback("End", "End_quit", bind(&Menu::leave_game));
  create_callback("New_game", "Cancel", bind(&Menu::cancel_new_game));
  create_callback("Wanna_save", "Ok", bind(&Menu::confirm_save));
  create_callback("Wanna_save", "Cancel", bind(&Menu::cancel_save));
  create_callback("Wanna_load", "Ok", bind(&Menu::confirm_load));
  create_callback("Wanna_load", "Cancel", bind(&Menu::cancel_load));
  create_callback("Save_failed", "Ok", bind(&Menu::back_from_write_failure));
  create_callback("Quit_failed", "Ok", bind(&Menu::quit_anyway));
  create_callback("Quit_failed", "Cancel", bind(&Menu::back_from_quit_failure));
  for (const char* menu : {"Controls", "Phone", "Settings", "Save", "Load"})
    create_callback(menu, "Ok", bind(&Menu::back_to_exit_menu));
  // The effect names carry the slot, as "Load_" or "Save_" and its id, so one method serves all
  // slots and reads from the name which was chosen.
  for (const std::string& slot : Config::save_ids)
  {
    create_callback("Load", "Load_" + slot, bind(&Menu::choose_load_slot));
    create_callback("Save", "Save_" + slot, bind(&Menu::choose_save_slot));
  }
}

Menu::~Menu() = default;

void Menu::create_callback(const std::string& menu, const std::string& effect, Callback callback)
{
  m_callbacks.insert_or_assign(Component::Id(menu, effect), std::move(callback));
}

// Rows count from zero: a caller asking for 3 fills (*tree)[0] to (*tree)[2]. Adding a row means
// raising the count as well.
std::shared_ptr<Component::Menu> Menu::new_menu(const std::string& menu, std::size_t rows)
{
  auto tree = m_content.set<Component::Menu>(menu, "menu");
  tree->split(Component::Split_direction::VERTICAL, rows);
  return tree;
}

// The true given to the last row asks for Ok alone; the menus that init builds with false have a
// Cancel callback too.
void Menu::make_text_box(const std::string& menu, const std::string& title,
                         const std::string& text)
{
  auto tree = new_menu(menu, 3);
  make_text_menu_title((*tree)[0], title);
  make_text_menu_text((*tree)[1], text);
  make_oknotok_item((*tree)[2], true);
}

// One share is found over all the labels, each in a row of its own, so that they are drawn alike.
// It is measured on the localised texts.
double Menu::exit_items_share(std::span<const std::string> ids) const
{
  std::vector<Fit_row> rows;
  for (const std::string& id : ids)
    rows.push_back({{exit_fit(locale(interface_text(id)->value()))}});
  return fitting_share(rows);
}

void Menu::init()
{
  // Row 0 is the logo, 8 the Ok and 9 the support item, which leaves rows 1 to 7: more than seven
  // entries would run into the Ok row.
  auto exit = new_menu("Exit", 10);
  // The origin the rows are placed from: half a panel to the left of the background's position,
  // and raised so that the middle of the content falls on it. With a top of 100 and a bottom of
  // 700, the shift is -400. It must exist before init_controls_menu, which fetches it.
  m_content.set<Component::Relative_position>(
    "Menu", "reference", m_content.get<Component::Position>("Menu_background", "position"),
    Vector(-menu_panel_width / 2, -(menu_content_top + menu_content_bottom) / 2), 1.0);
  make_exit_menu_item((*exit)[0], "Menu_logo", 130);
  const double exit_share = exit_items_share(Config::exit_menu_items);
  for (std::size_t k = 1; k <= Config::exit_menu_items.size(); ++k)
    make_exit_menu_item((*exit)[k], Config::exit_menu_items[k - 1], 220 + 90 * int(k - 1),
                        exit_share);
  make_oknotok_item((*exit)[8], true);
  make_support_item(exit, 9);

  auto new_game = new_menu("New_game", 3);
  make_text_menu_title((*new_game)[0], "New_game");
  make_text_menu_text((*new_game)[1], "Wanna_restart");
  make_oknotok_item((*new_game)[2], false);

  for (const auto& [menu, title] : {std::pair{"Wanna_save", "Save"}, std::pair{"Wanna_load", "Load"}})
  {
    auto tree = new_menu(menu, 3);
    make_text_menu_title((*tree)[0], title);
    // The menu's own name is also the id of its question.
    make_text_menu_text((*tree)[1], menu);
    make_oknotok_item((*tree)[2], false);
  }
  make_text_box("Saved", "Save", "Saved");
  // Built by a function of its own, as are the load and save menus, because run builds them again
  // when their contents change.
  init_controls_menu();
  make_text_box("Phone", "Phone", "No_number_text");
  init_loadsave_menus();
  m_content.set<Component::Menu>("Message", "menu");
  m_content.set<Component::Menu>("End", "menu");

  // Title in row 0 and Ok in row 7, so there is room for six settings. Their tops go from 135 in
  // steps of 115: the third stands at 365.
  auto settings = new_menu("Settings", 8);
  make_text_menu_title((*settings)[0], "Settings");
  const double share = settings_share(Config::settings_menu_items);
  for (std::size_t k = 1; k <= Config::settings_menu_items.size(); ++k)
    make_settings_item((*settings)[k], Config::settings_menu_items[k - 1], 135 + 115 * int(k - 1),
                       share);
  make_oknotok_item((*settings)[7], true);

  auto overlay = m_content.set<Component::Image>("Menu_overlay", "image", int(screen_width),
                                                 int(screen_height), 0, 0, 0, overlay_alpha);
  overlay->on() = false;
  overlay->z() = Depth::veil;
  // It covers the whole screen, so it must not take the clicks meant for the menu.
  overlay->set_collision(Collision_type::UNCLICKABLE);
  m_content.set<Component::Absolute_position>("Menu_overlay", "position", Point(0, 0), true);
}

void Menu::run()
{
  // A game without menus: the input-mode signal is still consumed, since
  // the interface would otherwise drop its object labels in every frame.
  if (signal("Game", "no_menu"))
  {
    receive("Input_mode", "changed");
    return;
  }
  // Creation is handled before deletion, so if both name the same menu in one call it ends hidden.
  // Removing the request keeps it from being served again.
  if (auto create = m_content.request<Text>("Menu", "create"))
  {
    show_menu(create->value());
    remove("Menu", "create");
  }
  if (auto destroy = m_content.request<Text>("Menu", "delete"))
  {
    hide_menu(destroy->value());
    remove("Menu", "delete");
  }
  // A write that failed, noticed in any status.
  const bool save_failed = receive("Saves", "write_failed");
  const bool settings_failed = receive("Settings", "write_failed");
  const bool quit_failed = receive("Game", "quit_failed");
  if (receive("Saves", "have_changed"))
  {
    delete_menu("Load");
    delete_menu("Save");
    init_loadsave_menus();
    // A list on screen shows its new rows at once.
    const std::string current = m_content.value<Text>("Game", "current_menu", std::string());
    if (status()->is(Status::in_menu) && (current == "Save" || current == "Load"))
    {
      hide_menu(current);
      show_menu(current);
    }
  }
  if (receive("Input_mode", "changed"))
  {
    // The text and the number of rows depend on the device (5 with a gamepad, else 3), so the tree
    // is rebuilt, even during play, to be right when next opened.
    delete_menu("Controls");
    init_controls_menu();
  }
  if (!status()->is(Status::in_menu))
    return;
  if (receive("Menu", "clicked"))
    menu_clicked();
  // One message at a time: a failed quit goes before a failed write, and a failed save before
  // failed settings.
  if (quit_failed)
    show_quit_failure();
  else if (save_failed || settings_failed)
    show_write_failure(save_failed ? "Save" : "Settings");
  // Asked again, since a click may just have popped the menu status.
  if (status()->is(Status::in_menu))
    highlight();
}

// Walks the current tree breadth first, turning its images on and showing the selected button
// through its alpha. With a gamepad and no selection, the first suitable item met becomes the
// selection.
void Menu::highlight()
{
  const Input_mode mode = m_content.value<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE);
  const std::string current = m_content.value<Text>("Game", "current_menu");
  auto tree = m_content.get<Component::Menu>(current, "menu");
  const bool settings_like = is_settings_like(current);

  std::string active;
  // In a settings menu, the name shared by a row's images: "Gamepad_style_left_arrow" gives
  // "Gamepad_style", so pointing at one arrow lights the whole row.
  std::string row;
  if (auto item = m_content.request<Text>("Interface", "active_menu_item"))
  {
    active = item->value();
    row = contains(active, "_left_arrow") ? cut_before(active, "_left_arrow")
                                          : cut_before(active, "_right_arrow");
  }

  std::deque<Node> queue{tree->root()};
  while (!queue.empty())
  {
    Node node = queue.front();
    queue.pop_front();
    for (std::size_t i = 0; i < node.nb_children(); ++i)
      queue.push_back(node[i]);
    if (!node.has_image())
      continue;
    const auto& image = node.image();
    const std::string& name = image->entity();
    // Once active is set, this test fails for the remaining nodes, so the first match in walk
    // order wins. A settings row is stored without its arrow suffix, a button under its full name.
    if (mode == Input_mode::gamepad && active.empty())
    {
      if (settings_like && contains(name, "_left_arrow"))
        active = cut_before(name, "_left_arrow");
      else if (!settings_like && contains(name, "_button"))
        active = name;
      // Only an item the pad can move from: an empty selection would name
      // nothing in the menu.
      if (!active.empty())
      {
        m_content.set<Text>("Interface", "active_menu_item", active);
        m_content.set<Text>("Interface", "gamepad_active_menu_item", active);
      }
    }
    bool highlighted = name == active;
    if (settings_like && !row.empty() && !highlighted)
      highlighted = contains(name, row);
    // A finger does not rest on an item as a pointer does, so nothing is lit.
    if (mode == Input_mode::touchscreen)
      highlighted = false;
    // Images such as the controls text are created off; this turns them on. An unselected button
    // stays on too, merely with alpha 0.
    image->on() = true;
    if (contains(name, "_button"))
      image->set_alpha(highlighted ? 255 : 0);
  }
}

// The clicked item's name, less "_button", is the entity whose "effect" says what to do.
void Menu::menu_clicked()
{
  const std::string item = m_content.value<Text>("Interface", "active_menu_item");
  const std::string id = cut_before(item, "_button");
  const std::string current = m_content.value<Text>("Game", "current_menu");
  auto effect = m_content.request<Text>(id, "effect");

  // Here an item without an effect is an arrow, which steps its setting and ends the click; of
  // those with one, just "Ok" goes on to the callbacks.
  if (is_settings_like(current))
  {
    if (!effect)
    {
      auto tree = m_content.get<Component::Menu>(current, "menu");
      std::string setting;
      std::string value;
      if (contains(id, "_left_arrow"))
      {
        setting = cut_before(id, "_left_arrow");
        value = tree->decrement(setting, setting_wraps(setting));
      }
      else if (contains(id, "_right_arrow"))
      {
        setting = cut_before(id, "_right_arrow");
        value = tree->increment(setting, setting_wraps(setting));
      }
      else
        return;
      // A scale at the end the arrow points to stays as it is.
      if (value.empty() && !setting_wraps(setting))
        return;
      apply_setting(setting, value);
      emit("Click", "play_sound");
      return;
    }
    if (effect->value() != "Ok")
      return;
  }
  if (!effect)
    return;

  const std::string name = effect->value();
  // An effect that names an action leaves the menu and hands that action to the character; it is
  // looked up before the callbacks and so takes precedence over them.
  if (auto action = m_content.request<Component::Action>(name, "action"))
  {
    hide_menu(current);
    status()->pop();
    m_content.set<Component::Variable>("Character", "triggered_action", action);
    return;
  }
  // The key includes the menu, so "Ok" can differ from one to the next. A new effect needs its
  // create_callback in the constructor, or this check fails.
  auto found = m_callbacks.find(Component::Id(current, name));
  check(found != m_callbacks.end(), "Unknown menu effect: " + current + ":" + name);
  emit("Click", "play_sound");
  found->second(current, name);
}

} // namespace Tavlin::System
