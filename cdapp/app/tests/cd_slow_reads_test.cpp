// A scratched disc whose bad sectors take long to fail: Recover All reads a file with many of them
// sector by sector, and Stop, clicked with the real mouse, ends the recovery within one failing
// read, the window repainting between them; Create Image's status bar names the sector that is
// failing while it fails.
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "cd_gui_support.h"
#include "cdengine/recovery.h"
#include "controls/wx/command_ids.h"
#include "gui_test_support.h"
#include "slow_failing_device.h"
#include "test_files.h"
#include "toolbar_pointing.h"

using namespace cd;
using namespace cd::app;
using namespace cd::testing;

namespace {

using namespace cdtest;
using guitest::Clock;
using guitest::Seconds;
constexpr int kBadSectors = 30;
constexpr std::chrono::milliseconds kDelay{200};

class ClickLater : public wxTimer {
 public:
  ClickLater(std::chrono::milliseconds after, const std::atomic<int>& failures) : failures_(failures) {
    StartOnce(static_cast<int>(after.count()));
  }
  void Notify() override {
    clicked = Clock::now();
    failuresAtClick = failures_.load();
    done = true;
    wxUIActionSimulator().MouseClick();
  }
  bool done = false;
  int failuresAtClick = 0;
  Clock::time_point clicked{};

 private:
  const std::atomic<int>& failures_;
};

class CdSlowReads : public CdWindow {
 protected:
  void SetUp() override {
    CdWindow::SetUp();
    wxTheApp->SetTopWindow(frame);
    frame->Raise();
    Pump(100);
  }
};

TEST_F(CdSlowReads, StopActsWithinOneFailingRead) {
  // A disc of bad.bin (128 tagged sectors) and small.txt; every fourth sector of bad.bin is bad.
  const fs::path src = work / "src";
  fs::create_directories(src);
  guitest::WriteFile(src / "bad.bin", guitest::TaggedSectors(128, 2048));
  guitest::WriteFile(src / "small.txt", "small\n");
  const fs::path iso = work / "slow.iso";
  const std::string make = "genisoimage -quiet -J -o '" + iso.string() + "' '" + src.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0);
  const std::string image = guitest::ReadFile(iso);
  platform::SlowFailingDevice::Ranges bad;
  for (int k = 1; k <= kBadSectors; ++k) {
    char tag[32];
    std::snprintf(tag, sizeof tag, "SLOWSECTOR%06d", 4 * k);
    const std::size_t at = image.find(tag);
    ASSERT_NE(at, std::string::npos);
    bad.emplace_back(at, at + 2048);
  }
  fs::remove_all(src);
  auto failures = std::make_shared<std::atomic<int>>(0);
  auto armed = std::make_shared<std::atomic<bool>>(false);  // the sectors go bad once the disc is scanned
  frame->Reader().openDevice = [&](const std::string& path) -> std::unique_ptr<platform::SectorDevice> {
    auto dev = platform::OpenSectorDevice(path);
    if (!dev) return nullptr;
    return std::make_unique<platform::SlowFailingDevice>(std::move(dev), bad, kDelay, failures, armed);
  };
  OpenDisc(iso);
  *armed = true;
  ASSERT_TRUE(guitest::PointAtTool(frame->GetToolBar(), controls::WxIdOf(kCdCmdStop)));
  const fs::path out = work / "out";
  fs::create_directories(out);
  const auto start = Clock::now();
  ClickLater click(std::chrono::milliseconds(1000), *failures);
  frame->Recover(kRecoverAll, out.string());
  const auto end = Clock::now();
  ASSERT_TRUE(click.done) << "the click was never taken";
  EXPECT_GT(click.failuresAtClick, 0) << "the click came before the failing reads";
  // The window's timer ran on time between the failing reads (it is what clicks).
  EXPECT_LT(Seconds(start, click.clicked), 2.0) << "the window waited for the failing reads";
  // Stop acts within one failing read (and the pump's interval).
  EXPECT_LT(Seconds(click.clicked, end), 0.5) << "the recovery went on reading after Stop";
  EXPECT_LT(*failures, 3 * kBadSectors);
  std::printf(
      "Slow failing reads (%lld ms each): Stop clicked %.3f s into the recovery, after %d failing reads; "
      "click to the end %.3f s; %d failing reads in all\n",
      static_cast<long long>(kDelay.count()), Seconds(start, click.clicked), click.failuresAtClick,
      Seconds(click.clicked, end), failures->load());
  const auto rows = frame->Log()->Rows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back().status.rfind("Process Stopped", 0), 0u) << rows.back().status;
  EXPECT_EQ(frame->busy, 0);
}

// Create Image of a disc whose sector in the middle of a file fails slowly: while its attempts go
// on, the status bar says that sector is being read, not one read earlier.
TEST_F(CdSlowReads, CreateImageNamesTheSectorThatIsFailing) {
  const fs::path src = work / "src";
  fs::create_directories(src);
  guitest::WriteFile(src / "bad.bin", guitest::TaggedSectors(400, 2048));
  const fs::path iso = work / "slow.iso";
  const std::string make = "genisoimage -quiet -J -o '" + iso.string() + "' '" + src.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0);
  const std::string image = guitest::ReadFile(iso);
  const std::size_t at = image.find("SLOWSECTOR000300");
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(at % 2048, 0u);
  const std::size_t badSector = at / 2048;
  fs::remove_all(src);
  auto failures = std::make_shared<std::atomic<int>>(0);
  frame->Reader().openDevice = [&](const std::string& path) -> std::unique_ptr<platform::SectorDevice> {
    auto dev = platform::OpenSectorDevice(path);
    if (!dev) return nullptr;
    return std::make_unique<platform::SlowFailingDevice>(
        std::move(dev), platform::SlowFailingDevice::Ranges{{at, at + 2048}}, kDelay, failures);
  };
  OpenDisc(iso);
  // What the status bar's first pane says whenever the window runs its timers between the
  // failing attempts.
  class Watch : public wxTimer {
   public:
    Watch(wxStatusBar& bar, const std::atomic<int>& failures) : bar_(bar), failures_(failures) { Start(20); }
    void Notify() override {
      const int n = failures_.load();
      if (n > 0 && n < 3) seen.insert(bar_.GetStatusText(0).ToStdString());
    }
    std::set<std::string> seen;

   private:
    wxStatusBar& bar_;
    const std::atomic<int>& failures_;
  } watch(*frame->GetStatusBar(), *failures);
  frame->CreateImageCmd((work / "copy").string());
  watch.Stop();
  EXPECT_EQ(failures->load(), 3);
  EXPECT_EQ(watch.seen, (std::set<std::string>{"Reading Sector No " + std::to_string(badSector) + " "}));
  const auto rows = frame->Log()->Rows();
  ASSERT_FALSE(rows.empty());
  bool errorRow = false;
  for (const auto& row : rows) errorRow |= row.status == "Error reading sector " + std::to_string(badSector);
  EXPECT_TRUE(errorRow);
}

}  // namespace
