// The sectors of a directory whose first sector was lost, told by the records they hold. Every
// record is read only where it lies inside the sector.
#include "cdengine/lost_directory.h"

#include <algorithm>
#include <set>
#include <vector>

#include "cdengine/directory_record.h"
#include "cdengine/volume_reading.h"
#include "platform/byte_reader.h"

namespace cd {

namespace {

// Lost sectors (unreadable or zeros) passed over inside a directory whose folders' starts are known.
constexpr std::uint32_t kLostGap = 16;

}  // namespace

bool ContinuesDirectory(std::span<const std::uint8_t> sector, bool joliet) {
  const platform::ByteReader b(sector);
  std::size_t pos = 0;
  while (pos < sector.size()) {
    const std::size_t length = b.U8(pos + dirrec::kLength);
    if (length == 0) break;
    const std::size_t nameLength = b.U8(pos + dirrec::kNameLength);
    const std::uint8_t month = b.U8(pos + dirrec::kDateMonth);
    const std::uint8_t day = b.U8(pos + dirrec::kDateDay);
    if (length < dirrec::kMinLength || pos + length > sector.size() || nameLength == 0 ||
        dirrec::kName + nameLength > length || month < 1 || month > 12 || day < 1 || day > 31 ||
        b.U8(pos + dirrec::kDateHour) > 23) {
      return false;
    }
    const std::uint8_t firstName = b.U8(pos + dirrec::kName);
    if (pos == 0 && nameLength == 1 && firstName <= 1) return false;  // "." or "..": a directory's start
    if ((firstName == 0) != joliet) return false;                     // UCS-2 names begin with a zero byte
    pos += length;
  }
  return pos > 0 && std::all_of(sector.begin() + static_cast<std::ptrdiff_t>(std::min(pos, sector.size())),
                                sector.end(), [](std::uint8_t c) { return c == 0; });
}

std::uint32_t LostDirectoryBytes(CCDReader& reader, std::uint32_t extent, bool joliet,
                                 const std::set<std::uint32_t>* folderStarts) {
  std::set<std::uint32_t> starts;
  for (const DirSectorRun& run : reader.dirSectorRuns) starts.insert(run.firstSector);
  for (const PathTableRun& table : reader.pathTableRuns) starts.insert(table.firstSector);
  if (folderStarts != nullptr) starts.insert(folderStarts->upper_bound(extent), folderStarts->end());
  const std::uint64_t medium = reader.MediumSectors();
  // Without the starts of every folder, a sector lost after it could as well be the first of the
  // next directory: the run ends there. With them, a few lost sectors are passed over.
  const std::uint32_t lostGap = folderStarts != nullptr ? kLostGap : 0;
  std::uint64_t last = extent;
  std::uint32_t gap = 0;
  std::vector<std::uint8_t> sector;
  for (std::uint64_t s = static_cast<std::uint64_t>(extent) + 1;
       s < medium && s - extent < kMaxDirectorySectors && starts.count(static_cast<std::uint32_t>(s)) == 0; ++s) {
    if (reader.PumpWhileReading() && !reader.app->imageOpening) break;
    sector.assign(kSectorSize, kFillByte);
    std::uint32_t got = 0;
    const bool read = reader.ReadSectors(static_cast<std::uint32_t>(s), 1, sector, got);
    if (read && got == kSectorSize && ContinuesDirectory(sector, joliet)) {
      last = s;
      gap = 0;
      continue;
    }
    const bool lost = !read || std::all_of(sector.begin(), sector.begin() + got, [](std::uint8_t c) { return c == 0; });
    if (!lost || (read && got == 0) || ++gap > lostGap) break;
  }
  return static_cast<std::uint32_t>(last - extent + 1) * kSectorSize;
}

}  // namespace cd
