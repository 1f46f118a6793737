/*
 * Checks conditions, their combinations and the conditionals that select a component. A
 * conditional works out its target when get() is called, and cast follows variables and
 * conditionals to reach the type asked for. Probe counts its evaluations to show which operands
 * were looked at, and Fixed_random makes random draws predictable within a scope.
 */
#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Signal.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Utils/random.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace C = Tavlin::Component;
using Tavlin::Status;

namespace
{
// A condition that records whether it was asked.
struct Probe : C::Condition
{
  Probe(bool result)
    : C::Condition("probe", "cond")
    , result(result)
  {
  }
  bool value() const override
  {
    ++asked;
    return result;
  }
  bool result;
  // Mutable because value() is const but still has to count its calls.
  mutable int asked = 0;
};

// Puts a constant in place of the random source and takes it away again at the end of the scope,
// so later tests are not affected. Two of these must not be nested, since the inner one would
// clear the source of the outer one.
struct Fixed_random
{
  explicit Fixed_random(int r) { Tavlin::set_random_source([r] { return r; }); }
  ~Fixed_random() { Tavlin::set_random_source(nullptr); }
};
} // namespace

TEST(Condition, and_or_short_circuit)
{
  auto f = std::make_shared<Probe>(false);
  auto t = std::make_shared<Probe>(true);
  auto second = std::make_shared<Probe>(true);
  EXPECT_FALSE(C::make_and(f, second)->value());
  EXPECT_TRUE(C::make_or(t, second)->value());
  // The first operand settled both results, so the second was not evaluated.
  EXPECT_EQ(second->asked, 0);
  EXPECT_TRUE(C::make_and(t, second)->value());
  EXPECT_TRUE(C::make_or(f, second)->value());
  // In these two calls the first operand leaves the result open, so the second is evaluated once
  // in each.
  EXPECT_EQ(second->asked, 2);
  EXPECT_TRUE(C::make_not(f)->value());
}

TEST(Condition, builders_name_their_results)
{
  auto game = std::make_shared<C::Boolean>("Game", "flag", true);
  auto player = std::make_shared<C::Boolean>("Player", "flag", true);
  // The result gets an id of its own, with the entities of both operands joined by an underscore
  // and the operator as component. A negation has one operand and keeps its entity.
  auto both = C::make_and(game, player);
  EXPECT_EQ(both->entity(), "Game_Player");
  EXPECT_EQ(both->component(), "and");
  EXPECT_EQ(C::make_or(game, player)->component(), "or");
  auto status = std::make_shared<C::Status>("Game", "status");
  auto cond = C::make_value_condition<Status>(status, Status::cutscene);
  EXPECT_EQ(cond->entity(), "Game");
  EXPECT_EQ(cond->component(), "value_cond");
  EXPECT_EQ(C::make_not(cond)->id(), C::Id("Game", "not"));
}

TEST(Condition, boolean_altered_flag_and_temporary_truth)
{
  C::Boolean flag("Window", "fullscreen", false);
  // toggle changes the value without marking the component as altered, whereas set marks it even
  // when the value stays the same, as with other below.
  flag.toggle();
  EXPECT_TRUE(flag.value());
  EXPECT_FALSE(flag.was_altered());
  flag.set(true);
  EXPECT_TRUE(flag.was_altered());

  C::Boolean other("a", "b", false);
  other.set(false);
  EXPECT_TRUE(other.was_altered());
  other.begin_temporary_true();
  EXPECT_TRUE(other.value());
  other.set(false);
  other.end_temporary_true();
  EXPECT_FALSE(other.value());
}

TEST(Condition, text_forms)
{
  C::Boolean flag("Window", "fullscreen", true);
  // The qualified call gives the base text; the condition's own str adds the truth value at the
  // end.
  EXPECT_EQ(flag.Base::str(), "Boolean(Window:fullscreen) = true");
  EXPECT_EQ(flag.str(), "Boolean(Window:fullscreen) = true TRUE");

  auto status = std::make_shared<C::Status>("Game", "status");
  auto cond = C::make_value_condition<Status>(status, Status::cutscene);
  EXPECT_EQ(cond->str(), "Value_condition(Game:value_cond) = 1\n"
                         "--Reference = Status(Game:status) =  locked idle\n"
                         " FALSE");
}

