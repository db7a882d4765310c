// Volume descriptors: acceptance and the VolumeInfo summary.
#include <cstring>
#include <vector>

#include "cdengine/volume_reading.h"
#include "platform/byte_reader.h"

namespace cd {

// True only for a primary or supplementary descriptor with identifier "CD001", version 1 and zero
// bytes in both unused areas; FindSessions uses it to skip sectors that merely lie among the
// descriptor candidates.
bool IsVolumeDescriptor(std::span<const std::uint8_t> sector) {
  platform::ByteReader r(sector);
  // A sector too short to reach the end of the second unused area is refused before any field is
  // read.
  if (!r.Has(0, vd::kUnused72 + vd::kUnused72Length)) return false;
  const std::uint8_t type = r.U8(vd::kType);
  if (type != vd::kPrimary && type != vd::kSupplementary) return false;
  if (std::memcmp(r.data() + vd::kIdentifier, "CD001", vd::kIdentifierLength) != 0) return false;
  if (r.U8(vd::kVersion) != 1 || r.U8(vd::kUnused7) != 0) return false;
  for (std::size_t i = 0; i < vd::kUnused72Length; ++i) {
    if (r.U8(vd::kUnused72 + i) != 0) return false;
  }
  return true;
}

// Replaces reader.volumeInfo even when the read fails, so a caller keeping another descriptor must
// save and restore it, as ListWhatJolietLost does.
void ReadVolumeDescriptor(CCDReader& reader, std::uint32_t sector) {
  reader.volumeInfo = std::make_unique<VolumeInfo>();
  std::vector<std::uint8_t> buffer(kSectorSize, kFillByte);
  std::uint32_t got = 0;
  if (!reader.ReadSectors(sector, 1, buffer, got)) return;
  platform::ByteReader r(buffer.data(), got);
  VolumeInfo& v = *reader.volumeInfo;
  v.pathTableSize = r.Le32(vd::kPathTableSize);
  v.lPathTable = r.Le32(vd::kLPathTable);
  // The M path table's sector is stored big-endian, the L table's little-endian.
  v.mPathTable = r.Be32(vd::kMPathTable);
  v.rootExtent = r.Le32(vd::kRootRecord + dirrec::kExtent);
  v.rootDataLength = r.Le32(vd::kRootRecord + dirrec::kDataLength);
  reader.volumeSpaceSize = r.Le32(vd::kVolumeSpaceSize);
}

}  // namespace cd
