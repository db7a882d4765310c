// CD's process log floats and docks again by a double click on its caption and by its caption's
// button, with the real mouse, and draws its rows while a process adds them.
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/timer.h>

#include <chrono>
#include <memory>
#include <thread>

#include "cd_gui_support.h"
#include "cdengine/recovery.h"
#include "controls/wx/pane_caption.h"
#include "platform/sector_device.h"
#include "real_input.h"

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

// An image file whose every read takes a while, as a worn disc's do.
class SlowDevice : public platform::SectorDevice {
 public:
  explicit SlowDevice(std::unique_ptr<platform::SectorDevice> device) : device_(std::move(device)) {}
  long long ReadAt(std::uint64_t position, void* buffer, std::size_t n) override {
    std::this_thread::sleep_for(std::chrono::microseconds(600));
    return device_->ReadAt(position, buffer, n);
  }
  bool SizeBytes(std::uint64_t& size) const override { return device_->SizeBytes(size); }
  const std::string& Path() const override { return device_->Path(); }

 private:
  std::unique_ptr<platform::SectorDevice> device_;
};

// Whether the screen shows anything drawn in ROWS (a list's rows' window, below its heading), short
// of the right edge where a scroll bar may lie: what a user sees there now.
bool RowsOnScreen(wxWindow* rows) {
  const wxSize size = rows->GetClientSize();
  if (size.x < 40 || size.y < 4) return false;
  wxBitmap shot(size);
  {
    wxScreenDC screen;
    wxMemoryDC dc(shot);
    dc.Blit(0, 0, size.x, size.y, &screen, rows->ClientToScreen(wxPoint(0, 0)).x,
            rows->ClientToScreen(wxPoint(0, 0)).y);
  }
  const wxImage image = shot.ConvertToImage();
  const int right = size.x - 20;
  const int mid = size.y / 2;
  const int r = image.GetRed(right, mid), g = image.GetGreen(right, mid), b = image.GetBlue(right, mid);
  for (int y = 1; y < size.y - 1; ++y) {
    for (int x = 2; x < right; ++x) {
      const int d =
          std::abs(image.GetRed(x, y) - r) + std::abs(image.GetGreen(x, y) - g) + std::abs(image.GetBlue(x, y) - b);
      if (d > 90) return true;
    }
  }
  return false;
}

// The log's rows are drawn while a recovery runs and adds them, not only once it has ended: the
// screen, looked at from a timer while the recovery reads a slow disc, shows rows in the log.
TEST_F(LogRows, AreDrawnWhileARecoveryAddsThem) {
  OpenDisc(kFixtures / "doc.iso");
  frame->Reader().openDevice = [](const std::string& path) -> std::unique_ptr<platform::SectorDevice> {
    auto device = platform::OpenSectorDevice(path);
    if (!device) return nullptr;
    return std::make_unique<SlowDevice>(std::move(device));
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
    drawn += RowsOnScreen(rows);
  });
  look.Start(40);
  frame->Recover(kRecoverAll, work.string());
  look.Stop();
  ASSERT_GE(looks, 3) << "the recovery was too short to look at";
  EXPECT_GT(frame->Log()->RowCount(), rowsAtFirstLook);
  EXPECT_EQ(drawn, looks) << "the log's rows were not drawn during the recovery";
  Pump(200);
  EXPECT_TRUE(RowsOnScreen(rows)) << "the rows are not drawn once the recovery has ended either";
}

}  // namespace
