// The hash index of an indexed folder (ext3's dir_index): the hash Linux gives a name, and the range
// of hashes the index hands one of the folder's leaf blocks. A record of a leaf whose name hashes
// outside its range was not put there by the index (a copy a split of the leaf left behind).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ext2 {

// How a drive hashes names: the super block's seed (all zeros: the default one) and whether its
// names hash as unsigned bytes.
struct NameHashing {
  std::uint32_t seed[4] = {};
  bool unsignedChars = false;
};

// The hash of NAME by VERSION (0 legacy, 1 half MD4, 2 TEA, as the index's root names them), its
// lowest bit clear; nothing for a version this engine does not know.
std::optional<std::uint32_t> NameHash(const std::string& name, std::uint8_t version, const NameHashing& hashing);

// The hashes a leaf block holds: LOW to HIGH, both included.
struct HashRange {
  std::uint8_t version = 0;
  std::uint32_t low = 0;
  std::uint32_t high = 0;
};

// The range the index of a folder gives its block LEAF (counted from the folder's first block).
// READ_BLOCK reads a block of the folder, by the same count, into its argument (false: it cannot
// be read). Nothing when the index cannot be read, is not one this engine knows, or does not name
// the block.
std::optional<HashRange> LeafHashRange(std::uint32_t leaf, std::uint32_t blockSize,
                                       const std::function<bool(std::uint32_t, std::vector<std::uint8_t>&)>& readBlock);

}  // namespace ext2
