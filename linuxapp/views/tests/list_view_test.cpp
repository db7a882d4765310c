// The list: its rows and texts, its check boxes and the tree's answer to them, Find's row and
// opening folders.
#include <gtest/gtest.h>

#include "linux_view_fixture.h"
#include "linuxcore/inode_time.h"

using namespace ext2;
using namespace ext2::core;
using namespace ext2::views;
using namespace ext2::testing;

namespace {

using controls::kListStateChecked;
using controls::kListStatePartly;
using controls::kListStateUnchecked;

// Each case pairs seconds with the expected day-month-year text. The negative values and the
// smallest 32-bit value check handling before 1970.
TEST(InodeTime, ConvertsSecondsSince1970InUtc) {
  struct Case {
    std::int64_t time;
    const char* text;
  } cases[] = {
      {0, "01-01-1970 00:00:00"},
      {951782400, "29-02-2000 00:00:00"},
      {1000000000, "09-09-2001 01:46:40"},
      {1070323200, "02-12-2003 00:00:00"},
      {2147483647, "19-01-2038 03:14:07"},
      // Before 1970: the day rounds down, the time of day stays positive.
      {-1, "31-12-1969 23:59:59"},
      {-86400, "31-12-1969 00:00:00"},
      {-15500000, "05-07-1969 14:26:40"},
      {-2147483647 - 1, "13-12-1901 20:45:52"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatInodeTime(c.time), c.text) << c.time;
  // The date 9 September 2001 was a Sunday, so dayOfWeek 0 means weeks count from Sunday. Whole
  // seconds leave milliseconds at 0.
  SystemTime t;
  InodeTimeToSystemTime(t, 1000000000);
  EXPECT_EQ(t.year, 2001);
  EXPECT_EQ(t.month, 9);
  EXPECT_EQ(t.day, 9);
  EXPECT_EQ(t.dayOfWeek, 0);
  EXPECT_EQ(t.milliseconds, 0);
}

// Root
//   A                 a.txt (10), b.txt (20)
//     A1              A1/x (100)
//       A1x
//     A2
//   B                 B/y (5)
struct Views : ViewsFixture {
  // Parents are added before their children. Inode 2 is the parent of every top-level entry.
  Views() {
    Add(Folder(10, 2), "A");
    Add(Folder(20, 2), "B");
    Add(Folder(11, 10), "A1");
    Add(Folder(12, 10), "A2");
    Add(Folder(13, 11), "A1x");
    Add(File(101, 10, 10), "a.txt");
    Add(File(102, 10, 20), "b.txt");
    Add(File(111, 11, 100), "x");
    Add(File(201, 20, 5), "y");
  }
};

TEST(ListView, RowsShowTheSelectedFoldersEntriesWithTheirTexts) {
  ViewsFixture t;
  // The size is 5 GiB plus 12345 bytes, 5368709120 + 12345 = 5368721465. That is wider than the
  // 7-character column, so it prints in full. The Marked check shows as a checked row.
  EntryNode gone = File(77, 2, (std::uint64_t{5} << 30) + 12345, 1);
  gone.modificationTime = 951782400;
  gone.changeTime = -15500000;
  gone.accessTime = 1000000000;
  gone.check = marks::Mark::Marked;
  t.Add(Folder(10, 2), "etc");
  t.Add(gone, "gone.bin");
  t.Add(Folder(30, 2, 1), "old");
  // Its parent is etc (inode 10), so it is absent from the root listing until etc is selected.
  t.Add(File(31, 10), "passwd");
  // Preset to 1 so the check afterwards shows that filling the list resets it.
  t.app.sortToggle = 1;

  t.view.ExpandAndSelect(true);
  EXPECT_EQ(t.app.sortToggle, 0);
  EXPECT_EQ(t.app.viewsFilled, 1);
  EXPECT_TRUE(t.list.HasGridLines());
  ASSERT_EQ(t.Column(kColumnName), (std::vector<std::string>{"etc", "gone.bin", "old"}));
  EXPECT_EQ(t.Column(kColumnType), (std::vector<std::string>{"Folder", "Deleted File", "Deleted Folder"}));
  // Sizes are right-aligned to seven characters. Folders show 0.
  EXPECT_EQ(t.Column(kColumnSize), (std::vector<std::string>{"      0", "5368721465", "      0"}));
  EXPECT_EQ(t.Column(kColumnFileId), (std::vector<std::string>{"     10", "     77", "     30"}));
  EXPECT_EQ(t.list.GetItemText(1, kColumnModified), "29-02-2000 00:00:00");
  EXPECT_EQ(t.list.GetItemText(1, kColumnCreated), "05-07-1969 14:26:40");
  EXPECT_EQ(t.list.GetItemText(1, kColumnAccessed), "09-09-2001 01:46:40");
  EXPECT_EQ(t.list.GetItemImage(0), kListImageFolder);
  EXPECT_EQ(t.list.GetItemImage(1), kListImageDeletedFile);
  EXPECT_EQ(t.list.GetItemImage(2), kListImageDeletedFolder);
  EXPECT_EQ(t.list.GetItemData(1), 77u);
  EXPECT_EQ(t.list.GetStateImage(0), kListStateUnchecked);
  EXPECT_EQ(t.list.GetStateImage(1), kListStateChecked);

  // Selecting a tree folder refills the list with that folder's children only.
  t.Select("etc");
  EXPECT_EQ(t.Column(kColumnName), (std::vector<std::string>{"passwd"}));
  EXPECT_EQ(t.app.goUp, 1);

  // Clearing empties the rows, removes the grid lines and resets app.scanned.
  t.app.scanned = 1;
  t.listView.ClearListView();
  EXPECT_EQ(t.list.GetItemCount(), 0);
  EXPECT_FALSE(t.list.HasGridLines());
  EXPECT_EQ(t.app.scanned, 0);
}

// An empty list counts as all unchecked. Any two different states give Mixed.
TEST(ListView, SummaryWordDescribesAllRows) {
  struct Case {
    std::vector<int> states;
    controls::CheckSummary word;
  } cases[] = {
      {{}, controls::CheckSummary::AllUnchecked},
      {{kListStateUnchecked, kListStateUnchecked}, controls::CheckSummary::AllUnchecked},
      {{kListStateChecked, kListStateChecked}, controls::CheckSummary::AllChecked},
      {{kListStatePartly}, controls::CheckSummary::AllPartly},
      {{kListStateChecked, kListStateUnchecked}, controls::CheckSummary::Mixed},
      {{kListStatePartly, kListStateChecked}, controls::CheckSummary::Mixed},
  };
  for (const Case& c : cases) {
    ViewsFixture t;
    for (int state : c.states) {
      // Rows go straight into the control, without the tree, so only their state images matter to
      // the summary.
      const int row = t.list.InsertItem(t.list.GetItemCount(), "r", 0);
      t.list.SetStateImage(row, state);
    }
    EXPECT_EQ(t.listView.GetListCheckSummary(), c.word) << c.states.size();
  }
}

// A1 lists A1x and x. Checking x leaves A1x unchecked, so A1 becomes partly checked (2), and that
// partial state rises through A to Root.
TEST(ListView, CheckingOneFileLeavesTheFolderAndEveryFolderAbovePartlyChecked) {
  Views t;
  t.Select("A1");
  t.listView.ClickStateIcon(t.Row("x"));
  EXPECT_EQ(t.RowState("x"), kListStateChecked);
  EXPECT_EQ(t.Check("x"), 1);
  // A1's other row (A1x) is unchecked: the list is mixed.
  EXPECT_EQ(t.Check("A1"), 2);
  EXPECT_EQ(t.Image("A1"), controls::kStatePartly);
  EXPECT_EQ(t.Check("A"), 2);
  EXPECT_EQ(t.Check("Root"), 2);
  EXPECT_EQ(t.frame.markedFiles, 1);
  EXPECT_EQ(t.frame.markedFolders, 3);
  EXPECT_EQ(t.frame.markedBytes, 100u);
  EXPECT_EQ(t.frame.markedPaneUpdates, 1);

  // A second click on the same icon unchecks x. Every ancestor returns to 0 and app.marked drops
  // to 0.
  t.listView.ClickStateIcon(t.Row("x"));
  EXPECT_EQ(t.RowState("x"), kListStateUnchecked);
  for (const char* name : {"x", "A1", "A", "Root"}) EXPECT_EQ(t.Check(name), 0) << name;
  EXPECT_EQ(t.app.marked, 0);
}

// Checking a.txt and b.txt leaves A partly checked, because A1 and A2 are still unchecked.
// Checking the folder row A1 checks its whole subtree. Once A2 is checked too, every row under A
// is checked, so A becomes checked while Root stays partly checked because of B.
TEST(ListView, CheckingEveryRowChecksTheFolderAndAFolderRowItsSubtree) {
  Views t;
  t.Select("A");
  t.listView.ClickStateIcon(t.Row("a.txt"));
  t.listView.ClickStateIcon(t.Row("b.txt"));
  EXPECT_EQ(t.Check("A"), 2);
  t.listView.ClickStateIcon(t.Row("A1"));
  EXPECT_EQ(t.Check("A1"), 1);
  EXPECT_EQ(t.Check("A1x"), 1);
  EXPECT_EQ(t.Check("x"), 1);
  EXPECT_EQ(t.Image("A1x"), controls::kStateChecked);
  EXPECT_EQ(t.Check("A"), 2);  // A2 is still unchecked
  t.listView.ClickStateIcon(t.Row("A2"));
  EXPECT_EQ(t.Check("A"), 1);
  EXPECT_EQ(t.Image("A"), controls::kStateChecked);
  EXPECT_EQ(t.Check("Root"), 2);  // B is not
  EXPECT_EQ(t.listView.GetListCheckSummary(), controls::CheckSummary::AllChecked);
}

// Checking A1x from the tree makes A1 grey, since its sibling x is unchecked. A click on a grey
// row unchecks it and its subtree instead of checking it.
TEST(ListView, ClickingAGreyRowUnchecksIt) {
  Views t;
  t.view.ClickStateIcon(t.Item("A1x"));
  t.Select("A");
  ASSERT_EQ(t.RowState("A1"), kListStatePartly);
  t.listView.ClickStateIcon(t.Row("A1"));
  EXPECT_EQ(t.RowState("A1"), kListStateUnchecked);
  for (const char* name : {"A1", "A1x", "A", "Root"}) EXPECT_EQ(t.Check(name), 0) << name;
}

TEST(ListView, OnlyAClickOnAStateIconActs) {
  Views t;
  t.Select("A");
  controls::ListRect box;
  ASSERT_TRUE(t.list.GetStateIconRect(t.Row("a.txt"), box));
  // Thirty pixels right of the state box lands on the label, which must not toggle the check.
  t.listView.OnLButtonDown({box.x + box.width + 30, box.y + 2});  // on the label
  EXPECT_EQ(t.RowState("a.txt"), kListStateUnchecked);
  EXPECT_EQ(t.Check("a.txt"), 0);
  t.listView.OnLButtonDown({box.x + 1, box.y + 1});
  EXPECT_EQ(t.RowState("a.txt"), kListStateChecked);
  EXPECT_EQ(t.Check("a.txt"), 1);
}

// A tree click updates the visible rows according to how the clicked item relates to the selected
// folder. For example, with Root selected, clicking A1x greys A, because A1x is deep inside A, and
// leaves B alone. With B selected, clicking Root checks y.
TEST(ListView, ATreeClickSetsTheRowsOfTheSelectedFolder) {
  struct Case {
    const char* selected;
    const char* clicked;
    std::vector<std::pair<const char*, int>> rows;  // rows and their state afterwards
  } cases[] = {
      {"A", "A", {{"A1", kListStateChecked}, {"a.txt", kListStateChecked}}},     // the selection itself
      {"A1", "A", {{"A1x", kListStateChecked}, {"x", kListStateChecked}}},       // an ancestor
      {"Root", "A1x", {{"A", kListStatePartly}, {"B", kListStateUnchecked}}},    // from Root
      {"A", "A1", {{"A1", kListStateChecked}, {"A2", kListStateUnchecked}}},     // a child
      {"A", "A1x", {{"A1", kListStatePartly}, {"a.txt", kListStateUnchecked}}},  // deeper: x is not checked
      {"B", "A1", {{"y", kListStateUnchecked}}},                                 // elsewhere
      {"B", "Root", {{"y", kListStateChecked}}},
  };
  for (const Case& c : cases) {
    Views t;
    t.Select(c.selected);
    t.view.ClickStateIcon(t.Item(c.clicked));
    for (const auto& [row, state] : c.rows) {
      EXPECT_EQ(t.RowState(row), state) << c.selected << " / " << c.clicked << ": " << row;
    }
  }
}

TEST(ListView, RecoveryGreysOrUnchecksTheRowItNames) {
  ViewsFixture t;
  t.Add(File(5, 2), "Readme");
  t.Add(File(6, 2), "README");
  t.Add(File(7, 2), "plain");
  t.view.ExpandAndSelect(false);
  t.list.SetStateImage(t.Row("Readme"), kListStateChecked);
  t.list.SetStateImage(t.Row("README"), kListStateChecked);

  // Rows are matched by the exact, case-sensitive name together with the inode. Partly greys a
  // checked row and Fully unchecks it.
  t.listView.UpdateItemCheck("README", 6, 0, Uncheck::Partly);
  EXPECT_EQ(t.RowState("README"), kListStatePartly);
  EXPECT_EQ(t.RowState("Readme"), kListStateChecked);
  t.listView.UpdateItemCheck("README", 6, 0, Uncheck::Fully);
  EXPECT_EQ(t.RowState("README"), kListStateUnchecked);
  t.listView.UpdateItemCheck("Readme", 99, 0, Uncheck::Fully);  // another inode
  EXPECT_EQ(t.RowState("Readme"), kListStateChecked);
  // An unchecked row is not raised to partly checked.
  t.listView.UpdateItemCheck("plain", 7, 0, Uncheck::Partly);  // unchecked rows stay so
  EXPECT_EQ(t.RowState("plain"), kListStateUnchecked);

  // Named affects only the row with that exact name, and a name with no row changes nothing. All
  // sets every row.
  t.listView.SetItemCheckState(CheckRows::Named, marks::Mark::Partly, "README");
  EXPECT_EQ(t.RowState("README"), kListStatePartly);
  EXPECT_EQ(t.RowState("Readme"), kListStateChecked);
  t.listView.SetItemCheckState(CheckRows::Named, marks::Mark::Marked, "absent");
  t.listView.SetItemCheckState(CheckRows::All, marks::Mark::Unmarked, "");
  for (const char* name : {"Readme", "README", "plain"}) EXPECT_EQ(t.RowState(name), kListStateUnchecked) << name;
}

TEST(ListView, FindMarksTheRowByNameAndInode) {
  ViewsFixture t;
  t.Add(Folder(10, 2), "docs");
  t.Add(File(11, 10), "Notes");
  t.Add(File(12, 10), "notes");
  t.app.findText = "notes";
  t.app.findLastMatch = 0;
  t.app.findMatchCase = 0;
  // With matchCase off, Notes matches first because it was added first. Find selects its folder,
  // docs, in the tree and makes the row hot and visible. The next call moves on to notes.
  t.view.FindNext();
  EXPECT_EQ(t.tree.GetSelection(), t.Item("docs"));
  EXPECT_EQ(t.list.GetHotItem(), t.Row("Notes"));
  EXPECT_EQ(t.list.LastEnsuredVisible(), t.Row("Notes"));
  t.view.FindNext();
  EXPECT_EQ(t.list.GetHotItem(), t.Row("notes"));

  t.app.findMatchCase = 1;
  // With matchCase on, no row pairs this name with inode 11: inode 11 belongs to Notes, and notes
  // has inode 12.
  EXPECT_FALSE(t.listView.SelectItemByNameAndId("notes", 11));
  EXPECT_TRUE(t.listView.SelectItemByNameAndId("Notes", 11));
  EXPECT_EQ(t.list.GetHotItem(), t.Row("Notes"));
}

TEST(ListView, DoubleClickAndEnterOpenFolderRowsOnly) {
  Views t;
  t.view.ExpandAndSelect(true);
  t.Select("A");
  // Double-clicking a file row leaves the tree selection unchanged. Only a folder row opens.
  t.listView.OnDblclk(t.Row("a.txt"));
  EXPECT_EQ(t.tree.GetSelection(), t.Item("A"));
  t.listView.OnDblclk(t.Row("A1"));
  EXPECT_EQ(t.tree.GetSelection(), t.Item("A1"));
  EXPECT_EQ(t.Column(kColumnName), (std::vector<std::string>{"A1x", "x"}));

  t.list.SetSelected(t.Row("x"), true);
  // OnKeyDown(true) opens a selected folder row only while busyFlag is 0. A selected file row, or
  // OnKeyDown(false), leaves the selection as it is.
  t.listView.OnKeyDown(true);
  EXPECT_EQ(t.tree.GetSelection(), t.Item("A1"));
  t.list.SetSelected(t.Row("x"), false);
  t.list.SetSelected(t.Row("A1x"), true);
  t.frame.busyFlag = 1;
  t.listView.OnKeyDown(true);
  EXPECT_EQ(t.tree.GetSelection(), t.Item("A1"));
  t.frame.busyFlag = 0;
  t.listView.OnKeyDown(false);
  EXPECT_EQ(t.tree.GetSelection(), t.Item("A1"));
  t.listView.OnKeyDown(true);
  EXPECT_EQ(t.tree.GetSelection(), t.Item("A1x"));
}

}  // namespace

// Recovery clears each saved file's row by name and inode: the lookup costs the rows with that
// inode, not the folder, and still finds the first row of the name that carries the inode.
TEST(ListView, RecoveryFindsEachRowByItsInode) {
  ViewsFixture t;
  constexpr std::uint32_t kFiles = 3000;
  // Rows 0 to 2999 hold f0 to f2999 with inodes 100 to 3099. Link, LINK and the second f7 follow
  // at rows 3000, 3001 and 3002.
  for (std::uint32_t i = 0; i < kFiles; ++i) t.Add(File(100 + i, 2), "f" + std::to_string(i));
  // A hard link shown twice under names that differ only in case, and a name shown twice.
  t.Add(File(50, 2), "Link");
  t.Add(File(50, 2), "LINK");
  t.Add(File(51, 2), "f7");
  t.view.ExpandAndSelect(false);
  // Every row is checked first, so each uncheck shows in the row's state.
  t.listView.SetItemCheckState(CheckRows::All, marks::Mark::Marked, "");
  const std::size_t before = t.list.TextsCompared();
  for (std::uint32_t i = 0; i < kFiles; ++i) {
    t.listView.UpdateItemCheck("f" + std::to_string(i), 100 + i, 0, Uncheck::Fully);
  }
  // At most two text comparisons per update, 6000 in all, although the folder has 3003 rows.
  EXPECT_LE(t.list.TextsCompared() - before, 2 * kFiles);
  EXPECT_EQ(t.RowState("f2999"), kListStateUnchecked);
  // Row kFiles + 2 is the f7 with inode 51. The update for "f7" used inode 107, so this row stays
  // checked.
  EXPECT_EQ(t.list.GetStateImage(kFiles + 2), kListStateChecked);  // the other "f7"
  // LINK shares inode 50 with Link, but the name must also match exactly, so only the LINK row
  // turns grey.
  t.listView.UpdateItemCheck("LINK", 50, 0, Uncheck::Partly);
  EXPECT_EQ(t.RowState("Link"), kListStateChecked);
  EXPECT_EQ(t.RowState("LINK"), kListStatePartly);
  t.listView.UpdateItemCheck("f7", 51, 0, Uncheck::Fully);
  EXPECT_EQ(t.list.GetStateImage(kFiles + 2), kListStateUnchecked);
}
