// The status-bar progress bar in a real status bar: placement after its label, stepping, following
// the status bar, and the pane text given back.
#include "controls/wx/progress_bar.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <memory>

#include "controls/wx/status_bar.h"
#include "gui_test_support.h"

namespace {

using controls::CProgressBar;

// Fixture on the shared test frame: SetUp reuses its status bar when there is one, so the bar and
// its layout carry over from test to test, and only writes fresh texts into panes 0 and 1 each
// time.
class ProgressBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = guitest::Frame();
    bar = frame->GetStatusBar();
    // Only the first test to run finds no status bar; later ones skip straight to resetting the
    // texts.
    if (bar == nullptr) {
      bar = frame->CreateStatusBar(3);
      // A width of -1 lets pane 0 take whatever is left after panes 1 and 2 take 120 pixels each.
      const int widths[] = {-1, 120, 120};
      bar->SetStatusWidths(3, widths);
      // The size event lays the new bar out, and the pump delivers it, before any test reads a
      // field rectangle.
      frame->SendSizeEvent();
      guitest::Pump(std::chrono::milliseconds(50));
    }
    // These texts are what the tests later expect back once a progress bar leaves its pane.
    bar->SetStatusText("Ready", 0);
    bar->SetStatusText("Marked", 1);
  }

  // Where the bar belongs in PANE with LABEL and SIZE.
  wxRect Expected(int pane, const wxString& label, int size) {
    // Builds the expected place from the same PlaceProgressBar the bar uses, fed the pane's
    // current field rectangle, the label's width in the bar's font (0 without a label), one
    // space's width and whether there is a label, so the check holds for any font or theme.
    wxRect f;
    bar->GetFieldRect(pane, f);
    const auto r = controls::PlaceProgressBar({f.x, f.y, f.x + f.width, f.y + f.height},
                                              label.empty() ? 0 : bar->GetTextExtent(label).x,
                                              bar->GetTextExtent(" ").x, !label.empty(), size);
    // Turns edges back into position and size, e.g. left 10 and right 110 give a width of 100.
    return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }

  wxFrame* frame = nullptr;
  wxStatusBar* bar = nullptr;
};

TEST_F(ProgressBarTest, SitsAfterItsLabelStepsAndGivesPaneZeroTheIdlePrompt) {
  auto progress = std::make_unique<CProgressBar>("Reading..", 100, 4, true, 0);
  // The weak reference turns null when the gauge is destroyed, which the last check of this test
  // relies on.
  wxWeakRef<wxGauge> gauge = progress->Gauge();
  ASSERT_TRUE(gauge);
  EXPECT_EQ(gauge->GetParent(), bar);
  EXPECT_EQ(gauge->GetId(), CProgressBar::kGaugeId);
  EXPECT_TRUE(gauge->IsShown());
  EXPECT_EQ(bar->GetStatusText(0), "Reading..");
  EXPECT_EQ(gauge->GetRect(), Expected(0, "Reading..", 100));
  EXPECT_EQ(gauge->GetRange(), 4);

  std::vector<int> previous;
  std::vector<int> shown;
  // StepIt returns the position before the step; with range 4 the shown value runs 1, 2, 3, 4 and
  // then wraps to 0, so the sixth step goes from 0 to 1.
  for (int i = 0; i < 6; ++i) {
    previous.push_back(progress->StepIt());
    shown.push_back(gauge->GetValue());
  }
  EXPECT_EQ(previous, (std::vector<int>{0, 1, 2, 3, 4, 0}));
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 0, 1}));

  // The gauge counts from the lower bound: 10 to 20 gives a gauge range of 10, and one step of 5
  // from 10 reaches 15, shown as 5.
  EXPECT_TRUE(progress->SetRange(10, 20, 5));
  EXPECT_EQ(gauge->GetRange(), 10);
  EXPECT_EQ(progress->StepIt(), 10);
  EXPECT_EQ(gauge->GetValue(), 5);

  // A new label moves the bar after it; stepping alone neither writes the pane nor moves the bar.
  EXPECT_TRUE(progress->SetText("Building the directory tree"));
  EXPECT_EQ(gauge->GetRect(), Expected(0, "Building the directory tree", 100));
  // Text written by another caller stays: stepping neither rewrites the label nor moves the bar.
  bar->SetStatusText("someone else's text", 0);
  const wxRect before = gauge->GetRect();
  progress->StepIt();
  EXPECT_EQ(bar->GetStatusText(0), "someone else's text");
  EXPECT_EQ(gauge->GetRect(), before);

  // Destroying the progress bar puts the idle prompt in pane 0 and takes the gauge with it.
  progress.reset();
  EXPECT_EQ(bar->GetStatusText(0), "For Help, press F1");
  EXPECT_FALSE(gauge);  // destroyed with the bar
}