TEST(Condition, value_condition_follows_the_status_top)
{
  auto status = std::make_shared<C::Status>("Game", "status");
  auto idle = C::make_value_condition<Status>(status, Status::idle);
  EXPECT_FALSE(idle->value());
  // A new status has locked on top of idle, so idle becomes the top only after this pop.
  status->pop();
  EXPECT_TRUE(idle->value());
  status->push(Status::in_menu);
  EXPECT_FALSE(idle->value());
}

TEST(Conditional, simple_conditional_keeps_first_mapping_and_gives_null_for_unmapped)
{
  auto state = std::make_shared<C::Simple<std::string>>("door", "state", "open");
  auto open = std::make_shared<C::Signal>("door", "open");
  auto other = std::make_shared<C::Signal>("door", "other");
  C::Simple_conditional<std::string> image("door", "image", state);
  image.add("open", open);
  // The key is already mapped, so this second target is ignored.
  image.add("open", other);
  EXPECT_EQ(image.get(), open);
  state->set("closed");
  EXPECT_EQ(image.get(), nullptr);
  EXPECT_EQ(image.str_value(), "closed");
}

TEST(Conditional, variable_through_simple_conditional)
{
  auto state = std::make_shared<C::Simple<std::string>>("door", "state", "open");
  auto target = std::make_shared<C::Signal>("door", "image_open");
  auto conditional = std::make_shared<C::Simple_conditional<std::string>>("door", "image", state);
  conditional->add("open", target);
  auto variable = std::make_shared<C::Variable>("Game", "window", conditional);
  // Reaching the signal takes two hops, through the variable and then the conditional. The casts
  // below stop earlier, at the first object that has the type asked for.
  EXPECT_EQ(C::cast<C::Signal>(variable), target);
  EXPECT_EQ(C::cast<C::Base>(variable), variable);
  EXPECT_EQ(C::cast<C::Simple_conditional<std::string>>(variable), conditional);
}

TEST(Conditional, random_draw_thresholds)
{
  auto first = std::make_shared<C::Signal>("a", "1");
  auto second = std::make_shared<C::Signal>("a", "2");
  C::Random_conditional one("x", "y");
  one.add(first);
  C::Random_conditional two("x", "y");
  two.add(first);
  two.add(second);
  // With two targets the range 0 to 32767 is split in half: 16383 is the last draw for the first
  // target and 16384 the first draw for the second.
  for (const auto& [r, expected] : std::vector<std::pair<int, std::shared_ptr<C::Signal>>>{
         {0, first}, {16383, first}, {16384, second}, {32767, second}})
  {
    Fixed_random fixed(r);
    EXPECT_EQ(one.get(), first);
    EXPECT_EQ(two.get(), expected) << r;
  }
  EXPECT_EQ(C::Random_conditional("x", "empty").get(), nullptr);
}

TEST(Conditional, functional_conditional_may_select_nothing)
{
  auto image = std::make_shared<C::Signal>("a", "b");
  C::Functional_conditional conditional(
    "Fast_forward", "image", [](const std::string& arg) { return arg == "first" ? 0u : 1u; }, "second");
  // The argument "second" gives index 1, which is the null entry added next.
  conditional.add(image);
  conditional.add(nullptr);
  EXPECT_EQ(conditional.get(), nullptr);
  // Index 7 lies past the end of an empty list, and the cast gives null instead of failing.
  auto shared = std::make_shared<C::Functional_conditional>(
    "f", "g", [](const std::string&) { return 7u; }, "");
  EXPECT_EQ(C::cast<C::Signal>(shared), nullptr);
}

TEST(Conditional, conditional_text_form_names_its_branches)
{
  auto cond = std::make_shared<C::Boolean>("hero", "walking", true);
  C::Conditional image("hero_body", "image", cond, std::make_shared<C::Signal>("w", "a"), nullptr);
  // The branches start one level below the level passed in, so level 0 already has two dashes.
  EXPECT_EQ(image.str_sub(0), "--Condition = Boolean(hero:walking) = true\n"
                              "--If true = Signal(w:a)\n"
                              "--If false = nullptr\n");
}
