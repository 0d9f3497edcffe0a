/*
 * Checks the small helpers for lists, fixed arrays, enums and text parsing, above all at their
 * edges: empty or null lists, indexes out of range and numbers that overflow. Random helpers take
 * an optional source, and passing one that draws 0 makes their result predictable. Where no source
 * is passed, the tests check only what holds for any draw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "sdk/data/ArrayExtension.h"
#include "sdk/data/EnumUtils.h"
#include "sdk/data/IEnumerableExtensions.h"
#include "sdk/data/ListExtension.h"
#include "sdk/data/StringExtensions.h"

using namespace sdk;

namespace {

// Always draws the lowest index, so a shuffle's swaps can be followed by hand.
class LowestRandom : public RandomSource {
 public:
  int Next(int) override { return 0; }
};

// AB is the sum of A and B, so it serves both as a member of its own and as a combination for the
// flag checks.
enum class Flags { None = 0, A = 1, B = 2, AB = 3, C = 4 };
// Listed out of order on purpose: the helpers sort by value.
constexpr std::array<Flags, 5> EnumMembers(Flags) { return {Flags::C, Flags::A, Flags::None, Flags::AB, Flags::B}; }

// Has no conversion from text; the 7 lets a test see that a default-built value came back.
struct NoConversion {
  int x = 7;
};

TEST(ListExtensionTest, IndexedPicks) {
  const std::vector<char> list{'a', 'b', 'c'};
  std::string pingPong, loop;
  // Going back and forth repeats both ends, so three elements give a cycle of six: abccba, then ab
  // for indexes 6 and 7. Looping is the remainder, so index 7 gives 7 % 3 = 1, which is b.
  for (int i = 0; i < 8; ++i) {
    pingPong += ListExtension::PingPongElement(list, i);
    loop += ListExtension::LoopElement(list, i);
  }
  EXPECT_EQ(pingPong, "abccbaab");
  EXPECT_EQ(loop, "abcabcab");
  EXPECT_EQ(ListExtension::ClampElement(list, -5), 'a');
  EXPECT_EQ(ListExtension::ClampElement(list, 10), 'c');
  EXPECT_TRUE(ListExtension::IsInRange(list, 2));
  EXPECT_FALSE(ListExtension::IsInRange(list, 3));
  EXPECT_FALSE(ListExtension::IsInRange(list, -1));
  EXPECT_EQ(ListExtension::GetFirstXItem(list, 2), (std::vector<char>{'a', 'b'}));
  // Asking for more than there is gives the whole list, while a negative count throws.
  EXPECT_EQ(ListExtension::GetFirstXItem(list, 9), list);
}

TEST(ListExtensionTest, MisuseIsAClearErrorNotACrash) {
  const std::vector<int> empty, one{1};
  EXPECT_THROW(ListExtension::ClampElement(empty, 0), std::out_of_range);
  EXPECT_THROW(ListExtension::PingPongElement(empty, 0), std::out_of_range);
  EXPECT_THROW(ListExtension::RandomElement(empty), std::out_of_range);
  // A negative index is refused, not wrapped round to the end.
  EXPECT_THROW(ListExtension::LoopElement(one, -1), std::out_of_range);
  EXPECT_THROW(ListExtension::GetFirstXItem(one, -1), std::out_of_range);
}

TEST(ListExtensionTest, ShuffleSwapsFromTheBackAndKeepsEveryElement) {
  LowestRandom lowest;
  std::vector<char> list{'a', 'b', 'c'};
  // k = 3: swap 0 and 2 -> c b a; k = 2: swap 0 and 1 -> b c a.
  EXPECT_EQ(ListExtension::Shuffled(list, &lowest), (std::vector<char>{'b', 'c', 'a'}));
  EXPECT_EQ(list, (std::vector<char>{'a', 'b', 'c'}));
  // This shuffles in place with its own random source, so the order cannot be predicted; sorting
  // shows that no element was lost or doubled.
  ListExtension::Shuffle(list);
  std::ranges::sort(list);
  EXPECT_EQ(list, (std::vector<char>{'a', 'b', 'c'}));
}

TEST(ListExtensionTest, TextForms) {
  const std::vector<int> list{1, 2};
  EXPECT_EQ(ListExtension::GetString(&list), "[2]:\n\t1,\n\t2");
  // A null list gives no text, which differs from an empty one: that prints its count and nothing
  // more.
  EXPECT_EQ(ListExtension::GetString<int>(nullptr), std::nullopt);
  EXPECT_EQ(ArrayExtension::GetString(std::array<bool, 0>{}), "[0]:\n");
}

TEST(ArrayExtensionTest, PicksOnFixedArrays) {
  // The value 4 appears twice so that IndexOf must show it returns the first position.
  const std::array<int, 3> values{4, 5, 4};
  EXPECT_EQ(ArrayExtension::First(values), 4);
  EXPECT_EQ(ArrayExtension::Last(values), 4);
  EXPECT_EQ(ArrayExtension::IndexOf(values, 4), 0);
  EXPECT_EQ(ArrayExtension::IndexOf(values, 9), -1);
  EXPECT_EQ(ArrayExtension::First(std::array<int, 0>{}), std::nullopt);
  EXPECT_EQ(ArrayExtension::Random(std::array<int, 0>{}), std::nullopt);
  LowestRandom lowest;
  // The same swaps as for lists: 1 2 3 becomes 3 2 1, then 2 3 1.
  EXPECT_EQ(ArrayExtension::Shuffled(std::array<int, 3>{1, 2, 3}, &lowest), (std::array<int, 3>{2, 3, 1}));
}

TEST(IEnumerableExtensionsTest, FiltersWalkFromTheBack) {
  auto even = [](int v) { return v % 2 == 0; };
  std::vector<int> list{1, 2, 3, 4, 5, 6};
  EXPECT_EQ(IEnumerableExtensions::RemoveFilter(list, even), (std::vector<int>{1, 3, 5}));
  // The replacement 0 is itself even, so filtering the appended values would pick them out again.
  std::vector<int> replaced{1, 2, 3, 4};
  // 4 goes first and its replacement is appended; the appended ones are not filtered again.
  EXPECT_EQ(IEnumerableExtensions::ReplaceFilter(replaced, 0, even), (std::vector<int>{1, 3, 0, 0}));
  EXPECT_EQ(IEnumerableExtensions::Add(std::array<int, 2>{1, 2}, 3), (std::vector<int>{1, 2, 3}));
}

TEST(IEnumerableExtensionsTest, RandomPicksOfAbsentOrEmptyLists) {
  const std::vector<int> empty, one{8};
  // Index 0 also comes back when there is nothing to pick, so callers must check for an empty list
  // before using it.
  EXPECT_EQ(IEnumerableExtensions::GetRandomIndex<int>(nullptr), 0);
  EXPECT_EQ(IEnumerableExtensions::GetRandomIndex(&empty), 0);
  EXPECT_EQ(IEnumerableExtensions::GetRandomElement(&empty), std::nullopt);
  EXPECT_EQ(IEnumerableExtensions::GetRandomElement(&one), 8);
}

TEST(EnumUtilsTest, MembersInValueOrder) {
  const std::vector<Flags> ordered{Flags::None, Flags::A, Flags::B, Flags::AB, Flags::C};
  EXPECT_EQ(EnumUtils::GetValuesAsList<Flags>(), ordered);
  EXPECT_EQ(EnumUtils::GetEnumValues(Flags::B).front(), Flags::None);
  // The index wraps over the five members: 6 % 5 = 1, which is A in value order.
  EXPECT_EQ(EnumUtils::LoopElement<Flags>(6), Flags::A);
  EXPECT_THROW(EnumUtils::LoopElement<Flags>(-1), std::out_of_range);
  LowestRandom lowest;
  // Drawing index 0 gives None, the lowest value, and not C, which is listed first.
  EXPECT_EQ(EnumUtils::RandomElement<Flags>(&lowest), Flags::None);
  EXPECT_TRUE(EnumUtils::HasFlag(Flags::AB, Flags::B));
  // A flag is present when all its bits are: None has none to miss, while A lacks one of the two
  // in AB.
  EXPECT_TRUE(EnumUtils::HasFlag(Flags::AB, Flags::None));
  EXPECT_FALSE(EnumUtils::HasFlag(Flags::A, Flags::AB));
}

TEST(StringExtensionsTest, TryParseClampsOverflowsAndRefusesOtherText) {
  uint8_t byte = 1;
  // Too large or too small is still a success, with the nearest limit as the result: 300 becomes
  // 255 in a byte, -5 becomes 0 in an unsigned type, and 1e999 becomes the largest float, not
  // infinity.
  EXPECT_TRUE(StringExtensions::TryParse("300", byte));
  EXPECT_EQ(byte, 255);
  int8_t signedByte = 1;
  EXPECT_TRUE(StringExtensions::TryParse("-300", signedByte));
  EXPECT_EQ(signedByte, -128);
  EXPECT_TRUE(StringExtensions::TryParse("-128", signedByte));
  EXPECT_EQ(signedByte, -128);
  uint32_t unsignedInt = 1;
  EXPECT_TRUE(StringExtensions::TryParse("-5", unsignedInt));
  EXPECT_EQ(unsignedInt, 0u);
  int64_t wide = 0;
  EXPECT_TRUE(StringExtensions::TryParse("99999999999999999999999", wide));
  EXPECT_EQ(wide, std::numeric_limits<int64_t>::max());
  float single = 0;
  EXPECT_TRUE(StringExtensions::TryParse("1e999", single));
  EXPECT_EQ(single, std::numeric_limits<float>::max());
  EXPECT_TRUE(StringExtensions::TryParse(" 2.5 ", single));
  EXPECT_EQ(single, 2.5f);

  int untouched = 3;
  // Digits followed by letters are refused as a whole, and a failure leaves the target as it was.
  for (const char* text : {"letters", "", "12abc", "--1", "+"}) {
    EXPECT_FALSE(StringExtensions::TryParse(text, untouched)) << text;
  }
  EXPECT_EQ(untouched, 3);
  NoConversion none;
  EXPECT_FALSE(StringExtensions::TryParse("1", none));
}

TEST(StringExtensionsTest, Parse) {
  EXPECT_EQ(StringExtensions::Parse<int>(" -42"), -42);
  EXPECT_TRUE(StringExtensions::Parse<bool>("True"));
  EXPECT_FALSE(StringExtensions::Parse<bool>("false"));
  // Text is returned with its spaces, although they are skipped for numbers.
  EXPECT_EQ(StringExtensions::Parse<std::string>(" as is "), " as is ");
  // Without a conversion Parse gives a default-built value, where TryParse reports false.
  EXPECT_EQ(StringExtensions::Parse<NoConversion>("anything").x, 7);
  EXPECT_THROW(StringExtensions::Parse<int>("five"), std::invalid_argument);
  // Parse throws on overflow, unlike TryParse, which clamps.
  EXPECT_THROW(StringExtensions::Parse<uint8_t>("256"), std::out_of_range);
}

}  // namespace
