/*
 * Pins down how a Result holds either a value or an Error: how it is built from each, compared
 * with each, and emptied by a move. Reading the side it does not hold ends the process, so callers
 * must test it first.
 */
#include "platform/result.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "support/result_printer.hpp"

namespace tessellon {
namespace {

const Error kStoreError{ErrorOrigin::store, "disk full"};

TEST(Result, AnEmptyOptionalIsAValueNotAnError) {
  // The empty optional becomes the held value, so the outer test succeeds while the inner one
  // finds nothing.
  const Result<std::optional<std::string>> absent = std::nullopt;
  ASSERT_TRUE(absent.has_value());
  EXPECT_FALSE(absent->has_value());
  EXPECT_EQ(absent, std::nullopt);
  EXPECT_FALSE(absent == kStoreError);

  const Result<std::optional<std::string>> failed = kStoreError;
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.error().origin, ErrorOrigin::store);
  EXPECT_EQ(failed.error().message, "disk full");
  EXPECT_FALSE(failed == std::nullopt);
  EXPECT_EQ(failed, kStoreError);
}

TEST(Result, ValueOrGivesTheFallbackOnlyForAnError) {
  const Result<std::string> held = std::string("kept");
  const Result<std::string> failed = Error{ErrorOrigin::file};
  EXPECT_EQ(held.value_or("fallback"), "kept");
  EXPECT_EQ(failed.value_or("fallback"), "fallback");
  EXPECT_TRUE(failed.error().message.empty());
}

TEST(Result, MovesAValueThatCannotBeCopied) {
  Result<std::unique_ptr<int>> held = std::make_unique<int>(7);
  std::unique_ptr<int> taken = std::move(held).value();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(*taken, 7);
  // The move is needed on this path too: value_or on an lvalue would have to copy the pointer.
  EXPECT_EQ(std::move(Result<std::unique_ptr<int>>(kStoreError)).value_or(nullptr), nullptr);
}

TEST(Result, VoidIsSuccessUnlessGivenAnError) {
  const Result<void> done;
  EXPECT_TRUE(done);
  const Result<void> failed = Error{ErrorOrigin::keyring, "locked"};
  EXPECT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error(), (Error{ErrorOrigin::keyring, "locked"}));
  EXPECT_FALSE(failed == kStoreError);
  EXPECT_FALSE(done == failed);
}

// Each statement runs in a child process, and the empty pattern accepts whatever it prints as it
// dies.
TEST(ResultDeathTest, ReadingTheWrongSideEndsTheProgram) {
  const Result<int> failed = kStoreError;
  EXPECT_DEATH((void)failed.value(), "");
  const Result<int> held = 1;
  EXPECT_DEATH((void)held.error(), "");
  EXPECT_DEATH((void)Result<void>().error(), "");
}

}  // namespace
}  // namespace tessellon
