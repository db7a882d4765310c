// A directory whose first sector was lost: its "." record, which gives its length, went with it,
// but the sectors after it that still hold its records can be read.
#pragma once

#include <cstdint>
#include <set>
#include <span>

#include "cdengine/cd_reader.h"

namespace cd {

// True when SECTOR continues a directory of Joliet (JOLIET) or ISO 9660 names: records of
// plausible form and date from its first byte up to zeros or its end, the first of them no "." or
// ".." of a directory's start.
bool ContinuesDirectory(std::span<const std::uint8_t> sector, bool joliet);

// The bytes of the directory at EXTENT whose first sector was lost: that sector and those after it
// that continue its records, up to the next directory or path table start the raw scans found, or
// of FOLDER_STARTS (the extents of every folder, from a path table), across a few lost sectors
// where FOLDER_STARTS is given.
std::uint32_t LostDirectoryBytes(CCDReader& reader, std::uint32_t extent, bool joliet,
                                 const std::set<std::uint32_t>* folderStarts = nullptr);

}  // namespace cd
