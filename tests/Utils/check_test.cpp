#include <Tavlin/Utils/check.hpp>

#include "support/fatal.hpp"

#include <gtest/gtest.h>

TEST(Fatal_check, test_builds_throw_the_message)
{
  EXPECT_FATAL(check(1 + 1 == 3, "Broken " + std::string("data")), "Broken data");
  check(true, "never built");
}

TEST(Fatal_check_death, production_prints_the_message_and_place_then_exits_with_one)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
    {
      Tavlin::set_fatal_handler(nullptr);
      Tavlin::check_impl("rooms.cpp", 12, "Cannot find hall:image");
    },
    testing::ExitedWithCode(1), "Cannot find hall:image \\(rooms.cpp:12\\)");
}
