// The drive's evidence for a folder record that no intact chain of records leads to, such as one
// found behind a sector of a folder block that was lost. A folder block that has been lived in
// holds leftovers between and behind its live records (deleted records, the old record of a renamed
// file, copies an index split left behind), and they look like records. A record found there is a
// claim: it is taken only where its inode and the records already taken agree with it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ext2engine/directory_block.h"

namespace ext2 {

struct InodeCopy;

// What the evidence asks of a record's inode.
struct RecordInode {
  bool known = false;  // the inode was read and is not all zeros
  std::uint16_t mode = 0;
  std::uint16_t links = 0;
  std::uint32_t dtime = 0;
};

// The facts of INODE (null: it could not be read).
RecordInode FactsOf(const InodeCopy* inode);

// Whether INODE is in use (a link count above 0, no deletion time) as a file of the kind FILE_TYPE
// names (any kind for the unknown type).
bool InUseAs(const RecordInode& inode, std::uint8_t fileType);

class RecordEvidence {
 public:
  // How a claim's inodes are read, whether the folder of a claimed folder record ("..", its second
  // record) names the folder the claim lies in, and whether a record's name hashes into the range
  // the folder's index gives the block (true where the folder has no index).
  struct Drive {
    std::function<RecordInode(std::uint32_t inode)> inode;
    std::function<bool(std::uint32_t folder)> parentIsHere;
    std::function<bool(const DirectoryRecord&)> hashFits;
  };

  // A record of an intact chain, or of a claim taken, names INODE. (Kept in a list, as cheap as the
  // walk itself; it is sorted only once a claim is weighed.)
  void Count(std::uint32_t inode) { names_.push_back(inode); }

  // Whether the drive agrees with SEGMENT: a record found where no intact chain leads, then the
  // records its chain reaches. The first must have a known inode; every record must hash into the
  // block's range; every record whose inode is known must be in use as its file type says, its
  // inode named by no more records (those counted and those of the segment) than its link count
  // allows (one for a folder), and a folder's ".." must name the folder the segment lies in.
  bool Holds(const std::vector<DirectoryRecord>& segment, const Drive& drive);

 private:
  // How many records counted name INODE.
  std::uint32_t Named(std::uint32_t inode);

  std::vector<std::uint32_t> names_;
  std::size_t sorted_ = 0;  // names_ is sorted up to here
};

}  // namespace ext2
