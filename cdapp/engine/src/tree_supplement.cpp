// The ISO 9660 tree read in place of what the Joliet tree lost. Files are told apart by their
// extent and size, which both trees share; a folder of the ISO 9660 tree is the Joliet folder
// that holds one of its files (or, failing that, the Joliet folder of its parent with its name
// in other case), and a folder of its own only where it holds something the Joliet tree lost.
#include "cdengine/tree_supplement.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cdengine/directory_pieces.h"
#include "cdengine/directory_record.h"
#include "cdengine/lost_directory.h"
#include "cdengine/path_tables.h"
#include "cdengine/ports.h"
#include "cdengine/tree_nodes.h"
#include "cdengine/volume_reading.h"
#include "platform/byte_reader.h"

namespace cd {

namespace {

// The ISO 9660 tree as read: entries whose parent key is the extent of the directory holding them.
class IsoTree {
 public:
  explicit IsoTree(CCDReader& reader) : reader_(reader), sectorsLeft_(reader.MediumSectors()) {}

  std::vector<DirEntryNode> entries;
  std::unordered_set<std::uint32_t> read;        // folders whose directory read (in part at least)
  std::unordered_set<std::size_t> placeholders;  // entries that are Rock Ridge placeholders of moved folders
  std::uint32_t root = 0;
  bool stopped = false;  // the user stopped the scan while the tree was read

  void Read(const VolumeInfo& v) {
    root = v.rootExtent;
    const std::uint32_t lostBefore = reader_.folderSectorsLost;
    Queue(v.rootExtent, v.rootDataLength, "Root");
    WalkQueued();
    if (stopped || reader_.folderSectorsLost == lostBefore) return;
    // A folder sector was lost: the path tables name every folder.
    const std::vector<PathTableFolder> folders = ReadTable(v);
    std::unordered_set<std::uint32_t> listed{root};
    for (const DirEntryNode& e : entries) {
      if (e.type == kTypeFolder) listed.insert(e.extent);
    }
    for (std::size_t i = 1; i < folders.size(); ++i) {
      const PathTableFolder& f = folders[i];
      if (f.name.empty() || listed.count(f.extent) != 0) continue;
      const std::uint16_t p = f.parent;
      DirEntryNode node;
      node.type = kTypeFolder;
      node.name = f.name;
      node.extent = f.extent;
      node.parentKey = p >= 1 && p <= i ? folders[p - 1].extent : root;
      if (p == 1) node.parentKey = root;
      ReadDot(node);
      // A folder whose first sector was lost is read as far as its records continue.
      if (node.folderSize == 0) node.folderSize = LostDirectoryBytes(reader_, node.extent, false);
      listed.insert(f.extent);
      entries.push_back(node);
      Queue(node.extent, node.folderSize, node.name);
    }
    WalkQueued();
  }

 private:
  struct Folder {
    std::uint32_t extent, length;
    std::string name;
  };

  void Queue(std::uint32_t extent, std::uint32_t length, std::string name) {
    queue_.push_back({extent, length, std::move(name)});
  }

  void WalkQueued() {
    DirectoryPieces pieces(reader_);
    while (!queue_.empty()) {
      if (reader_.PumpWhileReading() && !reader_.app->imageOpening) {
        stopped = true;
        queue_.clear();
        return;
      }
      const Folder f = queue_.front();
      queue_.pop_front();
      if (!walked_.insert(f.extent).second) continue;
      const auto sectors =
          static_cast<std::uint32_t>(std::min<std::uint64_t>(SectorsToRead(reader_, f.extent, f.length), sectorsLeft_));
      sectorsLeft_ -= sectors;
      if (sectors == 0 || !pieces.Start(f.extent, sectors, 0, f.name)) continue;
      read.insert(f.extent);
      pending_ = false;
      do {
        const std::span<const std::uint8_t> piece = pieces.Piece();
        for (std::size_t i = 0; i * kSectorSize < piece.size(); ++i) {
          if (!pieces.SectorRead(i)) continue;
          const std::span<const std::uint8_t> sector = piece.subspan(i * kSectorSize, kSectorSize);
          WalkRecords(sector, pieces.First() && i == 0 ? FirstRealRecord(sector) : 0,
                      [&](std::span<const std::uint8_t> record) { Add(record, f.extent); });
        }
      } while (pieces.ReadNext());
    }
  }

