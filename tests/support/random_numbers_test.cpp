// The backends' random numbers: the standard Mersenne Twister's sequence, with
// a state text that is the same on every machine and reads the text that
// saves made before hold (the form this program's standard library writes).
#include "support/random_numbers.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace pointclick {
namespace {

std::string LibraryText(const std::mt19937& g) {
  std::ostringstream out;
  out << g;
  return out.str();
}

TEST(RandomNumbersTest, TheSequenceAndTheStateTextAreTheStandardGenerators) {
  for (const std::uint32_t seed : {0u, 1u, 5489u, 123456789u, 0xffffffffu}) {
    MersenneTwister ours(seed);
    std::mt19937 library(seed);
    for (int draw = 0; draw <= 2000; ++draw) {
      // Before the first draw, at the edge of a block of 624 and inside one.
      if (draw == 0 || draw == 623 || draw == 624 || draw == 625 || draw == 1500) {
        ASSERT_EQ(ours.Text(), LibraryText(library)) << "seed " << seed << ", after " << draw << " draws";
      }
      ASSERT_EQ(ours(), library()) << "seed " << seed << ", draw " << draw;
    }
  }
  MersenneTwister standard;
  for (int i = 1; i < 10000; ++i) standard();
  EXPECT_EQ(standard(), 4123659995u) << "the standard's check value: the 10000th draw of the default seed";
}

TEST(RandomNumbersTest, AStateTextReadsBackToTheSameSequence) {
  std::mt19937 library(77);
  for (int i = 0; i < 700; ++i) library();
  RandomNumbers random;
  ASSERT_TRUE(random.SetState(LibraryText(library))) << "a save's state text of before";
  RandomNumbers again;
  ASSERT_TRUE(again.SetState(random.State()));
  for (int i = 0; i < 1000; ++i) {
    const double next = random.Next();
    ASSERT_EQ(again.Next(), next) << "draw " << i;
  }
}

TEST(RandomNumbersTest, TextThatIsNoStateIsRefusedAndChangesNothing) {
  const std::string good = MersenneTwister(9).Text();
  const std::string words = good.substr(0, good.rfind(' '));
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {.name = "a word short", .text = good.substr(good.find(' ') + 1)},
      {.name = "an index past the words", .text = words + " 625"},
      {.name = "a negative index", .text = words + " -1"},
      {.name = "a word beyond 32 bits", .text = "4294967296 " + good.substr(good.find(' ') + 1)},
      {.name = "something after the index", .text = good + " 7"},
      {.name = "a letter", .text = words + " x"},
  };
  for (const Case& c : cases) {
    RandomNumbers random;
    random.Seed(3.5f);
    RandomNumbers same;
    same.Seed(3.5f);
    EXPECT_FALSE(random.SetState(c.text)) << c.name;
    EXPECT_EQ(random.Next(), same.Next()) << c.name << ": the generator is as it was";
  }
}

}  // namespace
}  // namespace pointclick
