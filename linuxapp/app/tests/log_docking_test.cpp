// The log bar floats and docks again by its caption's button and by a double click on its
// caption, with the real mouse; its close button hides it and clears the View menu's mark. Its rows
// are drawn while a process adds them.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "command_loop.h"
#include "controls/wx/command_ids.h"
#include "controls/wx/pane_caption.h"
#include "ext2engine/disk_access.h"
#include "ext2engine/drive_selection.h"
#include "ext2engine/recovery.h"
#include "linux_gui_support.h"
#include "linuxcore/command_states.h"
#include "log_row_check.h"
#include "real_input.h"
#include "rows_on_screen.h"
#include "slow_device.h"
#include "toolkit_complaints.h"

using namespace ext2;
using namespace ext2::core;
using namespace ext2::views;
using namespace ext2::app;

namespace {

using namespace guitest;
using namespace ext2::testing;

class LogBar : public WorkbenchTest {};

TEST_F(LogBar, FloatsAndDocksByItsCaptionButtonAndADoubleClick) {
  wxAuiManager* aui = wxAuiManager::GetManager(frame->Log());
  ASSERT_NE(aui, nullptr);
  controls::CPaneCaption* caption = controls::CPaneCaption::Of(frame->Log());
  ASSERT_NE(caption, nullptr);
  auto floating = [&] { return aui->GetPane("log").IsFloating(); };
  ASSERT_FALSE(floating());
  const wxPoint title(20, caption->GetClientSize().y / 2);

  ClickAt(caption->DockButton());
  ASSERT_TRUE(floating());
  EXPECT_TRUE(aui->GetPane("log").frame != nullptr && aui->GetPane("log").frame->IsShown());
  ClickAt(caption->DockButton());
  EXPECT_FALSE(floating());
  EXPECT_TRUE(aui->GetPane("log").IsDocked());
  EXPECT_EQ(aui->GetPane("log").dock_direction, wxAUI_DOCK_BOTTOM);

  ClickAt(caption, true, title);
  ASSERT_TRUE(floating());
  ClickAt(caption, true, title);
  EXPECT_FALSE(floating());
  EXPECT_EQ(aui->GetPane("log").dock_direction, wxAUI_DOCK_BOTTOM);

  ClickAt(caption->CloseButton());
  EXPECT_FALSE(aui->GetPane("log").IsShown());
  EXPECT_FALSE(frame->GetMenuBar()->IsChecked(controls::WxIdOf(kIdViewMessageLog)));
}

// With the rows of a scan in it (so that its list scrolls), the log floats and docks again by
// double clicks on its caption without a complaint from the toolkit.
TEST_F(LogBar, FloatsAndDocksWithItsRowsAndNoToolkitComplaint) {
  OpenDrive(0);
  ASSERT_GT(frame->Log()->List()->GetItemCount(), 4);
  wxAuiManager* aui = wxAuiManager::GetManager(frame->Log());
  ASSERT_NE(aui, nullptr);
  controls::CPaneCaption* caption = controls::CPaneCaption::Of(frame->Log());
  ASSERT_NE(caption, nullptr);
  const wxPoint title(20, caption->GetClientSize().y / 2);
  ToolkitComplaints complaints;
  for (int round = 0; round < 2; ++round) {
    ClickAt(caption, true, title);
    ASSERT_TRUE(aui->GetPane("log").IsFloating());
    Settle(300);
    ClickAt(caption, true, title);
    ASSERT_FALSE(aui->GetPane("log").IsFloating());
    Settle(300);
  }
  EXPECT_TRUE(complaints.Empty()) << complaints.Text();
  // The list keeps the toolkit's own (overlay) scrollbars.
  auto* list = static_cast<GtkWidget*>(frame->Log()->List()->GetHandle());
  ASSERT_TRUE(GTK_IS_SCROLLED_WINDOW(list));
  EXPECT_TRUE(gtk_scrolled_window_get_overlay_scrolling(GTK_SCROLLED_WINDOW(list)));
}

}  // namespace

namespace {

using namespace guitest;
using namespace ext2::testing;

// Disk images whose every read takes a while.
class SlowDisks : public DiskSource {
 public:
  explicit SlowDisks(std::shared_ptr<DiskSource> disks,
                     std::chrono::microseconds perRead = std::chrono::milliseconds(15))
      : disks_(std::move(disks)), perRead_(perRead) {}
  std::unique_ptr<platform::SectorDevice> Open(unsigned index) override {
    auto device = disks_->Open(index);
    if (!device) return nullptr;
    return std::make_unique<SlowDevice>(std::move(device), perRead_);
  }
  std::string PathOf(unsigned index) override { return disks_->PathOf(index); }

