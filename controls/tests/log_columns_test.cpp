// The log's column widths: the texts' column takes what the others leave of the row, so that the
// last column is in sight at any room; the others keep their look where there is room and give up
// their spare, then their need, in a narrow one.
#include "controls/log_columns.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

using controls::LogColumnWidth;
using controls::LogColumnWidths;

TEST(LogColumns, TheTextsTakeWhatIsLeftAndTheLastColumnStaysInSight) {
  struct Case {
    const char* what;
    std::vector<LogColumnWidth> columns;
    int room;
    std::vector<int> widths;
  };
  const Case cases[] = {
      {"room for the look: the texts take the rest", {{192, 80, 30}, {300, 60}, {400, 70}}, 1200, {192, 608, 400}},
      {"a long text widens nothing", {{192, 80, 30}, {300, 2000}, {400, 70}}, 1200, {192, 608, 400}},
      {"a long status widens its column", {{192, 80, 30}, {300, 60}, {400, 450}}, 1200, {192, 558, 450}},
      {"not laid out yet", {{200, 60, 30}, {500, 60}, {400, 60}}, 0, {200, 500, 400}},
      // The texts lack 110 of their look: the others give it up by what each holds beyond its need.
      {"a narrow window: the spare goes", {{200, 60, 30}, {500, 60}, {400, 60}}, 990, {167, 500, 323}},
      {"narrower: the others at their needs", {{200, 60, 30}, {500, 60}, {400, 300}}, 500, {60, 140, 300}},
      {"the needs do not fit: the activity is cut to its least",
       {{200, 150, 30}, {500, 60}, {400, 300}},
       400,
       {100, 0, 300}},
      {"nor the least: the status keeps what is left", {{200, 150, 30}, {500, 60}, {400, 300}}, 200, {30, 0, 170}},
      // The texts keep their least (readable) width: the status gives up its need for it first.
      {"narrow: the status gives up its need before the texts fall below their least",
       {{200, 100, 30}, {500, 60, 150}, {400, 300, 60}},
       500,
       {100, 150, 250}},
      {"the texts have their least without it: the status keeps its need",
       {{200, 100, 30}, {500, 60, 100}, {400, 300, 60}},
       500,
       {100, 100, 300}},
      {"narrower: the status down to its least, the texts take what is left",
       {{200, 100, 30}, {500, 60, 150}, {400, 300, 60}},
       300,
       {100, 140, 60}},
      {"the needs do not fit even then: the texts have nothing, the activity is cut to its least",
       {{200, 100, 30}, {500, 60, 150}, {400, 300, 60}},
       120,
       {30, 0, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LogColumnWidths(c.columns, c.room, 1), c.widths);
  }
  // Whatever the room, the row fills it exactly and the status column keeps its need while the
  // others' least leave it room.
  const std::vector<LogColumnWidth> columns = {{192, 120, 30}, {300, 60}, {400, 250}};
  for (int room = 280; room <= 2000; room += 7) {
    const std::vector<int> widths = LogColumnWidths(columns, room, 1);
    EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), room) << room;
    EXPECT_GE(widths[2], 250) << room;
    EXPECT_GE(widths[0], 30) << room;
  }
}

}  // namespace
