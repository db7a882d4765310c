// The list's four styles in the real window: every row with its name and picture in each, and
// every column back in Details.
#include <gtest/gtest.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <memory>
#include <set>

#include "controls/wx/command_ids.h"
#include "ext2engine/disk_access.h"
#include "ext2engine/recovery.h"
#include "linux_gui_support.h"
#include "linuxcore/command_states.h"
#include "real_input.h"
#include "slow_device.h"

using namespace ext2;
using namespace ext2::core;
using namespace ext2::views;
using namespace ext2::app;

namespace {

using namespace guitest;
using namespace ext2::testing;

class ListStyles : public WorkbenchTest {};

TEST_F(ListStyles, EveryStyleShowsEveryRowWithItsNameAndPicture) {
  OpenDrive(0);
  auto& list = dynamic_cast<controls::WxListControl&>(frame->ListView()->List());
  wxListCtrl* window = list.Window();
  const int rows = list.GetItemCount();
  ASSERT_GE(rows, 3);
  std::vector<std::vector<std::string>> texts(rows);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < list.GetColumnCount(); ++c) texts[r].push_back(list.GetItemText(r, c));
  }
  for (int id : {kIdList, kIdSmallIcons, kIdLargeIcons, kIdDetails, kIdLargeIcons, kIdDetails}) {
    SCOPED_TRACE(id);
    wxCommandEvent choose(wxEVT_MENU, controls::WxIdOf(id));
    frame->ProcessWindowEvent(choose);
    Pump();
    ASSERT_EQ(window->GetItemCount(), rows);
    std::set<std::pair<int, int>> places;
    for (int r = 0; r < rows; ++r) {
      EXPECT_EQ(window->GetItemText(r).utf8_string(), texts[r][0]) << r;
      // The row's place: room for its picture and its name, apart from every other row's.
      wxRect place;
      ASSERT_TRUE(window->GetItemRect(r, place));
      EXPECT_GT(place.width, 16) << r;
      EXPECT_GT(place.height, 16) << r;
      wxListItem item;
      item.SetId(r);
      item.SetMask(wxLIST_MASK_IMAGE);
      ASSERT_TRUE(window->GetItem(item));
      const wxImageList* pictures =
          window->GetImageList(id == kIdLargeIcons ? wxIMAGE_LIST_NORMAL : wxIMAGE_LIST_SMALL);
      ASSERT_NE(pictures, nullptr);
      EXPECT_GE(item.GetImage(), 0) << r;
      EXPECT_LT(item.GetImage(), pictures->GetImageCount()) << r;
      places.emplace(place.x, place.y);
    }
    EXPECT_EQ(places.size(), static_cast<std::size_t>(rows)) << "rows drawn over each other";
    if (id == kIdDetails) {
      ASSERT_EQ(window->GetColumnCount(), 7);
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 7; ++c) EXPECT_EQ(window->GetItemText(r, c).utf8_string(), texts[r][c]) << r << "," << c;
      }
    }
  }
}

}  // namespace

namespace {

using namespace guitest;
using namespace ext2::testing;

// Every name shown in Details fits its column beside its picture, the lost+found folder and the
// "Inode #N" rows the search adds among them.
TEST_F(ListStyles, TheNameColumnShowsWholeNames) {
  OpenDrive(1);
  wxTEST_DIALOG(frame->SearchDeletedAndLostCommand(),
                wxExpectDismissableModal<wxDialog>(wxID_OK).Describe("caution 3"));
  Pump();
  auto& list = dynamic_cast<controls::WxListControl&>(frame->ListView()->List());
  wxListCtrl* window = list.Window();
  int pictureWidth = 0, pictureHeight = 0;
  ASSERT_TRUE(window->GetImageList(wxIMAGE_LIST_SMALL)->GetSize(0, pictureWidth, pictureHeight));
  std::set<std::string> seen;
  bool inodeRow = false;
  for (std::uint32_t folder : {kRootInode, kDeletedFilesInode, kLostFoldersInode}) {
    if (!frame->LeftView()->SelectEntry(folder)) continue;
    Pump();
    for (int r = 0; r < window->GetItemCount(); ++r) {
      const wxString name = window->GetItemText(r);
      seen.insert(name.utf8_string());
      inodeRow |= name.StartsWith("Inode #");
      // The list draws a picture 2 pixels in with 5 after it, and keeps 8 pixels of the column clear.
      EXPECT_LE(2 + pictureWidth + 5 + window->GetTextExtent(name).x + 8, window->GetColumnWidth(0)) << name;
    }
  }
  EXPECT_TRUE(seen.count("lost+found"));
  EXPECT_TRUE(inodeRow);
}

}  // namespace

