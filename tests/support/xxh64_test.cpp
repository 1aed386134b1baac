/*
 * Runs a table of inputs with known 64-bit hashes through Xxh64, each once as a string and once as
 * a vector of bytes, so that both ways of calling it must give the same value.
 */
#include "support/xxh64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pointclick {
namespace {

// The bytes 0, 1, 2 and so on up to n - 1. The string starts with a zero byte, so its length has
// to come from size(), and from 128 on the bytes have their top bit set, where a signed char would
// be negative.
std::string Counting(int n) {
  std::string bytes;
  for (int i = 0; i < n; ++i) bytes += static_cast<char>(i);
  return bytes;
}

// The algorithm's published values: each length takes another path through
// the stripes of 32 bytes, the words of 8, the half word and the last bytes.
TEST(Xxh64Test, GivesThePublishedValues) {
  struct Case {
    const char* name;
    std::string bytes;
    // Cases that leave the seed out are hashed with 0.
    std::uint64_t seed = 0;
    std::uint64_t hash;
  };
  // The lengths pick the path: 39 bytes are 32 + 4 + 3, 100 are 3 * 32 + 4, and 256 are 8 * 32
  // with nothing left over.
  const Case cases[] = {
      {.name = "no bytes", .bytes = "", .hash = 0xEF46DB3751D8E999},
      {.name = "one byte", .bytes = "a", .hash = 0xD24EC4F1A98C6E5B},
      {.name = "three bytes", .bytes = "abc", .hash = 0x44BC2CF5AD770999},
      {.name = "a half word and two bytes", .bytes = "xxhash", .hash = 0x32DD38952C4BC720},
      {.name = "the same with a seed", .bytes = "xxhash", .seed = 20141025, .hash = 0xB559B98D844E0635},
      {.name = "a half word and three bytes", .bytes = "pointcl", .hash = 0x4EC2CACB4C308D58},
      {.name = "two words", .bytes = "0123456789abcdef", .hash = 0x5C5B90C34E376D0B},
      {.name = "a stripe, a half word and three bytes",
       .bytes = "Nobody inspects the spammish repetition",
       .hash = 0xFBCEA83C8A378BF1},
      {.name = "three stripes and a half word, with a seed",
       .bytes = Counting(100),
       .seed = 1,
       .hash = 0x3D19A3A2098A7023},
      {.name = "eight stripes", .bytes = Counting(256), .hash = 0x1FACBE8406CD904B},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Xxh64(c.bytes, c.seed), c.hash) << c.name;
    const std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(Xxh64(bytes, c.seed), c.hash) << c.name << " (as bytes)";
  }
}

}  // namespace
}  // namespace pointclick
