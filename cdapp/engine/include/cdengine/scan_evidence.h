// What the raw scans found that is this disc's own, and the sessions of a disc whose descriptors
// at sector 16 were lost.
#pragma once

#include <cstdint>

#include "cdengine/cd_reader.h"

namespace cd {

// The directory run the scan found beginning at EXTENT, if any.
const DirSectorRun* FindDirSectorRun(const CCDReader& reader, std::uint32_t extent);

// Drops what the scans found that is not the disc's own: the descriptors, path tables and
// directories that lie inside the extent of a file the disc's directories list (a disc image
// stored on the disc; a file whose extent covers the directory listing it is not believed), and a
// path table whose root is no folder whose "." and ".." name it (a lost root sector aside).
void DropWhatIsNotTheDiscs(CCDReader& reader);

// Every session has its descriptors at its start + 16. The newest session is read by its own
// descriptors when a root they name reads whole and nothing of a later session lies after it;
// where its descriptors were lost, or name no root that reads, the scans keep only what lies from
// its start on, for the raw scans to read; only where nothing of it reads is an older session
// read, with a row. True when a session was read by its descriptors.
bool ReadNewestSession(CCDReader& reader);

}  // namespace cd