  void Add(std::span<const std::uint8_t> record, std::uint32_t dir) {
    const platform::ByteReader r(record);
    const std::size_t nameLength = r.U8(dirrec::kNameLength);
    if (nameLength == 0) return;
    const std::uint8_t flags = r.U8(dirrec::kFlags);
    const bool folder = (flags & dirrec::kFlagDirectory) != 0;
    std::string name = ConvertRecordName(record.data() + dirrec::kName, nameLength, false, folder);
    const std::uint32_t extent = r.Le32(dirrec::kExtent);
    const std::uint32_t length = r.Le32(dirrec::kDataLength);
    if (pending_ && !folder && !entries.empty() && entries.back().name == name && entries.back().parentKey == dir) {
      DirEntryNode& file = entries.back();
      if (file.sections.empty()) file.sections.push_back({file.extent, static_cast<std::uint32_t>(file.size)});
      file.sections.push_back({extent, length});
      file.size += length;
      pending_ = (flags & dirrec::kFlagMultiExtent) != 0;
      return;
    }
    DirEntryNode node;
    node.name = std::move(name);
    node.type = folder ? kTypeFolder : kTypeFile;
    for (std::size_t i = 0; i < dirrec::kDateLength; ++i) node.date[i] = r.U8(dirrec::kDate + i);
    node.extent = extent;
    node.parentKey = dir;
    if (folder) {
      node.folderSize = length;
      Queue(extent, length, node.name);
    } else {
      node.size = length;
    }
    pending_ = !folder && (flags & dirrec::kFlagMultiExtent) != 0;
    if (!folder && length == 0 && MovedFolderPlaceholder(r, nameLength)) placeholders.insert(entries.size());
    entries.push_back(std::move(node));
  }

  // True when the system-use area of the record read by R, after its name of NAME_LENGTH bytes,
  // holds a Rock Ridge "CL" entry: the empty file that stands where a folder moved away was.
  static bool MovedFolderPlaceholder(const platform::ByteReader& r, std::size_t nameLength) {
    const std::size_t end = r.U8(dirrec::kLength);
    for (std::size_t pos = dirrec::kName + nameLength + (nameLength % 2 == 0 ? 1 : 0);
         pos + 4 <= end && r.Has(pos, 4);) {
      const std::size_t length = r.U8(pos + 2);
      if (length < 4) return false;
      if (r.U8(pos) == 'C' && r.U8(pos + 1) == 'L') return true;
      pos += length;
    }
    return false;
  }

  // Date and length of a folder from its "." record.
  void ReadDot(DirEntryNode& node) {
    std::vector<std::uint8_t> buffer(kSectorSize, 0);
    std::uint32_t got = 0;
    if (!reader_.ReadSectors(node.extent, 1, buffer, got)) return;
    const platform::ByteReader r(buffer.data(), got);
    for (std::size_t i = 0; i < dirrec::kDateLength; ++i) node.date[i] = r.U8(dirrec::kDate + i);
    node.folderSize = r.Le32(dirrec::kDataLength);
  }

  // The records of the L path table, or of the M table when the L table does not read whole.
  std::vector<PathTableFolder> ReadTable(const VolumeInfo& v) {
    std::vector<PathTableFolder> best;
    for (const auto& [sector, type] :
         {std::pair{v.lPathTable, PathTableType::L}, std::pair{v.mPathTable, PathTableType::M}}) {
      const std::uint32_t sectors = SectorsToRead(reader_, sector, v.pathTableSize);
      if (sector == 0 || sectors == 0 || v.pathTableSize == 0) continue;  // no table of this order
      std::vector<std::uint8_t> buffer(static_cast<std::size_t>(sectors) * kSectorSize, kFillByte);
      std::uint32_t got = 0;
      if (!reader_.ReadSectors(sector, 0, buffer, got, v.pathTableSize, true)) continue;
      buffer.resize(std::min<std::size_t>(buffer.size(), v.pathTableSize));
      std::vector<PathTableFolder> folders = ParsePathTable(buffer, type, false);
      if (folders.size() > best.size()) best = std::move(folders);
      if (got == v.pathTableSize) break;
    }
    return best;
  }

