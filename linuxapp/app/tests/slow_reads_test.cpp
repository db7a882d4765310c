// A dying disk whose bad sectors take long to fail: Recover All reads a file with many of them
// sector by sector, and the window stays alive between the failing reads. Stop, clicked with the
// real mouse, is asked about within one failing read, and the process ends within another.
#include <gtest/gtest.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>

#include "command_loop.h"
#include "controls/wx/command_ids.h"
#include "ext2engine/recovery.h"
#include "linux_gui_support.h"
#include "real_input.h"
#include "slow_failing_device.h"
#include "toolbar_pointing.h"

using namespace ext2;
using namespace ext2::app;

namespace {

using namespace guitest;
using namespace ext2::testing;
// Disk 0 is the image at PATH, its bad ranges failing after DELAY each.
class SlowDisk : public DiskSource {
 public:
  SlowDisk(std::string path, platform::SlowFailingDevice::Ranges bad, std::chrono::milliseconds delay)
      : path_(std::move(path)), bad_(std::move(bad)), delay_(delay) {}
  std::unique_ptr<platform::SectorDevice> Open(unsigned index) override {
    if (index != 0) return nullptr;
    auto dev = platform::OpenSectorDevice(path_);
    if (!dev) return nullptr;
    return std::make_unique<platform::SlowFailingDevice>(std::move(dev), bad_, delay_, failures);
  }
  std::string PathOf(unsigned index) override { return index == 0 ? path_ : std::string(); }
  std::shared_ptr<std::atomic<int>> failures = std::make_shared<std::atomic<int>>(0);

 private:
  std::string path_;
  platform::SlowFailingDevice::Ranges bad_;
  std::chrono::milliseconds delay_;
};

constexpr int kBadSectors = 30;
constexpr std::chrono::milliseconds kDelay{200};

class SlowReads : public WorkbenchTest {
 protected:
  // A drive whose file bad.bin (64 KiB, each sector tagged) has every fourth sector bad.
  void SetUp() override {
    WorkbenchTest::SetUp();
    const fs::path src = dest / "src";
    fs::create_directories(src / "later");
    WriteFile(src / "bad.bin", TaggedSectors(128, 512));
    WriteFile(src / "later" / "small.txt", "small\n");
    const fs::path disk = MakeDiskOf(src, dest / "disk");
    const std::string image = ReadFile(disk);
    platform::SlowFailingDevice::Ranges bad;
    for (int k = 1; k <= kBadSectors; ++k) {
      char tag[32];
      std::snprintf(tag, sizeof tag, "SLOWSECTOR%06d", 4 * k);
      const std::size_t at = image.find(tag);
      ASSERT_NE(at, std::string::npos);
      ASSERT_EQ(at % 512, 0u);
      bad.emplace_back(at, at + 512);
    }
    source_ = std::make_shared<SlowDisk>(disk.string(), bad, kDelay);
    SetDiskSource(source_);
    OpenDrive(0);
    ASSERT_TRUE(App().currentDrive);
    ASSERT_EQ(*source_->failures, 0);  // the walk reads no byte of the file
  }

  bool LoggedStart(const std::string& text) const {
    for (const auto& r : frame->Log()->Rows()) {
      if (r.text.rfind(text, 0) == 0) return true;
    }
    return false;
  }

  std::shared_ptr<SlowDisk> source_;
};

TEST_F(SlowReads, StopActsWithinOneFailingReadAndTheWindowRepaintsBetweenThem) {
  const fs::path out = dest / "out";
  fs::create_directories(out);
  const std::shared_ptr<int> paints = CountPanePaints(frame);
  int paintsAtStart = 0, paintsAtClick = 0, failuresAtClick = 0;
  Clock::time_point started{}, clicked{}, asked{}, ended{};
  bool stopAsked = false;
  wxTimer click;
  click.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    ASSERT_TRUE(PointAtTool(frame->GetToolBar(), controls::WxIdOf(kCmdStop)));
    clicked = Clock::now();
    paintsAtClick = *paints;
    failuresAtClick = *source_->failures;
    wxUIActionSimulator().MouseClick();
  });
  ModalAnswers answers({[&](wxDialog* dlg) {
                          PressButton(dlg, wxID_OK);  // the caution
                          paintsAtStart = *paints;
                          started = Clock::now();
                          click.StartOnce(1000);
                        },
                        [&](wxDialog* dlg) {
                          asked = Clock::now();
                          stopAsked = Shows(dlg, "Stop current process ?");
                          PressButton(dlg, wxID_OK);  // Yes
                        }});
  RunAsCommand(frame, [&] {
    frame->Recover(kRecoverAll, out.string());
    ended = Clock::now();
  });
  EXPECT_GT(failuresAtClick, 0) << "the click came before the failing reads";
  EXPECT_LT(Seconds(started, clicked), 2.0) << "the window's timer waited for the failing reads";
  EXPECT_GT(paintsAtClick, paintsAtStart) << "the window did not repaint between the failing reads";
  ASSERT_TRUE(stopAsked) << "Stop was not asked about while the process ran";
  // Within one failing read (and the pump's interval) each.
  EXPECT_LT(Seconds(clicked, asked), 0.5) << "the click on Stop waited for the failing reads";
  EXPECT_LT(Seconds(asked, ended), 0.5) << "the process went on reading after Stop";
  EXPECT_LT(*source_->failures, 3 * kBadSectors);
  std::printf(
      "Slow failing reads (%lld ms each): Stop clicked %.3f s into the recovery, after %d failing reads; "
      "click to question %.3f s, Yes to the end %.3f s; %d failing reads in all\n",
      static_cast<long long>(kDelay.count()), Seconds(started, clicked), failuresAtClick, Seconds(clicked, asked),
      Seconds(asked, ended), source_->failures->load());
  EXPECT_TRUE(LoggedStart("Recovery stopped"));
  EXPECT_FALSE(fs::exists(out / "#Root" / "bad.bin"));  // stopped within: its part does not stay
  EXPECT_EQ(App().processRunning, 0);
}

}  // namespace