TEST_F(ProgressBarTest, OtherPaneGetsItsOwnTextBackAndSizeTakesItsShare) {
  {
    // With an empty label, Expected passes a label width of 0 and no label, so the bar takes the
    // start of pane 1.
    CProgressBar progress("", 50, 10, false, 1);
    ASSERT_NE(progress.Gauge(), nullptr);
    EXPECT_EQ(progress.Gauge()->GetRect(), Expected(1, "", 50));
    // Clear hides the gauge and gives pane 1 back its own text.
    progress.Clear();
    EXPECT_FALSE(progress.Gauge()->IsShown());
    EXPECT_EQ(bar->GetStatusText(1), "Marked");
    progress.SetStep(2);  // shows the bar again
    EXPECT_TRUE(progress.Gauge()->IsShown());
  }
  // After destruction pane 1 keeps "Marked" rather than the idle prompt that pane 0 receives.
  EXPECT_EQ(bar->GetStatusText(1), "Marked");
}

TEST_F(ProgressBarTest, FollowsTheStatusBarWhenTheFrameResizes) {
  CProgressBar progress("Scanning", 100, 10, true, 0);
  const wxSize old = frame->GetSize();
  frame->SetSize(old.x + 160, old.y);
  // Each resize is pumped so the status bar relays out before Expected re-reads the field
  // rectangle.
  guitest::Pump(std::chrono::milliseconds(100));
  EXPECT_EQ(progress.Gauge()->GetRect(), Expected(0, "Scanning", 100));
  frame->SetSize(old);
  guitest::Pump(std::chrono::milliseconds(100));
  EXPECT_EQ(progress.Gauge()->GetRect(), Expected(0, "Scanning", 100));
}

TEST_F(ProgressBarTest, WithoutAStatusBarEveryCallDoesNothing) {
  // With this frame as top window the progress bar finds no status bar, as the null gauge shows.
  auto* bare = new wxFrame(nullptr, wxID_ANY, "no status bar");
  wxTheApp->SetTopWindow(bare);
  {
    CProgressBar progress("Reading..", 100, 10, true, 0);
    EXPECT_EQ(progress.Gauge(), nullptr);
    EXPECT_FALSE(progress.Create("Reading..", 100, 10, true, 0));
    EXPECT_EQ(progress.StepIt(), 0);
    EXPECT_FALSE(progress.SetRange(0, 5, 1));
    EXPECT_FALSE(progress.SetText("x"));
    EXPECT_FALSE(progress.Resize());
  }
  // The shared frame is made top window again before the bare one goes, so later tests find it.
  wxTheApp->SetTopWindow(frame);
  bare->Destroy();
  // A pane the status bar does not have is refused as well.
  CProgressBar missing("Reading..", 100, 10, true, 7);
  EXPECT_EQ(missing.Gauge(), nullptr);
}