  CCDReader& reader_;
  std::uint64_t sectorsLeft_;
  std::deque<Folder> queue_;
  std::unordered_set<std::uint32_t> walked_;
  bool pending_ = false;
};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// True when the ISO 9660 folder name ISO is the Joliet name JOLIET as a disc maker writes it in
// ISO 9660 characters: in either case, or upper case with each other character as "_", cut short.
bool SameFolderName(const std::string& iso, const std::string& joliet) {
  if (Lower(iso) == Lower(joliet)) return true;
  if (iso.empty() || iso.size() > joliet.size()) return false;
  for (std::size_t i = 0; i < iso.size(); ++i) {
    const auto c = static_cast<unsigned char>(joliet[i]);
    const char written = std::isalnum(c) && c < 0x80 ? static_cast<char>(std::toupper(c)) : '_';
    if (iso[i] != written) return false;
  }
  return true;
}

// Places the ISO 9660 entries in the Joliet tree of the entry list.
class Supplement {
 public:
  Supplement(CCDReader& reader, const IsoTree& iso) : reader_(reader), iso_(iso) {
    constexpr std::uint32_t kShared = 0xFFFFFFFFu;
    const auto noteFile = [this](std::uint32_t parentKey, std::uint32_t extent, std::uint64_t size) {
      ++jolietFiles_[{parentKey, extent, size}];
      jolietFileAt_.insert({extent, size == 0});
      if (size == 0) return;
      const auto [it, fresh] = jolietParentOfFile_.try_emplace(extent, parentKey);
      if (!fresh && it->second != parentKey) it->second = kShared;
    };
    // The entry list holds the Joliet tree's folders; its files are the tree view's (the walks drop
    // a file from the list once the view has it).
    for (const DirEntryNode& e : reader.entries) {
      if (e.type == kTypeFolder) {
        jolietFolders_[e.parentKey].emplace_back(e.name, e.extent);
        jolietFolderAt_.insert(e.extent);
      } else if (reader.treeView == nullptr) {
        noteFile(e.parentKey, e.extent, e.size);
      }
    }
    if (reader.treeView != nullptr) {
      for (const TreeItemNode& n : reader.treeView->Nodes()) {
        if (n.type == kTypeFile) noteFile(n.parentKey, n.key, n.size);
      }
    }
    for (auto it = jolietParentOfFile_.begin(); it != jolietParentOfFile_.end();) {
      it = it->second == kShared ? jolietParentOfFile_.erase(it) : std::next(it);
    }
    for (std::size_t i = 0; i < iso.entries.size(); ++i) {
      const DirEntryNode& e = iso.entries[i];
      children_[e.parentKey].push_back(i);
      if (e.type == kTypeFolder) folderAt_.try_emplace(e.extent, i);
    }
    joliet_[iso.root] = 0;
  }

  std::uint32_t listed = 0;

  void Run() {
    for (std::size_t i = 0; i < iso_.entries.size(); ++i) {
      const DirEntryNode& e = iso_.entries[i];
      if (iso_.placeholders.count(i) != 0) continue;  // the folder itself is listed where it moved to
      if (e.type == kTypeFolder) {
        Map(e);
        // An empty folder; one whose directory did not read is not known to be empty.
        if (!joliet_.count(e.extent) && children_[e.extent].empty() && iso_.read.count(e.extent) != 0) {
          Ensure(e.extent);
        }
        continue;
      }
      const auto parent = joliet_.find(e.parentKey);
      if (parent != joliet_.end()) {
        const auto present = jolietFiles_.find({parent->second, e.extent, e.size});
        if (present != jolietFiles_.end() && present->second > 0) {
          --present->second;
          continue;
        }
      }
      // A file the Joliet tree holds at the same extent, in whatever folder, is the same file (an
      // empty file's extent is that of the next file written: it is told by empty ones only).
      if (jolietFileAt_.count({e.extent, e.size == 0}) != 0) continue;
      const std::optional<std::uint32_t> target = Ensure(e.parentKey);
      if (target) List(e, *target);
    }
  }

 private:
  // The Joliet folder of the ISO 9660 folder F, when there is one.
  void Map(const DirEntryNode& f) {
    for (const std::size_t i : children_[f.extent]) {
      const DirEntryNode& c = iso_.entries[i];
      if (c.type != kTypeFile || c.size == 0) continue;
      const auto it = jolietParentOfFile_.find(c.extent);
      if (it != jolietParentOfFile_.end()) {
        joliet_[f.extent] = it->second;
        return;
      }
    }
    // A folder the Joliet tree holds at the same extent is the same folder.
    if (jolietFolderAt_.count(f.extent) != 0) {
      joliet_[f.extent] = f.extent;
      return;
    }
    const auto parent = joliet_.find(f.parentKey);
    if (parent == joliet_.end()) return;
    if (const std::optional<std::uint32_t> same = FolderNamed(parent->second, f.name)) joliet_[f.extent] = *same;
  }

