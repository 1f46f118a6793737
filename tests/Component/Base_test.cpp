/*
 * Checks the ids, entity name rules, altered flag and text forms that components get from Base.
 * Most tests run a table of names through a plain Base object, and Valued adds a value text of its
 * own.
 */
#include <Tavlin/Component/Base.hpp>

#include <gtest/gtest.h>

#include <memory>

using Tavlin::Component::Base;
using Tavlin::Component::Id;

namespace
{
struct Valued : Base
{
  Valued(const std::string& e, const std::string& c, std::string value)
    : Base(e, c)
    , m_value(std::move(value))
  {
  }
  std::string str_name() const override { return "Valued"; }
  std::string str_value() const override { return m_value; }
  std::string m_value;
};
} // namespace

TEST(Component_id, equality_compares_names_not_only_hashes)
{
  EXPECT_EQ(Id("Game", "status"), Id("Game", "status"));
  // Swapped names share a hash and two equal names give 0, so distinct ids can collide and
  // equality has to compare the names.
  EXPECT_EQ(Id("Game", "status").hash(), Id("status", "Game").hash());
  EXPECT_FALSE(Id("Game", "status") == Id("status", "Game"));
  EXPECT_EQ(Id("same", "same").hash(), 0u);
  EXPECT_EQ(Id("", "").hash(), 0u);
}

TEST(Component_base, is_system_needs_an_upper_case_ascii_first_letter)
{
  // The name that opens with a byte outside ASCII gives false, as does the empty name, which has
  // no first letter.
  for (const auto& [entity, expected] : std::vector<std::pair<std::string, bool>>{
         {"Game", true}, {"Camera", true}, {"Z", true}, {"hero", false}, {"_x", false},
         {"1abc", false}, {"\xC3\x89t\xC3\xA9", false}, {"", false}})
    EXPECT_EQ(Base(entity, "c").is_system(), expected) << entity;
}

TEST(Component_base, derived_entity_names)
{
  // One suffix is cut at most, so hero_head_body gives hero_head and not hero.
  for (const auto& [entity, character] : std::vector<std::pair<std::string, std::string>>{
         {"hero_body", "hero"}, {"hero_head", "hero"}, {"hero_mouth", "hero"},
         {"hero", "hero"}, {"hero_head_body", "hero_head"}})
    EXPECT_EQ(Base(entity, "image").character_entity(), character) << entity;

  // An inventory part takes precedence over the last underscore: a_inventory_b_c gives a, while
  // door_use_key is cut at its last underscore.
  for (const auto& [entity, target] : std::vector<std::pair<std::string, std::string>>{
         {"door_inventory_key", "door"}, {"door_look", "door"}, {"door_use_key", "door_use"},
         {"a_inventory_b_c", "a"}, {"door", ""}})
    EXPECT_EQ(Base(entity, "action").target_entity(), target) << entity;
}

TEST(Component_base, altered_flag)
{
  Base component("e", "c");
  EXPECT_FALSE(component.was_altered());
  component.mark_as_altered();
  EXPECT_TRUE(component.was_altered());
  component.mark_as_unaltered();
  EXPECT_FALSE(component.was_altered());
}

TEST(Component_base, text_forms)
{
  EXPECT_EQ(Base("e", "c").str(), "Base(e:c)");
  EXPECT_EQ(Valued("e", "c", "3").str(), "Valued(e:c) = 3");
  EXPECT_EQ(Valued("e", "c", "").str(), "Valued(e:c)");
  // Each level adds two dashes, and the line break is part of the result even for null.
  EXPECT_EQ(Tavlin::Component::component_str(nullptr, 2, "Ref = "), "----Ref = nullptr\n");
  EXPECT_EQ(Tavlin::Component::component_str(std::make_shared<Base>("a", "b"), 1, "X = "),
            "--X = Base(a:b)\n");
}
