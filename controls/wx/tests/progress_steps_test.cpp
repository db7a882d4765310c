// A process's steps in a real status bar: the label written at every step or at most once in the
// pump's interval, the bar stepped and the messages pumped at each, and after Stop the bar dropped
// at the first step and every step counted.
#include "controls/wx/progress_steps.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "gui_test_support.h"

namespace {

using controls::CProgressBar;
using controls::MessagePump;
using controls::ProgressSteps;
using controls::StepLabels;

class ProgressStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wxFrame* frame = guitest::Frame();
    if (frame->GetStatusBar() == nullptr) {
      frame->CreateStatusBar(3);
      frame->SendSizeEvent();
      guitest::Pump(std::chrono::milliseconds(50));
    }
    bar = std::make_unique<CProgressBar>("Reading..", 100, 1000, true, 0);
  }

  // STEPS quick steps; how many wrote the label, and how long they took.
  std::pair<int, std::chrono::steady_clock::duration> Run(ProgressSteps& steps, int count) {
    int labels = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
      steps.Step(
          bar.get(), [&] { return wxString::Format(" %d Entries Found", ++labels); }, pump);
    }
    return {labels, std::chrono::steady_clock::now() - start};
  }

  std::unique_ptr<CProgressBar> bar;
  MessagePump pump;
};

TEST_F(ProgressStepsTest, EveryStepWritesTheLabelAndStepsTheBar) {
  ProgressSteps steps(StepLabels::EveryStep);
  const auto [labels, took] = Run(steps, 50);
  EXPECT_EQ(labels, 50);
  EXPECT_EQ(bar->GetPos(), 50);
  EXPECT_EQ(CProgressBar::GetStatusBar()->GetStatusText(0), " 50 Entries Found");
}

TEST_F(ProgressStepsTest, ThrottledStepsWriteTheLabelAtMostOnceAPumpIntervalButStepEachTime) {
  ProgressSteps steps(StepLabels::OncePerPumpInterval);
  const auto [labels, took] = Run(steps, 500);
  EXPECT_GE(labels, 1);
  EXPECT_LE(labels, 1 + took / MessagePump::kInterval);
  EXPECT_LT(labels, 500);
  EXPECT_EQ(bar->GetPos(), 500);
  // The gauge may lag behind the count between pumps, but not when the window may paint.
  std::this_thread::sleep_for(MessagePump::kInterval * 2);
  steps.Step(
      bar.get(), [] { return wxString(" 501 Entries Found"); }, pump);
  EXPECT_EQ(bar->Gauge()->GetValue(), 501);
  // After a pause the next step's label is due again; without a bar the step pumps all the same.
  std::this_thread::sleep_for(MessagePump::kInterval * 2);
  auto pumped = std::make_shared<bool>(false);
  guitest::Frame()->CallAfter([pumped] { *pumped = true; });
  EXPECT_TRUE(steps.Step(
      nullptr, [] { return wxString("unused"); }, pump));
  EXPECT_TRUE(*pumped);
}

TEST_F(ProgressStepsTest, TheFirstStepAfterStopDropsTheBarAndEveryStepCounts) {
  int afterStop = 0;
  ProgressSteps::StepStopped(bar, afterStop);
  EXPECT_EQ(bar, nullptr);
  EXPECT_EQ(afterStop, 1);
  EXPECT_EQ(CProgressBar::GetStatusBar()->GetStatusText(0), "For Help, press F1");
  ProgressSteps::StepStopped(bar, afterStop);
  EXPECT_EQ(afterStop, 2);
}

}  // namespace