// Steps change the label at every unit of work; painting waits for the window's next repaint.
TEST(ProgressBarSteps, ForceNoRepaintOfTheirOwn) {
  auto* main = new wxFrame(nullptr, wxID_ANY, "steps", wxDefaultPosition, wxSize(640, 200));
  main->SetStatusBar(new controls::CStatusBar(main));
  main->GetStatusBar()->SetFieldsCount(2);
  main->Show();
  wxTheApp->SetTopWindow(main);
  guitest::Pump(std::chrono::milliseconds(100));
  {
    CProgressBar progress("Reading..", 100, 1000, true, 0);
    ASSERT_NE(progress.Gauge(), nullptr);
    guitest::Pump(std::chrono::milliseconds(100));
    int paints = 0;
    // Skip lets the normal painting go on after each paint is counted.
    auto count = [&paints](wxPaintEvent& e) {
      ++paints;
      e.Skip();
    };
    main->GetStatusBar()->Bind(wxEVT_PAINT, count);
    progress.Gauge()->Bind(wxEVT_PAINT, count);
    // Two hundred rounds of label, step and pane 1 text with no pump in between; no paint arrives,
    // so these calls only mark areas for repainting.
    for (int n = 0; n < 200; ++n) {
      progress.SetText(wxString::Format(" %d Entries Found", n));
      progress.StepIt();
      main->SetStatusText(wxString::Format("   Total %d.00 KB in %d Files in 1 Folders", n, n), 1);
    }
    EXPECT_EQ(paints, 0);
    guitest::Pump(std::chrono::milliseconds(100));
    EXPECT_GT(paints, 0);  // the last texts show with the next repaint
    EXPECT_EQ(main->GetStatusBar()->GetStatusText(0), " 199 Entries Found");
  }
  // The shared frame is made top window again, and the pump lets the destroyed frame be deleted
  // before the next test.
  wxTheApp->SetTopWindow(guitest::Frame());
  main->Destroy();
  guitest::Pump(std::chrono::milliseconds(50));
}

// A changed pane is repainted alone: the panes whose text stayed the same are not drawn again.
TEST(ProgressBarSteps, RepaintOnlyThePanesWhoseTextChanged) {
  auto* main = new wxFrame(nullptr, wxID_ANY, "panes", wxDefaultPosition, wxSize(640, 200));
  auto* status = new controls::CStatusBar(main);
  main->SetStatusBar(status);
  status->SetFieldsCount(3);
  const int widths[] = {-1, 150, 150};
  status->SetStatusWidths(3, widths);
  main->Show();
  guitest::Pump(std::chrono::milliseconds(150));
  wxRect pane[3];
  // The pane rectangles are taken after the frame is shown and laid out, and before any counting
  // starts.
  for (int n = 0; n < 3; ++n) ASSERT_TRUE(status->GetFieldRect(n, pane[n]));
  wxRegion painted;
  status->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
    painted.Union(status->GetUpdateRegion());
    e.Skip();
  });
  // Fifty changes to pane 2 alone; the union of the update regions must reach only into pane 2.
  for (int n = 0; n < 50; ++n) status->SetStatusText(wxString::Format("   Total %d.00 KB", n), 2);
  guitest::Pump(std::chrono::milliseconds(100));
  // A point 2 pixels inside the pane avoids its border, which neighbouring panes may share.
  EXPECT_NE(painted.Contains(pane[2].GetPosition() + wxPoint(2, 2)), wxOutRegion);
  EXPECT_EQ(painted.Contains(pane[0]), wxOutRegion);
  EXPECT_EQ(painted.Contains(pane[1]), wxOutRegion);

  // Two panes changed between two paints are both drawn (the toolkit may draw what lies between).
  painted.Clear();
  status->SetStatusText("first", 0);
  status->SetStatusText("third", 2);
  guitest::Pump(std::chrono::milliseconds(100));
  // Only the two changed panes are checked, since pane 1 between them may be drawn as well.
  EXPECT_NE(painted.Contains(pane[0].GetPosition() + wxPoint(2, 2)), wxOutRegion);
  EXPECT_NE(painted.Contains(pane[2].GetPosition() + wxPoint(2, 2)), wxOutRegion);
  main->Destroy();
  guitest::Pump(std::chrono::milliseconds(50));
}

}  // namespace
