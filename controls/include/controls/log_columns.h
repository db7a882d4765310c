// The widths of a log's columns. One column, the filler (the texts, which may be long paths),
// takes what the others leave of the row; the others have the width their look gives, or more
// where their widest text needs it (their heading or a row, with the list's margins). So the row
// fits the room and the last column (the statuses) is always in sight, with no sideways scroll.
// Where the room is narrow, the others give up what they hold beyond their need, each in
// proportion, until the filler has its look's width or they have nothing more to give; then the
// last column gives up its need, down to its least, until the filler has its least (what keeps its
// texts readable), so that the last column's texts are shortened before the filler's are; where
// the others' needs do not fit at all, the filler has nothing, and the columns before the last
// are cut down to what they need at least (the icon), then the last to what is left.
#pragma once

#include <cstddef>
#include <vector>

namespace controls {

struct LogColumnWidth {
  int look = 0;
  int needed = 0;
  int least = 0;  // never cut below this, unless nothing is left for it (the filler: see above)
};

// The widths for ROOM pixels; a ROOM of 0 or less (not laid out yet) gives each column the
// greater of its look and its need.
std::vector<int> LogColumnWidths(const std::vector<LogColumnWidth>& columns, int room, std::size_t filler);

}  // namespace controls