namespace {

using namespace guitest;
using namespace ext2::testing;

// A click on a heading sorts and shows the arrow; opening another folder refills the list in the
// drive's order, so the arrow goes with the sort.
TEST_F(ListStyles, RefillingTheListUnsortedTakesTheArrowAway) {
  OpenDrive(0);
  auto& list = dynamic_cast<controls::WxListControl&>(frame->ListView()->List());
  wxListCtrl* window = list.Window();
  const int sizeMiddle = window->GetColumnWidth(0) + window->GetColumnWidth(1) + window->GetColumnWidth(2) / 2;
  // The heading row lies above the rows' window.
  const int headerHeight = list.ItemWindow()->GetPosition().y;
  ASSERT_GT(headerHeight, 4);
  ClickAt(window, false, wxPoint(sizeMiddle, headerHeight / 2));
  Pump();
  ASSERT_EQ(list.Header().GetSortColumn(), 2);

  std::uint32_t docs = 0;
  for (const auto& e : frame->LeftView()->Entries())
    if (e.IsFolder() && e.name == "docs" && e.parentInode == kRootInode) docs = e.inode;
  ASSERT_NE(docs, 0u);
  ASSERT_TRUE(frame->LeftView()->SelectEntry(docs));
  Pump();
  ASSERT_GT(list.GetItemCount(), 0);
  EXPECT_EQ(list.Header().GetSortColumn(), -1);
}

}  // namespace

namespace {

using namespace guitest;
using namespace ext2::testing;

// Rows of seven column texts and their item data: equal names, names that differ only in case,
// equal sizes and times, a size past 32 bits, dates whose day and year disagree.
struct TableRow {
  const char* texts[kColumnCount];
  std::uint32_t data;
};
const TableRow kTable[] = {
    {{"same", "File", "     10", "02-12-2003 10:00:00", "02-12-2003 10:00:00", "15-01-1999 00:00:00", "     21"}, 21},
    {{"Photo", "Deleted File", "      9", "15-01-1999 00:00:00", "02-12-2003 10:00:00", "15-01-1999 00:00:00",
      "     22"},
     22},
    {{"same", "Folder", "     10", "02-12-2003 10:00:00", "01-01-1970 00:00:00", "15-01-1999 00:00:00", "     23"}, 23},
    {{"photo", "File", "4294967296", "02-12-2003 09:59:59", "02-12-2003 10:00:00", "29-02-2000 00:00:00", "      5"},
     5},
    {{"b", "File", "     10", "02-12-2003 10:00:00", "02-12-2003 10:00:00", "15-01-1999 00:00:00", "   1000"}, 1000},
    {{"PHOTO", "Deleted Folder", "      0", "01-01-1970 00:00:00", "01-01-1970 00:00:00", "01-01-1970 00:00:00",
      "     24"},
     24},
    {{"a", "File", "      9", "02-12-2003 10:00:00", "15-01-1999 00:00:00", "15-01-1999 00:00:00", "     25"}, 25},
    {{"same", "File", "     10", "29-02-2000 00:00:00", "02-12-2003 10:00:00", "15-01-1999 00:00:00", "     26"}, 26},
    {{"Same", "Folder", "      9", "02-12-2003 10:00:00", "02-12-2003 10:00:00", "02-12-2003 10:00:00", "     27"}, 27},
    {{"c", "File", "     10", "02-12-2003 10:00:00", "02-12-2003 10:00:00", "15-01-1999 00:00:00", "      7"}, 7},
};

// Heading clicks in turn, each followed by the rows' data in the order the quicksort leaves them:
// every click flips the direction, rows with equal keys are never exchanged, and rows whose names
// differ only in case may be.
struct Click {
  int column;
  std::vector<std::uint32_t> order;
};
const std::vector<Click> kClicks = {
    {kColumnName, {25, 1000, 7, 24, 22, 5, 27, 21, 26, 23}},
    {kColumnName, {26, 27, 21, 23, 5, 24, 22, 7, 1000, 25}},
    {kColumnSize, {24, 22, 25, 27, 21, 23, 26, 7, 1000, 5}},
    {kColumnSize, {5, 1000, 7, 26, 21, 23, 27, 25, 22, 24}},
    {kColumnType, {22, 24, 7, 26, 21, 5, 1000, 25, 27, 23}},
    {kColumnModified, {23, 27, 7, 1000, 21, 25, 5, 26, 22, 24}},
    {kColumnCreated, {23, 24, 25, 1000, 21, 7, 5, 26, 22, 27}},
    {kColumnAccessed, {27, 5, 22, 25, 21, 7, 1000, 26, 23, 24}},
    {kColumnFileId, {5, 7, 21, 22, 23, 24, 25, 26, 27, 1000}},
    {kColumnFileId, {1000, 27, 26, 25, 24, 23, 22, 21, 7, 5}},
    {kColumnName, {25, 1000, 7, 22, 5, 24, 21, 27, 26, 23}},
};

// Real clicks on the headings sort a table of ties in the window in the quicksort's order, and the
// window shows each row's texts where the row went.
TEST_F(ListStyles, HeadingClicksSortATableOfTiesInTheQuicksortsOrder) {
  OpenDrive(0);
  frame->SetSize(1100, 700);
  Pump();
  auto& list = dynamic_cast<controls::WxListControl&>(frame->ListView()->List());
  wxListCtrl* window = list.Window();
  list.DeleteAllItems();
  for (const TableRow& r : kTable) {
    const int row = list.InsertItem(list.GetItemCount(), r.texts[0], 1);
    for (int c = 1; c < kColumnCount; ++c) list.SetItemText(row, c, r.texts[c]);
    list.SetItemData(row, r.data);
    list.SetStateImage(row, controls::kListStateUnchecked);
  }
  App().sortToggle = 0;  // as after a fill: the next click sorts ascending
  const int headerHeight = list.ItemWindow()->GetPosition().y;
  ASSERT_GT(headerHeight, 4);
  for (const Click& click : kClicks) {
    SCOPED_TRACE(click.column);
    int x = window->GetColumnWidth(click.column) / 2;
    for (int c = 0; c < click.column; ++c) x += window->GetColumnWidth(c);
    ASSERT_LT(x, window->GetClientSize().x);
    Settle(500);  // two clicks in quick succession would make a double click
    ClickAt(window, false, wxPoint(x, headerHeight / 2));
    std::vector<std::uint32_t> order;
    for (int r = 0; r < list.GetItemCount(); ++r) order.push_back(list.GetItemData(r));
    EXPECT_EQ(order, click.order);
    for (int r = 0; r < list.GetItemCount(); ++r) {
      for (int c = 0; c < kColumnCount; ++c) {
        EXPECT_EQ(window->GetItemText(r, c).utf8_string(), list.GetItemText(r, c)) << r << "," << c;
      }
    }
  }
}

}  // namespace

