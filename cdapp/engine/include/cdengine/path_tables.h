// Path tables: the records of a table, and the folders they name listed and walked.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cdengine/cd_reader.h"
#include "cdengine/iso_layout.h"
#include "platform/byte_reader.h"

namespace cd {

// Fields of a path-table record in the table's byte order, and the length of a record of a name
// of NAME_LENGTH bytes (with its pad byte).
std::uint16_t TableU16(const platform::ByteReader& table, PathTableType type, std::size_t at);
std::uint32_t TableU32(const platform::ByteReader& table, PathTableType type, std::size_t at);
std::size_t PathRecordLength(std::size_t nameLength);

// One record of a path table: the root's first, numbered from 1; PARENT is the parent's number.
struct PathTableFolder {
  std::string name;
  std::uint32_t extent = 0;
  std::uint16_t parent = 0;
};
// The records of a path table, up to its end, the end of BUFFER or a sector that did not read.
std::vector<PathTableFolder> ParsePathTable(std::span<const std::uint8_t> buffer, PathTableType type, bool joliet);
// Lists every folder of a path table that is not listed yet (unless FRESH_LIST, where the list is
// new), below its parent, at any depth; a folder whose parent the table does not give before it
// goes below the lost folders, a folder node of its own (kLostFoldersKey) with one row. A folder
// whose first sector was lost is read as far as its records (of Joliet names when JOLIET) continue.
void ListPathTableFolders(CCDReader& reader, const std::vector<PathTableFolder>& folders, bool freshList,
                          std::uint32_t& entryNumber, bool joliet);

// Lists the folders of a path-table run that are not listed yet and, when WALK_AFTER, walks them
// and everything below. With ONLY_NAME_KIND the first run of that kind that reads is taken. A
// walk that is not FINAL_WALK writes no completion row and keeps its files listed.
void ReadPathTableTree(CCDReader& reader, bool freshList, bool walkAfter, bool isJoliet,
                       std::optional<NameKind> onlyNameKind = std::nullopt, bool finalWalk = true);

}  // namespace cd
