/*
 * Checks the name fitting used for output names. FitNameLength leaves a name of up to 255 bytes as
 * it is. A longer name comes back within 255 bytes, keeps its extension, and never cuts a
 * multi-byte character. CopyName puts a "Copy" prefix carrying the series index and the given
 * number before the name, and fits the result to the limit. ProposeCopyName walks that series and
 * stops at the first name the predicate does not report as taken.
 */
#include "platform/output_tree.h"

#include <gtest/gtest.h>

TEST(FitNameLength, LongNamesAreShortenedApartKeepingTheirExtension) {
  EXPECT_EQ(platform::FitNameLength("short.txt"), "short.txt");
  // Exactly 255 bytes is the largest name that passes through unchanged.
  const std::string fits(255, 'a');
  EXPECT_EQ(platform::FitNameLength(fits), fits);
  // The two names differ only in the byte before ".txt", which lies in the part that is shortened
  // away, so cutting alone would make them equal.
  const std::string a = std::string(300, 'x') + "a.txt";
  const std::string b = std::string(300, 'x') + "b.txt";
  const std::string fa = platform::FitNameLength(a), fb = platform::FitNameLength(b);
  EXPECT_EQ(fa.size(), 255u);
  EXPECT_NE(fa, fb);
  EXPECT_EQ(fa.substr(fa.size() - 4), ".txt");
  // Three-byte characters are never cut in the middle.
  std::string cjk;
  // There are 120 characters of 3 bytes each, 360 bytes in all, so the name must be shortened.
  for (int i = 0; i < 120; ++i) cjk += "\xE6\x97\xA5";
  const std::string fc = platform::FitNameLength(cjk);
  EXPECT_LE(fc.size(), 255u);
  const std::size_t tilde = fc.rfind('~');
  ASSERT_NE(tilde, std::string::npos);
  // Every character here is 3 bytes, so a '~' at an offset divisible by 3 has only whole
  // characters before it.
  EXPECT_EQ(tilde % 3, 0u);
}

TEST(CopyName, NamesNearTheLimitGetCopyNamesTheDestinationTakes) {
  // Index 0 gives "Copy_" with no number; index 3 gives "Copy3_".
  EXPECT_EQ(platform::CopyName(0, 14, "a.txt"), "Copy_14_a.txt");
  EXPECT_EQ(platform::CopyName(3, 14, "a.txt"), "Copy3_14_a.txt");
  // 246 bytes and more: the prefix alone would carry the name past 255 bytes.
  for (std::size_t length : {246u, 250u, 255u}) {
    const std::string name = std::string(length - 4, 'n') + ".txt";
    const std::string first = platform::CopyName(0, 14, name), second = platform::CopyName(1, 14, name);
    EXPECT_LE(first.size(), platform::kMaxNameBytes) << length;
    EXPECT_LE(second.size(), platform::kMaxNameBytes) << length;
    EXPECT_NE(first, second) << length;
    // The prefix must still start the name, so fitting shortens the original part and not the
    // prefix.
    EXPECT_EQ(first.rfind("Copy_14_", 0), 0u) << length;
    EXPECT_EQ(first.substr(first.size() - 4), ".txt") << length;
  }
  // The series stops at the first name not taken, fitted too.
  const std::string name(250, 'q');
  // Only the index-0 copy name is reported taken, so the proposal must be the index-1 name.
  const std::string taken = platform::CopyName(0, 7, name);
  EXPECT_EQ(platform::ProposeCopyName(7, name, [&](const std::string& c) { return c == taken; }),
            platform::CopyName(1, 7, name));
}
