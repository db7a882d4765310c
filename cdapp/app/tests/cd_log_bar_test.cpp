// CD's process log floats and docks again by a double click on its caption and by its caption's
// button, with the real mouse, and draws its rows while a process adds them.
#include <wx/timer.h>

#include <chrono>
#include <memory>

#include "cd_gui_support.h"
#include "cdengine/recovery.h"
#include "controls/wx/pane_caption.h"
#include "platform/sector_device.h"
#include "real_input.h"
#include "rows_on_screen.h"
#include "slow_device.h"

using namespace cd;
using namespace cd::core;
using namespace cd::views;
using namespace cd::app;
using namespace cd::testing;

namespace {

using namespace cdtest;

using LogBar = CdWindow;

TEST_F(LogBar, FloatsAndDocksByADoubleClickAndItsCaptionButton) {
  wxAuiManager* aui = wxAuiManager::GetManager(frame->Log());
  ASSERT_NE(aui, nullptr);
  controls::CPaneCaption* caption = controls::CPaneCaption::Of(frame->Log());
  ASSERT_NE(caption, nullptr);
  const wxPoint title(20, caption->GetClientSize().y / 2);
  guitest::ClickAt(caption, true, title);
  ASSERT_TRUE(aui->GetPane("log").IsFloating());
  guitest::ClickAt(caption->DockButton());
  EXPECT_FALSE(aui->GetPane("log").IsFloating());
  EXPECT_EQ(aui->GetPane("log").dock_direction, wxAUI_DOCK_BOTTOM);
}

}  // namespace

namespace {

using namespace cdtest;
using LogRows = CdWindow;

// The log's rows are drawn while a recovery runs and adds them, not only once it has ended: the
// screen, looked at from a timer while the recovery reads a slow disc, shows rows in the log.
TEST_F(LogRows, AreDrawnWhileARecoveryAddsThem) {
  OpenDisc(kFixtures / "doc.iso");
  frame->Reader().openDevice = [](const std::string& path) -> std::unique_ptr<platform::SectorDevice> {
    auto device = platform::OpenSectorDevice(path);
    if (!device) return nullptr;
    return std::make_unique<guitest::SlowDevice>(std::move(device), std::chrono::microseconds(600));
  };
  frame->Reader().device = frame->Reader().openDevice(frame->Reader().device->Path());
  wxListCtrl* list = frame->Log()->List();
  wxWindow* rows = list;
  for (wxWindow* child : list->GetChildren()) {
    if (child->GetPosition().y > 0) rows = child;  // the rows' window, below the heading
  }
  int looks = 0, drawn = 0;
  int rowsAtFirstLook = 0;
  wxTimer look;
  look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!CdApp().recovering || frame->Log()->RowCount() == 0) return;
    if (looks++ == 0) rowsAtFirstLook = frame->Log()->RowCount();
    drawn += guitest::RowsOnScreen(rows);
  });
  look.Start(40);
  frame->Recover(kRecoverAll, work.string());
  look.Stop();
  ASSERT_GE(looks, 3) << "the recovery was too short to look at";
  EXPECT_GT(frame->Log()->RowCount(), rowsAtFirstLook);
  EXPECT_EQ(drawn, looks) << "the log's rows were not drawn during the recovery";
  Pump(200);
  EXPECT_TRUE(guitest::RowsOnScreen(rows)) << "the rows are not drawn once the recovery has ended either";
}

}  // namespace
