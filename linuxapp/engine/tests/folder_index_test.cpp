// The names of indexed folders hashed as e2fsprogs' debugfs dx_hash hashes them, and the ranges an
// index gives its leaf blocks.
#include "ext2engine/folder_index.h"

#include <gtest/gtest.h>

#include <map>

using namespace ext2;

namespace {

TEST(FolderIndex, NamesHashAsDebugfsHashesThem) {
  NameHashing seeded;  // 5f0c7a1e-3b2d-4c8e-9a61-2d4f8b7e1c03, the fixtures' seed
  seeded.seed[0] = 0x1e7a0c5f;
  seeded.seed[1] = 0x8e4c2d3b;
  seeded.seed[2] = 0x4f2d619a;
  seeded.seed[3] = 0x031c7e8b;
  const NameHashing unseeded;
  const std::string longName = "a-name-of-more-than-thirty-two-bytes-long.txt";
  const std::string accented = "caf\xc3\xa9";
  struct Case {
    std::string name;
    std::uint8_t version;
    const NameHashing* hashing;
    std::uint32_t hash;
  } cases[] = {
      {"a", 0, &unseeded, 0xe74b53e2},
      {longName, 0, &unseeded, 0x674fdae2},
      {accented, 0, &unseeded, 0x96ca5a2c},
      {"a", 1, &unseeded, 0xd5fa7d7a},
      {longName, 1, &unseeded, 0x0afe055c},
      {accented, 1, &unseeded, 0xfb9c5e5c},
      {"a", 2, &unseeded, 0x6d0ea4c0},
      {longName, 2, &unseeded, 0xc94a8adc},
      {accented, 2, &unseeded, 0x105842ea},
      {"a", 1, &seeded, 0x4f326392},
      {"file-001-of-the-past.txt", 1, &seeded, 0x8edc4e40},
      {longName, 1, &seeded, 0x0807f4f6},
      {accented, 1, &seeded, 0xdee084e6},
      {"a", 2, &seeded, 0x1e13aa64},
      {longName, 2, &seeded, 0x3b4e23d4},
      {accented, 2, &seeded, 0x1a5acd92},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameHash(c.name, c.version, *c.hashing), std::optional<std::uint32_t>(c.hash))
        << c.name << " version " << int(c.version);
  }
  EXPECT_EQ(NameHash("a", 6, unseeded), std::nullopt);
}

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// An index block's entries from byte AT: (hash, block) pairs, the first hash standing for the count.
void PutEntries(std::vector<std::uint8_t>& b, std::size_t at,
                const std::vector<std::pair<std::uint32_t, std::uint32_t>>& e) {
  for (std::size_t i = 0; i < e.size(); ++i) {
    Put32(b, at + 8 * i, i == 0 ? (static_cast<std::uint32_t>(e.size()) << 16) | 100 : e[i].first);
    Put32(b, at + 8 * i + 4, e[i].second);
  }
}

TEST(FolderIndex, ALeafHoldsTheHashesFromItsEntryToTheNext) {
  constexpr std::uint32_t kBlock = 1024;
  std::map<std::uint32_t, std::vector<std::uint8_t>> blocks;
  const auto read = [&](std::uint32_t k, std::vector<std::uint8_t>& out) {
    const auto it = blocks.find(k);
    if (it == blocks.end()) return false;
    out = it->second;
    return true;
  };
  // One level: the root's entries name the leaves; the hash 0x8001 goes on with 0x8000.
  std::vector<std::uint8_t> root(kBlock, 0);
  root[24 + 4] = 1;  // half MD4
  root[24 + 5] = 8;  // info length
  PutEntries(root, 32, {{0, 1}, {0x4000, 3}, {0x8001, 2}});
  blocks[0] = root;
  struct Case {
    std::uint32_t leaf;
    std::uint32_t low, high;
  } flat[] = {{1, 0, 0x4000}, {3, 0x4000, 0x8001}, {2, 0x8000, 0xFFFFFFFF}};
  for (const Case& c : flat) {
    const auto range = LeafHashRange(c.leaf, kBlock, read);
    ASSERT_TRUE(range) << c.leaf;
    EXPECT_EQ(range->version, 1);
    EXPECT_EQ(range->low, c.low) << c.leaf;
    EXPECT_EQ(range->high, c.high) << c.leaf;
  }
  EXPECT_FALSE(LeafHashRange(4, kBlock, read));
  // Two levels: nodes 1 and 2 split the hashes at 0x8000; each names two leaves.
  root[24 + 7] = 1;
  PutEntries(root, 32, {{0, 1}, {0x8000, 2}});
  blocks[0] = root;
  std::vector<std::uint8_t> node(kBlock, 0);
  PutEntries(node, 8, {{0, 3}, {0x2000, 4}});
  blocks[1] = node;
  PutEntries(node, 8, {{0, 5}, {0x9000, 6}});
  blocks[2] = node;
  const Case deep[] = {{3, 0, 0x2000}, {4, 0x2000, 0x8000}, {5, 0x8000, 0x9000}, {6, 0x9000, 0xFFFFFFFF}};
  for (const Case& c : deep) {
    const auto range = LeafHashRange(c.leaf, kBlock, read);
    ASSERT_TRUE(range) << c.leaf;
    EXPECT_EQ(range->low, c.low) << c.leaf;
    EXPECT_EQ(range->high, c.high) << c.leaf;
  }
  // An index that cannot be read, or of more levels than ext3 makes, gives no range.
  blocks.erase(2);
  EXPECT_FALSE(LeafHashRange(6, kBlock, read));
  root[24 + 7] = 2;
  blocks[0] = root;
  EXPECT_FALSE(LeafHashRange(3, kBlock, read));
}

}  // namespace