namespace {

using namespace guitest;
using namespace ext2::testing;

// Disk images whose every read takes a while.
class SlowReads : public DiskSource {
 public:
  explicit SlowReads(std::shared_ptr<DiskSource> disks) : disks_(std::move(disks)) {}
  std::unique_ptr<platform::SectorDevice> Open(unsigned index) override {
    auto device = disks_->Open(index);
    if (!device) return nullptr;
    return std::make_unique<SlowDevice>(std::move(device), std::chrono::milliseconds(15));
  }
  std::string PathOf(unsigned index) override { return disks_->PathOf(index); }

 private:
  std::shared_ptr<DiskSource> disks_;
};

// Recover Selected, the longest of the list's commands on a big folder, leaves the window alive:
// while it clears the marks of the rows shown, the list paints them and a real click on a row's
// name selects that row.
TEST_F(ListStyles, TheListPaintsAndTakesAClickWhileRecoverSelectedRuns) {
  OpenDrive(0);
  ASSERT_TRUE(frame->LeftView()->SelectEntry(kRootInode));
  Pump();
  auto& list = dynamic_cast<controls::WxListControl&>(frame->ListView()->List());
  ASSERT_GE(list.GetItemCount(), 3);
  frame->SelectAll();
  Pump();
  const int row = list.GetItemCount() - 1;
  ASSERT_FALSE(list.IsSelected(row));
  wxRect label;
  ASSERT_TRUE(list.Window()->GetItemRect(row, label, wxLIST_RECT_LABEL));
  label.Offset(-list.ItemWindow()->GetPosition());  // into the rows' window
  // The pointer waits over the row's name; the click comes once the recovery runs.
  PointAt(list.ItemWindow(), wxPoint(label.x + 4, label.y + label.height / 2));
  SetDiskSource(std::make_shared<SlowReads>(PathListDiskSource({QV_SAMPLE_DISK})));
  int paintsWhileRecovering = 0, looks = 0;
  bool clicked = false, selectedWhileRecovering = false;
  // The count outlives the test: the list keeps the handler and paints again after it.
  auto paints = std::make_shared<int>(0);
  list.ItemWindow()->Bind(wxEVT_PAINT, [paints](wxPaintEvent& e) {
    ++*paints;
    e.Skip();
  });
  wxTimer look;
  look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!App().recovering) return;
    ++looks;
    paintsWhileRecovering = *paints;
    selectedWhileRecovering |= list.IsSelected(row);
    if (!clicked) {
      *paints = 0;
      clicked = true;
      wxUIActionSimulator().MouseClick();
    }
  });
  look.Start(40);
  wxTEST_DIALOG(frame->Recover(kRecoverMarked, dest.string()), wxExpectDismissableModal<wxDialog>(wxID_OK));
  look.Stop();
  ASSERT_GE(looks, 3) << "the recovery was too short to look at";
  EXPECT_GT(paintsWhileRecovering, 0) << "the list did not paint during the recovery";
  EXPECT_TRUE(selectedWhileRecovering) << "the click was not taken during the recovery";
  EXPECT_EQ(list.GetStateImage(row), controls::kListStateUnchecked);
}

}  // namespace
