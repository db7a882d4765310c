// Whether the drive backs a folder record that no intact chain leads to.
#include "ext2engine/record_evidence.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

#include "ext2engine/linux_drive.h"
#include "platform/byte_reader.h"

namespace ext2 {

namespace {

// Byte offset of the 16-bit link count inside InodeCopy::raw, read little-endian by FactsOf.
constexpr std::size_t kLinksCount = 26;  // i_links_count, 16 bits

// The mode kind a record's file type names (0: the type says nothing, or is not one of ext2's).
std::uint16_t ModeOfType(std::uint8_t fileType) {
  // Indexed by a directory record's file type byte: 1 to 7 name regular file, folder, character
  // device, block device, FIFO, socket and symlink; slot 0 gives 0, so any mode passes.
  static constexpr std::uint16_t kModes[] = {0,         kModeRegular, kModeDirectory, kModeCharDevice, kModeBlockDevice,
                                             kModeFifo, kModeSocket,  kModeSymlink};
  // A type of 8 or more is outside the table and also gives 0, so InUseAs then skips the mode
  // check.
  return fileType < std::size(kModes) ? kModes[fileType] : 0;
}

}  // namespace

RecordInode FactsOf(const InodeCopy* inode) {
  RecordInode facts;
  // A missing copy, or one whose raw bytes are all zero, leaves known false rather than reporting
  // mode 0 and no links.
  if (inode == nullptr ||
      std::all_of(std::begin(inode->raw), std::end(inode->raw), [](std::uint8_t b) { return b == 0; })) {
    return facts;
  }
  facts.known = true;
  facts.mode = inode->mode;
  facts.links = platform::ByteReader(inode->raw, sizeof inode->raw).Le16(kLinksCount);
  facts.dtime = inode->dtime;
  return facts;
}

bool InUseAs(const RecordInode& inode, std::uint8_t fileType) {
  // An unknown inode, one with no links left, or one with a deletion time is not in use, whatever
  // the record's type says.
  if (!inode.known || inode.links == 0 || inode.dtime != 0) return false;
  const std::uint16_t kind = ModeOfType(fileType);
  return kind == 0 || (inode.mode & kModeTypeMask) == kind;
}

// names_ is sorted only up to sorted_; names added after that are sorted and merged in on the next
// query. Example: {3,7,9,5,2} with sorted_ 3 sorts the tail to {2,5}, merges to {2,3,5,7,9} and
// sets sorted_ to 5.
std::uint32_t RecordEvidence::Named(std::uint32_t inode) {
  if (sorted_ < names_.size()) {
    const auto middle = names_.begin() + static_cast<std::ptrdiff_t>(sorted_);
    std::sort(middle, names_.end());
    std::inplace_merge(names_.begin(), middle, names_.end());
    sorted_ = names_.size();
  }
  // The width of the equal range is how many times the inode is already named; equal_range needs
  // the whole vector sorted, which the step above ensures.
  const auto [from, to] = std::equal_range(names_.begin(), names_.end(), inode);
  return static_cast<std::uint32_t>(to - from);
}

bool RecordEvidence::Holds(const std::vector<DirectoryRecord>& segment, const Drive& drive) {
  // Counts each inode's names inside this segment only; names_ is not changed here.
  std::unordered_map<std::uint32_t, std::uint32_t> here;
  for (std::size_t i = 0; i < segment.size(); ++i) {
    const DirectoryRecord& record = segment[i];
    if (!drive.hashFits(record)) return false;
    const RecordInode facts = drive.inode(record.inode);
    if (!facts.known) {
      // The first record must lead to a readable inode; later unknown ones are passed over
      // unchecked.
      if (i == 0) return false;
      continue;
    }
    if (!InUseAs(facts, record.fileType)) return false;
    const bool folder = (facts.mode & kModeTypeMask) == kModeDirectory;
    // The pre-increment counts this record itself. A file with 2 links, named once before and once
    // earlier in the segment, gives 1 + 2 = 3, over its links, so the segment fails.
    const std::uint32_t names = Named(record.inode) + ++here[record.inode];
    // A folder may carry only one name whatever its link count; a file may carry up to its link
    // count.
    if (names > (folder ? 1u : facts.links)) return false;
    if (folder && !drive.parentIsHere(record.inode)) return false;
  }
  // An empty segment backs nothing and gives false.
  return !segment.empty();
}

}  // namespace ext2
