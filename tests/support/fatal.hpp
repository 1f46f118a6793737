#pragma once

#include <gtest/gtest.h>

#include <Tavlin/Utils/check.hpp>

#include <stdexcept>
#include <string>

namespace Tavlin::Test
{

// What the fatal check throws in the test program instead of exiting: the
// program runs its tests under a Fatal_catch.
using Fatal_error = ::Tavlin::Fatal_error;

} // namespace Tavlin::Test

// Runs the statement and expects the fatal check to end it with this message.
#define EXPECT_FATAL(statement, expected_message)                                                  \
  do                                                                                               \
  {                                                                                                \
    try                                                                                            \
    {                                                                                              \
      statement;                                                                                   \
      ADD_FAILURE() << "expected the fatal check: " << (expected_message);                        \
    }                                                                                              \
    catch (const ::Tavlin::Test::Fatal_error& error)                                               \
    {                                                                                              \
      EXPECT_EQ(std::string(error.what()), std::string(expected_message));                        \
    }                                                                                              \
  } while (false)
