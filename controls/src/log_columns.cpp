// The widths of a log's columns.
#include "controls/log_columns.h"

#include <algorithm>

namespace controls {

std::vector<int> LogColumnWidths(const std::vector<LogColumnWidth>& columns, int room, std::size_t filler) {
  std::vector<int> widths;
  for (const LogColumnWidth& c : columns) widths.push_back(std::max(c.look, c.needed));
  if (room <= 0 || filler >= columns.size()) return widths;
  long long others = 0, spare = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i == filler) continue;
    others += widths[i];
    spare += widths[i] - columns[i].needed;
  }
  // What the filler lacks of its look, the others give up of what they hold beyond their need.
  const long long lack = std::min<long long>(columns[filler].look - (room - others), spare);
  if (lack > 0) {
    long long given = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i == filler) continue;
      const long long own = widths[i] - columns[i].needed;
      // In proportion to what each holds beyond its need, rounded up, never past that.
      const long long cut = std::min(own, (own * lack + spare - 1) / spare);
      const long long take = std::min(cut, lack - given);
      widths[i] -= static_cast<int>(take);
      others -= take;
      given += take;
    }
  }
  const std::size_t last = columns.size() - 1 == filler ? columns.size() - 2 : columns.size() - 1;
  // The filler lacks its least: the last column gives up its need down to its own least, as far as
  // that leaves the filler room.
  const long long free = room - others;
  const long long giveable = last != filler ? std::max(0, widths[last] - columns[last].least) : 0;
  if (columns[filler].least > 0 && free < columns[filler].least && free + giveable > 0) {
    const long long take = std::min(giveable, columns[filler].least - free);
    widths[last] -= static_cast<int>(take);
    others -= take;
  }
  // The needs of the others do not fit: the columns before the last give up down to their least,
  // the first first, then the last keeps what is left.
  long long over = others - room;
  for (std::size_t i = 0; i < last && over > 0; ++i) {
    if (i == filler) continue;
    const long long take = std::min<long long>(over, std::max(0, widths[i] - columns[i].least));
    widths[i] -= static_cast<int>(take);
    over -= take;
  }
  if (over > 0) widths[last] = static_cast<int>(std::max<long long>(0, widths[last] - over));
  long long used = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i != filler) used += widths[i];
  }
  widths[filler] = static_cast<int>(std::max<long long>(0, room - used));
  return widths;
}

}  // namespace controls
