/*
 * Exercises Result<T> as a return type that holds either a value or an error message. Half and
 * Describe form a small chain in which a failure travels up through a different value type. The
 * remaining checks cover implicit conversions, some of them at compile time, and the void form.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/result.h"

namespace {

using engine::Error;
using engine::Result;

// The virtual destructor makes the type polymorphic, which dynamic_cast needs, and lets a
// unique_ptr<Base> delete a Derived correctly.
struct Base {
  virtual ~Base() = default;
};
struct Derived : Base {};

// A record whose first field is a string: a message must never be taken for it.
struct Named {
  std::string name;
  int size = 0;
};

Result<int> Half(int n) {
  if (n % 2 != 0) return Error(std::to_string(n) + " is odd");
  return n / 2;
}

// Passes a failure on unchanged, and builds on a success.
Result<std::string> Describe(int n) {
  auto half = Half(n);
  // Result<int> is not the return type here, so the message is wrapped again. Without Error, the
  // string would be taken as a successful value.
  if (!half) return Error(half.error());
  return "half is " + std::to_string(*half);
}

TEST(Result, CarriesTheValueOrTheMessageAndPassesFailuresOnUnchanged) {
  const Result<std::string> even = Describe(8);
  ASSERT_TRUE(even.ok());
  EXPECT_EQ(*even, "half is 4");
  // Asking a success for its error is allowed and yields an empty string.
  EXPECT_EQ(even.error(), "");

  const Result<std::string> odd = Describe(7);
  EXPECT_FALSE(odd.ok());
  EXPECT_FALSE(static_cast<bool>(odd));
  EXPECT_EQ(odd.error(), "7 is odd");
  // Reading the value of a failure throws; the cast to void only discards the unused result.
  EXPECT_THROW((void)odd.value(), std::bad_variant_access);
}

TEST(Result, AValueConvertsImplicitlyButAMessageNeverBecomesARecord) {
  const Result<std::unique_ptr<Base>> made = std::make_unique<Derived>();
  ASSERT_TRUE(made.ok());
  EXPECT_NE(dynamic_cast<const Derived*>(made->get()), nullptr);

  // Checked while compiling: a plain string must not convert, since only Error may carry a
  // message.
  static_assert(!std::is_convertible_v<std::string, Result<Named>>,
                "a string returned by mistake would become the record's name");
  const Result<Named> named = Named{"disc", 3};
  EXPECT_EQ(named->name, "disc");
}

TEST(Result, VoidResultsAreSuccessesUnlessMadeFromAnError) {
  // With no value to supply, default construction already means success.
  const Result<void> done;
  EXPECT_TRUE(done.ok());
  EXPECT_EQ(done.error(), "");
  const Result<void> refused = Error("the disk is full");
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "the disk is full");
}

}  // namespace
