// The raw scans of a disc whose volume descriptors cannot be used: the sectors that begin a path
// table or a directory, found from sector 16 to the end of the medium, and the tree built from them.
#pragma once

#include <cstdint>

#include "cdengine/cd_reader.h"

namespace cd {

// Records the runs of sectors that begin a path table, from sector 16 to the end of the medium.
void ScanPathTableSectors(CCDReader& reader);
// Records the runs of sectors that begin a directory, of both trees, from FIRST_SECTOR to the end of
// the medium, each with the folders its records list.
void ScanDirectorySectors(CCDReader& reader, std::uint32_t firstSector);

// The fallback of the disc scan: form A (descriptors found, none readable) or form B (none found);
// both read the disc alike.
// What lies inside a file's extent (the descriptors, path tables and folders of a disc image stored
// on the disc) and a path table whose root is no folder whose "." and ".." name it are not the
// disc's. Where descriptors of sessions were found, the newest session whose root reads whole is
// read by them; where nothing of it reads, an older one is, with a row; else its tree is read from
// what the scans found from its start on.
// Each tree's root is the one its newest path table names or, without them, the folder of that tree
// that no other folder lists and below which the most folders lie. The Joliet tree is shown, and
// what it lost the ISO 9660 tree gives; without a Joliet tree the ISO 9660 tree is shown. Folders
// the tree did not reach are shown as found folders; files of folders found on the disc that the
// tree still does not show are counted in one row.
enum class FallbackForm { A, B };
void RunRawScanFallback(CCDReader& reader, FallbackForm form);

}  // namespace cd