 private:
  std::shared_ptr<DiskSource> disks_;
  std::chrono::microseconds perRead_;
};

class LogRows : public WorkbenchTest {};

// The log's rows are drawn while a recovery runs and adds them, not only once it has ended: the
// screen, looked at from a timer while the recovery reads a slow disk, shows rows in the log.
TEST_F(LogRows, AreDrawnWhileARecoveryAddsThem) {
  OpenDrive(0);
  ASSERT_TRUE(App().currentDrive);
  SetDiskSource(std::make_shared<SlowDisks>(PathListDiskSource({QV_SAMPLE_DISK})));
  wxWindow* rows = RowsWindow(frame->Log());
  int looks = 0, drawn = 0, rowsAtFirstLook = 0;
  wxTimer look;
  look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!App().recovering || frame->Log()->RowCount() == 0) return;
    if (looks++ == 0) rowsAtFirstLook = frame->Log()->RowCount();
    drawn += RowsOnScreen(rows);
  });
  look.Start(40);
  wxTEST_DIALOG(frame->Recover(kRecoverAll, dest.string()), wxExpectDismissableModal<wxDialog>(wxID_OK));
  look.Stop();
  ASSERT_GE(looks, 3) << "the recovery was too short to look at";
  EXPECT_GT(frame->Log()->RowCount(), rowsAtFirstLook);
  EXPECT_EQ(drawn, looks) << "the log's rows were not drawn during the recovery";
}

// Calls BODY every INTERVAL from the toolkit's own timer while it lives. Unlike a wxTimer it does not
// wake the window's idle time, whose layout of the log would draw the rows the process left undrawn.
class ToolkitTimer {
 public:
  ToolkitTimer(std::chrono::milliseconds interval, std::function<void()> body) : body_(std::move(body)) {
    id_ = g_timeout_add(static_cast<guint>(interval.count()), &ToolkitTimer::Tick, this);
  }
  ~ToolkitTimer() { g_source_remove(id_); }
  ToolkitTimer(const ToolkitTimer&) = delete;
  ToolkitTimer& operator=(const ToolkitTimer&) = delete;

 private:
  static gboolean Tick(gpointer self) {
    static_cast<ToolkitTimer*>(self)->body_();
    return G_SOURCE_CONTINUE;
  }
  std::function<void()> body_;
  guint id_ = 0;
};

// A fresh log, which has room for every row and so never scrolls, draws each row once the process
// that added it pumps: the search's first row stays the only one while the search reads the first
// cylinder of a slow disk, and the screen, looked at once a row is some pumps old, shows every row
// of the log.
TEST_F(LogRows, OfAFreshLogAreDrawnWhileASlowSearchWaits) {
  const fs::path src = dest / "src";
  fs::create_directories(src);
  WriteFile(src / "a.txt", "a\n");
  const fs::path disk = MakeDiskOf(src, dest / "disk");
  SetDiskSource(std::make_shared<SlowDisks>(PathListDiskSource({disk.string()}), std::chrono::milliseconds(3)));
  App().searchType = 1;  // standard
  wxListCtrl* list = frame->Log()->List();
  ASSERT_EQ(list->GetItemCount(), 0);
  wxWindow* rows = RowsWindow(frame->Log());
  Pump(200);
  bool searching = false;
  int settledLooks = 0, rowsAtChange = -1;
  std::vector<std::string> missed;
  Clock::time_point changed{};
  RunAsCommand(frame, [&] {
    ToolkitTimer look(std::chrono::milliseconds(30), [&] {
      const int count = frame->Log()->RowCount();
      if (!searching || count == 0) return;
      if (count != rowsAtChange) {
        rowsAtChange = count;
        changed = Clock::now();
        return;
      }
      // Rows added 150 ms ago have been through many pumps.
      if (Clock::now() - changed < std::chrono::milliseconds(150)) return;
      ++settledLooks;
      const int drawn = RowsDrawnOnScreen(list, rows);
      if (drawn < count) missed.push_back(std::to_string(drawn) + " of " + std::to_string(count) + " rows drawn");
    });
    searching = true;
    SearchForLogicalDrives(*frame, 0);
    searching = false;
  });
  ASSERT_GE(settledLooks, 3) << "the search was too short to look at";
  EXPECT_TRUE(missed.empty()) << missed.size() << " looks, the first: " << missed.front();
  const auto logged = frame->Log()->Rows();
  ASSERT_GE(logged.size(), 2u);
  EXPECT_EQ(logged[0].activity, "Searching logical drive");
  EXPECT_EQ(logged[1].status, "Found at sector number 2048");
  EXPECT_LT(list->GetItemCount(), list->GetCountPerPage()) << "the log has scrolled: the test cannot see the fault";
}

}  // namespace