  // The Joliet folder in the folder PARENT_KEY whose name the ISO 9660 name ISO_NAME writes, the
  // first not yet taken by another ISO 9660 folder.
  std::optional<std::uint32_t> FolderNamed(std::uint32_t parentKey, const std::string& isoName) {
    const auto folders = jolietFolders_.find(parentKey);
    if (folders == jolietFolders_.end()) return std::nullopt;
    std::optional<std::uint32_t> written;
    for (const auto& [name, extent] : folders->second) {
      if (Lower(name) == Lower(isoName)) return extent;
      if (!written && SameFolderName(isoName, name) && taken_.count(extent) == 0) written = extent;
    }
    if (written) taken_.insert(*written);
    return written;
  }

  // The tree key below which the entries of the ISO 9660 folder at EXTENT go: its Joliet folder,
  // or a folder of its own, listed (with its parents) the first time one is needed.
  std::optional<std::uint32_t> Ensure(std::uint32_t extent) {
    if (const auto it = joliet_.find(extent); it != joliet_.end()) return it->second;
    if (own_.count(extent) != 0) return extent;
    const auto at = folderAt_.find(extent);
    if (at == folderAt_.end() || depth_ > kMaxDepth) return std::nullopt;
    const DirEntryNode& f = iso_.entries[at->second];
    ++depth_;
    const std::optional<std::uint32_t> parent = Ensure(f.parentKey);
    --depth_;
    if (!parent) return std::nullopt;
    own_.insert(extent);
    List(f, *parent);
    return extent;
  }

  void List(const DirEntryNode& e, std::uint32_t parentKey) {
    DirEntryNode node = e;
    node.parentKey = parentKey;
    if (node.type == kTypeFolder) {
      ++reader_.foldersCounted;
    } else {
      ++reader_.filesCounted;
      reader_.totalBytes += node.size;
    }
    if (reader_.ListEntry(std::move(node))) {
      reader_.cursor = 0;
      reader_.frame->StartProgress();
      reader_.frame->AttachPanes();
    }
    ++listed;
    const DirEntryNode& added = reader_.entries[reader_.newest];
    reader_.frame->StepProgress(static_cast<std::uint32_t>(reader_.listed), added.type, added.name.c_str(),
                                added.parentKey, added.name.size(), added.extent);
  }

  static constexpr int kMaxDepth = 1000;  // a crafted tree cannot drive the recursion further

  CCDReader& reader_;
  const IsoTree& iso_;
  std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint64_t>, int> jolietFiles_;  // parent, extent, size
  std::unordered_map<std::uint32_t, std::uint32_t> jolietParentOfFile_;  // files of one Joliet folder only
  std::set<std::pair<std::uint32_t, bool>> jolietFileAt_;                // the Joliet tree's files: extent, empty
  std::unordered_map<std::uint32_t, std::vector<std::pair<std::string, std::uint32_t>>> jolietFolders_;  // by parent
  std::unordered_set<std::uint32_t> jolietFolderAt_;
  std::unordered_set<std::uint32_t> taken_;  // Joliet folders an ISO 9660 name written short matched
  std::unordered_map<std::uint32_t, std::vector<std::size_t>> children_;  // of each ISO 9660 folder
  std::unordered_map<std::uint32_t, std::size_t> folderAt_;
  std::unordered_map<std::uint32_t, std::uint32_t> joliet_;  // ISO 9660 folder -> Joliet tree key
  std::unordered_set<std::uint32_t> own_;                    // ISO 9660 folders listed as folders of their own
  int depth_ = 0;
};

}  // namespace

void ListWhatJolietLost(CCDReader& reader, std::uint32_t primarySector) {
  // The primary descriptor, read without replacing the chosen one.
  std::unique_ptr<VolumeInfo> chosen = std::move(reader.volumeInfo);
  const std::uint32_t volumeSpace = reader.volumeSpaceSize;
  ReadVolumeDescriptor(reader, primarySector);
  const VolumeInfo primary = *reader.volumeInfo;
  reader.volumeInfo = std::move(chosen);
  reader.volumeSpaceSize = volumeSpace;
  ListWhatJolietLost(reader, primary);
}

void ListWhatJolietLost(CCDReader& reader, const VolumeInfo& isoVolume) {
  if (isoVolume.rootExtent == 0) return;
  IsoTree iso(reader);
  iso.Read(isoVolume);
  if (iso.stopped) return;
  Supplement supplement(reader, iso);
  supplement.Run();
  if (supplement.listed == 0) return;
  const std::string text =
      std::to_string(supplement.listed) + " entries the Joliet tree lost are listed from the ISO 9660 tree";
  LogScanRow(reader, nullptr, text, "ISO 9660 names", kCdIconError);
}

}  // namespace cd
