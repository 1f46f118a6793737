/*
 * Checks that C::cast finds a component of the asked type directly or through nested Variables,
 * and gives null when there is none.
 */
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Signal.hpp>
#include <Tavlin/Component/Simple.hpp>

#include <gtest/gtest.h>

namespace C = Tavlin::Component;

TEST(Typed_view, sees_through_conditionals)
{
  auto signal = std::make_shared<C::Signal>("Game", "exit");
  EXPECT_EQ(signal->str(), "Signal(Game:exit)");
  EXPECT_EQ(C::cast<C::Signal>(nullptr), nullptr);
  EXPECT_EQ(C::cast<C::Signal>(signal), signal);
  EXPECT_EQ(C::cast<C::Simple<int>>(signal), nullptr);

  auto inner = std::make_shared<C::Variable>("i", "v", signal);
  auto outer = std::make_shared<C::Variable>("o", "v", inner);
  // The cast follows two links, outer to inner to signal.
  EXPECT_EQ(C::cast<C::Signal>(outer), signal);
  EXPECT_EQ(C::cast<C::Base>(outer), outer);
  EXPECT_EQ(C::cast<C::Variable>(outer), outer);

  auto empty = std::make_shared<C::Variable>("e", "v", nullptr);
  EXPECT_EQ(C::cast<C::Signal>(empty), nullptr);
  EXPECT_EQ(C::cast<C::Conditional_base>(empty), empty);

  auto other = std::make_shared<C::Signal>("Game", "save");
  // Only inner changes, yet outer now leads to the new signal, as cast follows the links anew.
  inner->set(other);
  EXPECT_EQ(C::cast<C::Signal>(outer), other);
}
