/*
 * Checks that a Simple hands out a live reference to its value and flags a set, and that the text
 * form of the component templates holds the kind and the key but no value.
 */
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Utils/gamepad.hpp>
#include <Tavlin/Utils/geometry.hpp>
#include <Tavlin/types.hpp>

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

namespace C = Tavlin::Component;

TEST(Simple, set_marks_altered_and_value_sees_it)
{
  C::Simple<std::string> text("Game", "new_room", "hall");
  // The reference is bound before the sets, so the last check holds only if set() assigns to the
  // stored string in place.
  const std::string& seen = text.value();
  EXPECT_FALSE(text.was_altered());
  // An equal value still counts as altered: the flag tells that set() was called, not that the
  // value differs.
  text.set("hall");
  EXPECT_TRUE(text.was_altered());
  text.set("cellar");
  EXPECT_EQ(seen, "cellar");
}

TEST(Simple, text_forms_show_the_kind_and_key_only)
{
  // Kinds such as N6Tavlin10Input_modeE are mangled names in the Itanium C++ ABI, each part
  // preceded by its length (6 for Tavlin, 10 for Input_mode), so these expectations depend on the
  // compiler and its standard library.
  std::vector<std::pair<std::string, std::string>> cases = {
    {C::Simple<int>("W", "width", 1).str(), "Simple<int>(W:width)"},
    {C::Simple<double>("Camera", "zoom", 1.0).str(), "Simple<double>(Camera:zoom)"},
    {C::Simple<std::string>("a", "b", "x").str(), "Simple<std::string>(a:b)"},
    {C::Simple<Tavlin::Input_mode>("I", "m", Tavlin::Input_mode::mouse).str(),
     "Simple<N6Tavlin10Input_modeE>(I:m)"},
    {C::Simple<Tavlin::Vector>("Stick", "direction", Tavlin::Vector(0, 0)).str(),
     "Simple<N6Tavlin6VectorE>(Stick:direction)"},
    {C::Simple<Tavlin::Gamepad_info>("1118:654", "gamepad",
                                     Tavlin::Gamepad_info("1118:654", Tavlin::Gamepad_labels{}, true))
       .str(),
     "Simple<N6Tavlin12Gamepad_infoE>(1118:654:gamepad)"},
    {C::Simple<SDL_GameController*>("Gamepad_0", "pointer", nullptr).str(),
     "Simple<P19_SDL_GameController>(Gamepad_0:pointer)"},
    {C::Simple<std::function<void()>>("Game", "loading_callback", [] {}).str(),
     "Simple<St8functionIFvvEE>(Game:loading_callback)"},
    {C::Tuple<std::string, double, int>("Save_1", "info", {"hall", 1.0, 2}).str(),
     "Tuple<...>(Save_1:info)"},
    {C::Tuple<double, double, bool>("Camera", "fade", {0, 1, true}).str(), "Tuple<...>(Camera:fade)"},
    {C::Pair<double, double>("Gamepad", "rumble", {1, 2}).str(), "Pair<double,double>(Gamepad:rumble)"},
    {C::Array<double, 4>("Camera", "shake", {1, 2, 3, 4}).str(), "Array<double,4>(Camera:shake)"},
    {C::Set("Game", "visited_rooms", {}).str(), "Set<std::string>(Game:visited_rooms)"},
    {C::Vector("Dialog", "choices", {}).str(), "Vector<std::string>(Dialog:choices)"},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(text, expected);
}
