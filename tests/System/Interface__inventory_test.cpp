#include "System/interface_world.hpp"
#include "support/faces.hpp"

#include <Tavlin/Component/Inventory.hpp>

namespace Tavlin::Test
{
namespace
{

using Type = System::Interface::Label_type;

class Inventory_bar : public Interface_world
{
protected:
  void carry(int n)
  {
    auto bag = inventory();
    for (int i = 0; i < n; ++i)
    {
      const std::string item = "i" + std::to_string(i);
      c().set<Component::Image>(item, "image", 40, 40, 100, 100, 100, 255);
      bag->add(item);
    }
  }
  std::shared_ptr<Component::Inventory> inventory()
  {
    return c().get<Component::Inventory>("Game", "inventory");
  }
  Point origin() { return position("Inventory", "origin"); }
  Point selector() { return position("Gamepad_action_selector"); }
  // Where a slide started this frame ends.
  void finish(const std::string& entity)
  {
    if (auto slide = c().request<Component::GUI_animation>(entity, "animation"))
    {
      slide->finalize();
      c().remove(entity, "animation");
    }
  }
};

TEST_F(Inventory_bar, slides_to_its_place_by_status_and_mode)
{
  struct Case
  {
    Status status;
    Input_mode mode;
    double scale;
    double bar;
    double anchor;
  };
  const Input_mode mouse = Input_mode::mouse, touch = Input_mode::touchscreen,
                   pad = Input_mode::gamepad;
  for (const Case& k : {Case{Status::idle, mouse, 1, 1080, 900}, Case{Status::idle, touch, 1, 1080, 900},
                        Case{Status::idle, pad, 1, 1130, 950}, Case{Status::idle, pad, 2, 1180, 820},
                        Case{Status::action, mouse, 1, 1130, 950},
                        Case{Status::cutscene, touch, 1.5, 1155, 885},
                        // No active label: the anchor stays where it is.
                        Case{Status::in_inventory, mouse, 1, 930, 500},
                        Case{Status::object, pad, 1, 930, 500},
                        Case{Status::inventory_action, pad, 1, 930, 500},
                        // Menus leave everything alone.
                        Case{Status::in_menu, mouse, 1, 500, 500}})
  {
    SCOPED_TRACE(std::to_string(int(k.status)) + " " + std::to_string(int(k.mode)) + " "
                 + std::to_string(k.scale));
    set_interface_scale(c(), k.scale);
    set_status(k.status);
    mode(k.mode);
    c().get<Component::Position>("Inventory", "origin")->set(Point(0, 500));
    c().get<Component::Position>("Gamepad_action_selector", "position")->set(Point(0, 500));
    ui.part<System::Bag>().update(false);
    finish("Inventory");
    finish("Gamepad_action_selector");
    EXPECT_EQ(origin(), Point(0, k.bar));
    EXPECT_DOUBLE_EQ(selector().y(), k.anchor);
    if (k.anchor != 500)
    {
      EXPECT_DOUBLE_EQ(selector().x(), 1920 - 260 * k.scale);
    }
  }
}

TEST_F(Inventory_bar, a_slide_under_way_takes_the_new_target_and_keeps_its_times)
{
  c().get<Component::Position>("Inventory", "origin")->set(Point(0, 1080));
  clock(10);
  set_status(Status::in_inventory);
  ui.part<System::Bag>().update(false);
  auto slide = c().get<Component::GUI_animation>("Inventory", "animation");
  EXPECT_TRUE(slide->update(10.1));
  EXPECT_LT(origin().y(), 1080);
  EXPECT_GT(origin().y(), 930);

  // Closed before the bar is up: the same slide turns back home.
  clock(10.1);
  set_status(Status::idle);
  ui.part<System::Bag>().update(false);
  EXPECT_EQ(c().get<Component::GUI_animation>("Inventory", "animation"), slide);
  EXPECT_FALSE(slide->update(10.25));
  EXPECT_EQ(origin(), Point(0, 1080));
}

TEST_F(Inventory_bar, twelve_items_scroll_in_nine_slots_with_their_arrows)
{
  carry(12);
  const double slots[] = {272, 444, 616, 788, 960, 1132, 1304, 1476, 1648};
  struct Case
  {
    int scroll;
    bool left;
    bool right;
  };
  for (const Case& k : {Case{0, false, true}, Case{2, true, true}, Case{3, true, false}})
  {
    SCOPED_TRACE(k.scroll);
    while (int(inventory()->position()) < k.scroll)
      inventory()->next(System::interface_scale(c()));
    ui.part<System::Bag>().update(false);
    const Point o = origin();
    for (int i = 0; i < 12; ++i)
    {
      const std::string item = "i" + std::to_string(i);
      const bool visible = i >= k.scroll && i < k.scroll + 9;
      EXPECT_EQ(image(item)->on(), visible) << item;
      if (visible)
      {
        EXPECT_EQ(position(item), o + Vector(slots[i - k.scroll], 75)) << item;
      }
    }
    EXPECT_EQ(image("Left_arrow")->on(), k.left);
    EXPECT_EQ(image("Right_arrow")->on(), k.right);
  }
  EXPECT_FALSE(inventory()->next(System::interface_scale(c()))); // the last item is shown

  inventory()->clear();
  carry(9);
  ui.part<System::Bag>().update(false);
  EXPECT_FALSE(image("Left_arrow")->on());
  EXPECT_FALSE(image("Right_arrow")->on());

  inventory()->add("ghost");
  EXPECT_FATAL(ui.part<System::Bag>().update(false), "Cannot find ghost:image");
}

// At every interface size the bar and its items grow together: fewer
// slots, farther apart, the row centred on the screen; the open bar stands
// as high as its band.
// Up to Large's size: at Huge the bag is drawn as at Large, about a fifth of
// the screen's height, not more than a quarter of it.
TEST_F(Inventory_bar, the_band_its_items_and_their_slots_grow_with_the_interface)
{
  carry(15);
  c().set<Text>("Interface", "active_object", "i1");
  set_status(Status::in_inventory);
  struct Case
  {
    double scale;
    int slots;
    double first;
  };
  for (const Case& k : {Case{2.0 / 3, 14, 214.67}, Case{1, 9, 272}, Case{1.5, 6, 315}, Case{2, 6, 315}})
  {
    SCOPED_TRACE(k.scale);
    set_interface_scale(c(), k.scale);
    ui.init();
    ui.part<System::Bag>().update(false);
    finish("Inventory");
    const double bar = std::min(k.scale, 1.5);
    const double band = 150 * bar;
    EXPECT_LE(band, 1080 / 4.0);
    EXPECT_EQ(origin(), Point(0, 1080 - band));
    auto background = image("Inventory_background");
    EXPECT_NEAR(background->height() * background->scale(), band, 1);
    EXPECT_EQ(image("Left_arrow")->scale(), bar);
    EXPECT_EQ(position("Left_arrow").y(), 1080 - band / 2);
    for (int i = 0; i < 15; ++i)
      EXPECT_EQ(image("i" + std::to_string(i))->on(), i < k.slots) << i;
    EXPECT_NEAR(position("i0").x(), k.first, 0.01);
    EXPECT_EQ(position("i0").y(), 1080 - band / 2);
    EXPECT_NEAR(position("i1").x() - position("i0").x(), 172 * bar, 1e-9);
    EXPECT_DOUBLE_EQ(image("i0")->scale(), 0.7 * bar);
    EXPECT_DOUBLE_EQ(image("i1")->scale(), 0.9 * bar);
    // The row is centred.
    EXPECT_NEAR(position("i0").x() + position("i" + std::to_string(k.slots - 1)).x(), 1920, 1e-6);
    while (inventory()->next(System::interface_scale(c())))
      ;
    EXPECT_EQ(inventory()->position(), std::size_t(15 - k.slots));
    while (inventory()->prev())
      ;
  }
}

// A bag opened to use something on an object tells on its tab what for,
// in the game's words, and whether anything carried fits it (an item in
// hand is never told so); closed, the tab is the bag's again.
// An empty bag says so in its band's middle, in the game's words, written
// anew in another language; the words go with the first item.
TEST_F(Inventory_bar, an_empty_bag_shows_its_words_until_something_is_in_it)
{
  set_status(Status::in_inventory);
  c().set<Text>("Bag_empty", "text", "Nothing here.");
  ui.part<System::Bag>().update(false);
  auto words = image("Inventory_empty");
  EXPECT_TRUE(words->on());
  EXPECT_EQ(Frame_harness::text_of(*words), "Nothing here.");
  EXPECT_EQ(position("Inventory_empty"), origin() + Vector(960, 75));

  c().set<Text>("Bag_empty", "text", "Rien ici.");
  c().emit("Interface", "reinit");
  ui.run();
  EXPECT_EQ(Frame_harness::text_of(*image("Inventory_empty")), "Rien ici.");
  carry(1);
  ui.part<System::Bag>().update(false);
  EXPECT_FALSE(image("Inventory_empty")->on());
}

TEST_F(Inventory_bar, the_tab_says_what_the_bag_is_open_for_and_when_nothing_fits)
{
  carry(2);
  auto caption = [&] { return Frame_harness::text_of(*image("Inventory_label")); };
  c().set<Text>("vase", "name", "Vase");
  c().set<Text>("vase_inventory", "label", "Fill");
  c().set<Text>("i0", "name", "Coin");
  set_status(Status::object);
  c().set<Text>("Interface", "target_object", "vase");
  ui.part<System::Bag>().update(false);
  EXPECT_EQ(caption(), "Fill \u00b7 Vase \u2014 nothing fits");
  const double wide = position("Chamfer").x();
  h.action("vase_inventory_i1", {});
  ui.part<System::Bag>().update(false);
  EXPECT_EQ(caption(), "Fill \u00b7 Vase \u2014 choose");
  // The tab spans its caption and the interface's margin of 20 on either
  // side.
  EXPECT_LT(position("Chamfer").x(), wide);
  EXPECT_NEAR(image("Inventory_label_background")->width(),
              int((image("Inventory_label")->width() / 2 + 40)), 1);

  // An item held to be used on another: the item's own verb. It may fit
  // something in the room, so it is never told that nothing fits.
  c().remove("Interface", "target_object");
  set_status(Status::in_inventory);
  c().set<Text>("Interface", "source_object", "i0");
  ui.part<System::Bag>().update(false);
  EXPECT_EQ(caption(), "Combine \u00b7 Coin \u2014 choose");

  c().remove("Interface", "source_object");
  ui.part<System::Bag>().update(false);
  EXPECT_EQ(caption(), "Inventory");

  // In the player's language, as the game translates it.
  c().get<Text>(GAME_CURRENT_LOCALE)->set("fr_FR");
  c().set<Text>("vase", "name", "Save");
  set_status(Status::object);
  c().set<Text>("Interface", "target_object", "vase");
  c().remove("vase_inventory", "label");
  ui.part<System::Bag>().update(false);
  EXPECT_EQ(caption(), "Inventaire \u00b7 Sauvegarder \u2014 choisir");

  // A game that words the whole caption, the thing's name where {name}
  // stands; an item held has words of its own.
  c().get<Text>(GAME_CURRENT_LOCALE)->set("en_US");
  c().set<Text>("vase", "name", "Vase");
  c().set<Text>("Bag_choose", "text", "{name}: choose the item to use on it");
  c().set<Text>("Bag_hold", "text", "{name} in hand: choose what to use it on");
  c().set<Text>("Bag_nothing_fits", "text", "Nothing in your bag fits {name}.");
  struct Case
  {
    const char* target;
    const char* held;
    const char* caption;
  };
  for (const Case& k : {Case{"vase", "", "Vase: choose the item to use on it"},
                        Case{"", "i0", "Coin in hand: choose what to use it on"},
                        Case{"", "i1", "Coin in hand: choose what to use it on"}})
  {
    set_status(*k.target ? Status::object : Status::in_inventory);
    c().set<Text>("Interface", "target_object", k.target);
    c().set<Text>("Interface", "source_object", k.held);
    c().set<Text>("i1", "name", "Coin");
    ui.part<System::Bag>().update(false);
    EXPECT_EQ(caption(), k.caption);
  }
}

// An item whose name has no room above it (a face over the bar) is named
// by the bag's caption instead, one text in the place of two: alone in the
// plain bag, with what it would be used on in a bag opened for a thing it
// fits, in the order and the forms that the language words it, alone again
// where it does not fit (the caption then says that nothing fits); the
// caption says the bag's purpose again once the pointer leaves it.
TEST_F(Inventory_bar, an_items_name_without_room_by_it_is_told_by_the_caption)
{
  carry(4);
  auto caption = [&] { return Frame_harness::text_of(*image("Inventory_label")); };
  c().set<Text>("i3", "name", "Coin");
  c().set<Text>("i3", "name_in_text", "the coin");
  c().set<Text>("i3", "state", "inventory");
  c().set<Text>("vase", "name", "Vase");
  c().set<Text>("Bag_choose", "text", "{name}: choose an item");
  c().set<Text>("Bag_nothing_fits", "text", "{name}: nothing fits");
  const double top = System::Inventory_bar::open_y(1.0);
  struct Case
  {
    Status status;
    const char* target;
    bool fits;
    const char* words;
    const char* named;
    const char* after;
  };
  for (const Case& k :
       {Case{Status::in_inventory, "", true, "{name}: use {item} on it", "Coin", "Inventory"},
        Case{Status::object, "vase", true, "{name}: use {item} on it", "Vase: use Coin on it", "Vase: choose an item"},
        Case{Status::object, "vase", true, "Use {the item} on {the name}", "Use the coin on Vase",
             "Vase: choose an item"},
        Case{Status::object, "vase", false, "{name}: use {item} on it", "Coin", "Vase: nothing fits"}})
  {
    SCOPED_TRACE(k.named);
    c().set<Text>("Bag_use_item", "text", k.words);
    if (k.fits)
      h.action("vase_inventory_i3", {});
    else
      c().remove("vase_inventory_i3", "action", true);
    set_status(k.status);
    c().set<Text>("Interface", "target_object", k.target);
    h.frames(30);
    // With room above it, its name stands there; with the bag open to use
    // an item the tab says it, and nothing else names it.
    c().set<Text>("Interface", "active_object", "i3");
    h.frames(2);
    const bool for_use = k.status == Status::object;
    EXPECT_EQ(image("i3_label_back")->on(), !for_use);
    if (for_use)
    {
      EXPECT_EQ(caption(), k.named);
    }
    EXPECT_TRUE(names_missing(c()).empty());
    c().remove("Interface", "active_object");
    h.frames(2);
    // A face over the bar, where its name would stand.
    character("ann", Box{0, top - 160, 1920, top - 2});
    c().set<Text>("Interface", "active_object", "i3");
    h.frames(2);
    EXPECT_FALSE(image("i3_label_back")->on());
    EXPECT_EQ(caption(), k.named);
    for (const Covered& fault : names_missing(c()))
      ADD_FAILURE() << fault.described();
    c().remove("Interface", "active_object");
    h.frames(2);
    EXPECT_EQ(caption(), k.after);
    for (const char* part : {"_head", "_body"})
      c().remove(std::string("ann") + part, "image");
    c().remove("ann", "group");
  }
  // The checker finds a hovered item named nowhere.
  set_status(Status::in_inventory);
  c().set<Text>("Interface", "active_object", "i3");
  h.frames(2);
  image("i3_label_back")->on() = false;
  EXPECT_EQ(names_missing(c()).size(), 1u);
}

TEST_F(Inventory_bar, items_look_held_active_or_plain)
{
  carry(3);
  struct Case
  {
    const char* active;
    const char* held;
    double scale;
    int alpha;
    int highlight;
  };
  for (const Case& k : {Case{"i1", "", 0.9, 255, 255}, Case{"i0", "", 0.7, 255, 0},
                        Case{"i0", "i1", 0.5, 128, 0}, Case{"i1", "i1", 0.5, 128, 0}})
  {
    SCOPED_TRACE(std::string(k.active) + " " + k.held);
    c().set<Text>("Interface", "active_object", k.active);
    if (*k.held)
      c().set<Text>("Interface", "source_object", k.held);
    else
      c().remove("Interface", "source_object", true);
    ui.part<System::Bag>().update(false);
    EXPECT_DOUBLE_EQ(image("i1")->scale(), k.scale);
    EXPECT_EQ(image("i1")->alpha(), k.alpha);
    EXPECT_EQ(image("i1")->highlight(), k.highlight);
  }
}

TEST_F(Inventory_bar, item_positions_move_in_place_so_their_labels_follow_a_scroll)
{
  carry(12);
  // Just taken: it still stands where it was in the room.
  c().set<Component::Absolute_position>("i1", "position", Point(50, 60), false);
  ui.part<System::Bag>().update(false);
  auto i1 = c().get<Component::Relative_position>("i1", "position");
  EXPECT_EQ(i1->absolute_reference(), c().get<Component::Absolute_position>("Inventory", "origin"));

  // A label hangs on the item; the bar scrolls one step.
  set_status(Status::in_inventory);
  auto label = c().set<Component::Relative_position>("i1_label", "global_position", i1,
                                                     Vector(0, -115), 1.0);
  inventory()->next(System::interface_scale(c()));
  ui.part<System::Bag>().update(false);
  EXPECT_EQ(c().get<Component::Position>("i1", "position"), i1);
  EXPECT_EQ(label->value(), origin() + Vector(272, 75 - 115));

  // A steady frame stores nothing new for the items.
  std::vector<Content::Handle> before;
  for (int i = 0; i < 12; ++i)
    before.push_back(c().request<Component::Position>("i" + std::to_string(i), "position"));
  EXPECT_FALSE(before[11]); // never shown
  ui.part<System::Bag>().update(false);
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(c().request<Component::Position>("i" + std::to_string(i), "position"), before[i]);
}

// In the bag, the pad's hints stand in their corner over the bar's right
// end; the label of the item chosen there keeps its place over its item and
// the hints make way for it, at both sizes.
TEST_F(Inventory_bar, the_pad_hints_make_way_for_the_chosen_items_label)
{
  mode(Input_mode::gamepad);
  c().set<Text>("Gamepad", "id", "1:2");
  c().set<Component::Simple<Gamepad_info>>("1:2", "gamepad", Gamepad_info(1, 2, "Xbox 360 Controller"));
  for (const double scale : {1.0, 2.0})
  {
    SCOPED_TRACE(scale);
    set_interface_scale(c(), scale);
    ui.init();
    inventory()->clear();
    carry(int(Component::Inventory::visible_items(scale)));
    const std::string last = "i" + std::to_string(Component::Inventory::visible_items(scale) - 1);
    c().set<Text>(last, "name", "Coin");
    set_status(Status::in_inventory);
    c().set<Text>("Interface", "active_object", last);
    h.frames(30);
    auto box_of = [&](const std::string& back) {
      const Point p = position(back);
      const double w = image(back)->width() * image(back)->scale() / 2;
      const double v = image(back)->height() * image(back)->scale() / 2;
      return Box{p.x() - w, p.y() - v, p.x() + w, p.y() + v};
    };
    const Box label = box_of(last + "_label_back");
    EXPECT_NEAR(Point::center(label).x(), position(last).x(), 1e-9);
    for (const std::string& action : ids())
      for (const std::string piece : {"_button_back", "_label_back"})
        if (!action.empty() && c().request<Component::Image>(action + piece, "image"))
        {
          const Box hint = box_of(action + piece);
          EXPECT_FALSE(hint.xmin < label.xmax && label.xmin < hint.xmax && hint.ymin < label.ymax
                       && label.ymin < hint.ymax)
            << action + piece;
        }
    set_status(Status::idle);
    c().remove("Interface", "active_object");
    h.frames(30);
  }
}

} // namespace
} // namespace Tavlin::Test
