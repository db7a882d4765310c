/*
 * Unit tests of core functions that need no window: the status-bar size text, the Save Log report
 * and its file name, and the menu and toolbar enable rules. Each test builds its inputs directly
 * and compares them with exact strings or states. The command-state tests set fields of
 * CommandInputs, call MenuStates or ToolbarStates, and read the resulting map by id.
 */
#include <gtest/gtest.h>

#include "linuxcore/log_report.h"
#include "linuxcore/size_text.h"

using namespace ext2;
using namespace ext2::core;

// Below 1024 bytes the size shows whole Bytes; from 1024 it shows KB with two decimals, from 2^20
// MB with three, and from 2^30 GB, the largest unit, so 5·2^40 shows as 5120.000 GB. 1048575/1024
// = 1023.999 is expected as 1023.99, which is cut, while 1053819/1048576 = 1.004998 is expected as
// 1.005, which is rounded.
TEST(SizeText, UnitsByRangeAndTheirFractions) {
  struct Case {
    std::uint64_t bytes;
    bool marked;
    const char* text;
  } cases[] = {
      {1023, false, "   Total 0 Bytes in 3 Files in 2 Folders"},
      {1024, false, "   Total 1.00 KB in 3 Files in 2 Folders"},
      {1536, true, "   Marked 1.50 KB in 3 Files in 2 Folders"},
      {1048575, false, "   Total 1023.99 KB in 3 Files in 2 Folders"},
      {1048576, false, "   Total 1.000 MB in 3 Files in 2 Folders"},
      {1053819, false, "   Total 1.005 MB in 3 Files in 2 Folders"},
      {1073741824, true, "   Marked 1.000 GB in 3 Files in 2 Folders"},
      {5ull << 40, false, "   Total 5120.000 GB in 3 Files in 2 Folders"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatSizeText(c.bytes, 3, 2, c.marked), c.text);
  // Counts are expected without digit grouping.
  EXPECT_EQ(FormatSizeText(1025, 105000, 5001, false), "   Total 1.00 KB in 105000 Files in 5001 Folders");
}

// An empty list gives only the header line and a blank line. A row with an activity starts a block
// at column 0, and text or status is indented 20 spaces. A line of 78 dashes comes before every
// block except the first.
TEST(LogReport, BlocksBySeparatedActivities) {
  EXPECT_EQ(FormatLogReport({}),
            "-----------------Message Log Report of Quarvel Velnora Linux-----------------\r\n\r\n");
  const std::string header = FormatLogReport({});
  const std::string in(20, ' ');
  EXPECT_EQ(FormatLogReport({{"Creating directory tree", "Process started", "Started on X"},
                             {"", "", "Done"},
                             {"Recovering file", "", ""}}),
            header + "Creating directory tree\r\n" + in + "Process started\r\n" + in + "Started on X\r\n" + in +
                "Done\r\n" + std::string(78, '-') + "\r\nRecovering file\r\n");
  // Rows with no activity start no block, so no separator appears.
  EXPECT_EQ(FormatLogReport({{"", "a", ""}, {"", "", "b"}}), header + in + "a\r\n" + in + "b\r\n");
}

TEST(LogReport, FileNameRule) {
  EXPECT_EQ(LogReportPath("/tmp/report"), "/tmp/report.Txt");
  EXPECT_EQ(LogReportPath("/tmp/report.log"), "/tmp/report.log");
  // Only a lowercase ".log" is kept; ".LOG" still gets ".Txt" appended.
  EXPECT_EQ(LogReportPath("/tmp/report.LOG"), "/tmp/report.LOG.Txt");
}

#include "linuxcore/command_states.h"

// The expected ids must be in ascending order, because enabled is collected by walking the
// std::map.
TEST(CommandStates, DuringARecoveryOnlyStopSettingsExitViewsAndHelpStayInTheMenus) {
  CommandInputs in;
  in.scanned = in.recovering = in.processRunning = in.busy = in.driveOpen = in.driveListNotEmpty = true;
  in.recoverSelected = in.marked = in.logHasRows = in.findNext = true;
  const CommandStates menu = MenuStates(in);
  std::vector<int> enabled;
  for (const auto& [id, on] : menu) {
    if (on) enabled.push_back(id);
  }
  // Find Next follows its own flag; the list styles follow the right pane.
  EXPECT_EQ(enabled, (std::vector<int>{kIdFindNext, kCmdStop, kIdAdvanceSettings, kIdViewMessageLog, kIdHelpTopics,
                                       kIdAbout, kIdExit, kIdViewToolBar, kIdViewStatusBar, kIdSmallIcons,
                                       kIdLargeIcons, kIdList, kIdDetails}));
}

// Three situations are checked in turn: nothing opened with abort set, a busy open, and a finished
// scan before and after marking.
TEST(CommandStates, StatesThatMatter) {
  CommandInputs idle;  // nothing opened yet
  idle.abort = true;
  auto menu = MenuStates(idle);
  // driveListNotEmpty is false, and the toolbar rule that the menu starts from carries that value
  // over.
  EXPECT_FALSE(menu.at(kCmdOpenDrive));  // no logical drive found
  EXPECT_TRUE(menu.at(kCmdSelectPhysicalDisk));
  EXPECT_FALSE(menu.at(kCmdFind));
  EXPECT_FALSE(menu.at(kIdUnMask));
  EXPECT_FALSE(menu.at(kIdClearLog));

  CommandInputs busy = idle;
  busy.driveListNotEmpty = busy.busy = busy.processRunning = busy.driveOpen = true;
  busy.abort = false;
  menu = MenuStates(busy);
  EXPECT_FALSE(menu.at(kCmdOpenDrive));
  EXPECT_FALSE(menu.at(kCmdSelectPhysicalDisk));
  EXPECT_TRUE(menu.at(kCmdStop));
  // The toolbar ignores busy, so the button stays enabled while the menu item is off.
  EXPECT_TRUE(ToolbarStates(busy).at(kCmdOpenDrive));

  CommandInputs scanned = idle;
  scanned.scanned = scanned.driveOpen = true;
  scanned.abort = false;
  menu = MenuStates(scanned);
  EXPECT_TRUE(menu.at(kIdSelectAll));
  EXPECT_FALSE(menu.at(kIdUnselectAll));
  EXPECT_FALSE(menu.at(kCmdRecoverSelected));
  EXPECT_TRUE(menu.at(kIdSearchDeletedAndLost));
  // A finished scan re-enables what driveOpen alone had disabled.
  EXPECT_TRUE(menu.at(kCmdSelectPhysicalDisk));
  scanned.allMarked = scanned.recoverSelected = scanned.deletedAndLostSearched = true;
  menu = MenuStates(scanned);
  EXPECT_FALSE(menu.at(kIdSelectAll));
  EXPECT_TRUE(menu.at(kIdUnselectAll));
  EXPECT_TRUE(menu.at(kCmdRecoverSelected));
  EXPECT_FALSE(menu.at(kIdSearchDeletedAndLost));
}
