// Times the directory-tree build of a disk image in the main window, on the road Select Physical
// Disk -> Use Partition Table Information -> the first logical drive, the dialogs answered by the
// test hook. Run it under Xvfb.
//   qv-window-bench IMAGE           prints the seconds of the road, the entries of the tree and the
//                                   repaints of the status bar meanwhile
//   qv-window-bench IMAGE stop MS   chooses Stop (answered Yes) MS milliseconds into the road and
//                                   prints the seconds from Stop to the end of the process (the
//                                   caution that ends every tree build)
//   qv-window-bench IMAGE stop-dialogs MS
//                                   the same with the dialogs shown for real, each answered from a
//                                   timer of its own modal loop as a user's click would, so that
//                                   the process runs after their modal loops have ended
//   qv-window-bench IMAGE recover DEST  opens the first logical drive as above, then times Recover
//                                   All (deleted entries too) into DEST, the caution answered by the
//                                   test hook; prints the seconds, the log rows and the repaints
//   qv-window-bench IMAGE stop-road ROAD MS [DEST]
//                                   runs ROAD with its dialogs shown for real and answered from
//                                   their own modal loops, chooses Stop MS milliseconds into its
//                                   process, answers Yes, and prints the seconds from Yes to the
//                                   last log row of the process and to the command's end. ROAD:
//                                   standard or advanced (Select Physical Disk -> Search for
//                                   Logical Drives -> that search), deleted-lost or recover-all
//                                   (on the first logical drive, opened by the test hook first;
//                                   Recover All into DEST)
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/radiobut.h>
#include <wx/statusbr.h>
#include <wx/testing.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dialogs.h"
#include "ext2engine/app_state.h"
#include "ext2engine/disk_access.h"
#include "ext2engine/logical_drives.h"
#include "ext2engine/recovery.h"
#include "main_frame.h"
#include "real_input.h"

using namespace ext2;
using namespace ext2::app;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

class FirstRow : public wxExpectModalBase<CSelectLogicalDriveDlg, FirstRow> {
 protected:
  int OnInvoked(CSelectLogicalDriveDlg* dlg) const override {
    dlg->SelectRow(0);
    return wxID_OK;
  }
};

// The caution that ends the tree build: notes when the process got there.
class Ended : public wxExpectModalBase<wxDialog, Ended> {
 public:
  explicit Ended(Clock::time_point* at) : at_(at) {}

 protected:
  int OnInvoked(wxDialog*) const override {
    *at_ = Clock::now();
    return wxID_OK;
  }

 private:
  Clock::time_point* at_;
};

// Answers the dialogs of the road as they come on the screen: OK in the disk list and the choice
// of action, the first row of the logical drives, Yes to Stop; the caution that ends the build is
// noted and closed.
class RealAnswers : public wxTimer {
 public:
  explicit RealAnswers(Clock::time_point* ended) : ended_(ended) { Start(10); }

  void Notify() override {
    for (wxWindow* w : wxTopLevelWindows) {
      auto* dlg = dynamic_cast<wxDialog*>(w);
      // A dialog answered is marked: the next one may take its place in memory.
      if (dlg == nullptr || !dlg->IsModal() || !dlg->IsShownOnScreen() || dlg->GetClientData() == this) continue;
      dlg->SetClientData(this);
      if (auto* drives = dynamic_cast<CSelectLogicalDriveDlg*>(dlg)) drives->SelectRow(0);
      const bool stop = dlg->FindWindow(kConfirmLine1Id) != nullptr;
      const bool listOrChoice =
          dynamic_cast<CListChoiceDlg*>(dlg) != nullptr || dynamic_cast<CChoiceOfTwoDlg*>(dlg) != nullptr;
      if (!stop && !listOrChoice) *ended_ = Clock::now();
      // No to a question (to search the disk after a stopped walk of its tables).
      guitest::PressButton(dlg, dlg->FindWindow(wxID_OK) != nullptr ? wxID_OK : wxID_NO);
      return;
    }
  }

 private:
  Clock::time_point* ended_;
};

// The frame that notes when the process logs its rows: Stop acts when the process has logged what
// it logs on stopping.
class BenchFrame : public CMainFrame {
 public:
  int AddLogEntry(const char* activity, const char* text, const char* status, LogIcon icon) override {
    lastRow = Clock::now();
    return CMainFrame::AddLogEntry(activity, text, status, icon);
  }
  Clock::time_point lastRow{};
};

// Answers a road's dialogs as a user would, each from a timer of its own modal loop once it is on
// the screen: the disk list OK, the choice of action and of search type as ROAD needs, the first
// logical drive, Yes to Stop (noted), OK to every caution and message, No to a question.
class RoadAnswers : public wxTimer {
 public:
  explicit RoadAnswers(std::string road) : road_(std::move(road)) { Start(5); }
  Clock::time_point yes{};

  void Notify() override {
    for (wxWindow* w : wxTopLevelWindows) {
      auto* dlg = dynamic_cast<wxDialog*>(w);
      // A dialog answered is marked: the next one may take its place in memory.
      if (dlg == nullptr || !dlg->IsModal() || !dlg->IsShownOnScreen() || dlg->GetClientData() == this) continue;
      dlg->SetClientData(this);
      if (auto* drives = dynamic_cast<CSelectLogicalDriveDlg*>(dlg)) drives->SelectRow(0);
      if (dynamic_cast<CChoiceOfTwoDlg*>(dlg) != nullptr) {
        // The second choice: Search for Logical Drives, or the advanced search.
        const bool action = dlg->GetTitle() == "Select Appropriate Action";
        if (action || road_ == "advanced") Choose(dlg, 1002);
      }
      if (dlg->FindWindow(kConfirmLine1Id) != nullptr && yes == Clock::time_point{}) yes = Clock::now();
      // No to a question (to go on with the advanced search after the standard found nothing).
      guitest::PressButton(dlg, dlg->FindWindow(wxID_OK) != nullptr ? wxID_OK : wxID_NO);
      return;
    }
  }

 private:
  static void Choose(wxDialog* dlg, int id) {
    auto* radio = dynamic_cast<wxRadioButton*>(dlg->FindWindow(id));
    if (radio == nullptr) return;
    radio->SetValue(true);
    wxCommandEvent chosen(wxEVT_RADIOBUTTON, id);
    chosen.SetEventObject(radio);
    chosen.SetInt(1);
    radio->ProcessWindowEvent(chosen);
  }
  std::string road_;
};

class BenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

void Fail(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
  std::fprintf(stderr, "qv-window-bench: %s:%d %s: %s %s\n", file.utf8_str().data(), line, func.utf8_str().data(),
               cond.utf8_str().data(), msg.utf8_str().data());
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc >= 3 ? argv[2] : "";
  const bool stopMode = argc == 4 && (mode == "stop" || mode == "stop-dialogs");
  const bool roadMode = (argc == 5 || argc == 6) && mode == "stop-road";
  if (argc != 2 && !stopMode && !roadMode && !(argc == 4 && mode == "recover")) {
    std::fprintf(
        stderr, "usage: qv-window-bench IMAGE [stop MS | stop-dialogs MS | recover DEST | stop-road ROAD MS [DEST]]\n");
    return 2;
  }
  const std::string image = argv[1];
  const std::string road = roadMode ? argv[3] : "";
  const int stopAfter = stopMode ? std::atoi(argv[3]) : roadMode ? std::atoi(argv[4]) : -1;
  const std::string dest = mode == "recover" ? argv[3] : argc == 6 ? argv[5] : "";
  wxApp::SetInstance(new BenchApp);
  int wxArgc = 1;
  if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) return 2;
  wxSetAssertHandler(Fail);  // an unexpected dialog ends the run instead of waiting for a click

  SetDiskSource(PathListDiskSource({image}));
  auto* frame = new BenchFrame();
  frame->Show();
  wxTheApp->SetTopWindow(frame);
  for (int i = 0; i < 20; ++i) wxTheApp->Yield(true);

  int paints = 0;
  frame->GetStatusBar()->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& e) {
    ++paints;
    e.Skip();
  });
  Clock::time_point stoppedAt{};
  Clock::time_point endedAt{};
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (endedAt != Clock::time_point{}) return;  // the process ended before Stop could be chosen
    // Stop is offered only while a process runs: between the dialogs it waits for the next one.
    if (App().processRunning == 0) {
      timer.StartOnce(5);
      return;
    }
    stoppedAt = Clock::now();
    frame->Stop();
  });
  const auto openFirstDrive = [&] {
    wxTEST_DIALOG(frame->SelectPhysicalDisk(), wxExpectDismissableModal<CSelectPhysicalDiskDlg>(wxID_OK),
                  wxExpectDismissableModal<CChoiceOfTwoDlg>(wxID_OK), FirstRow(),
                  wxExpectDismissableModal<wxDialog>(wxID_OK).Describe("the caution after the tree"));
  };

  // The command runs inside a running event loop, as the program's commands run inside its main
  // loop, so that the process's message pump dispatches the timer, paints and Stop.
  wxGUIEventLoop loop;
  frame->CallAfter([&] {
    const auto start = Clock::now();
    if (roadMode) {
      if (road == "deleted-lost" || road == "recover-all") openFirstDrive();
      for (int i = 0; i < 20; ++i) wxTheApp->Yield(true);
      RoadAnswers answers(road);
      const auto from = Clock::now();
      // Stop is chosen MS into the process itself, not into the dialogs before it.
      Clock::time_point running{};
      wxTimer stopper;
      stopper.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (App().processRunning == 0) return;
        if (running == Clock::time_point{}) running = Clock::now();
        if (Clock::now() - running < std::chrono::milliseconds(stopAfter)) return;
        stopper.Stop();
        frame->Stop();
      });
      stopper.Start(5);
      if (road == "standard" || road == "advanced") {
        frame->SelectPhysicalDisk();
      } else if (road == "deleted-lost") {
        frame->SearchDeletedAndLostCommand();
      } else if (road == "recover-all") {
        frame->Recover(kRecoverAll, dest);
      } else {
        std::fprintf(stderr, "qv-window-bench: no road %s\n", road.c_str());
        std::exit(2);
      }
      const auto end = Clock::now();
      const bool taken = answers.yes != Clock::time_point{};
      // -1: the process had ended before Stop was taken.
      std::printf("stop_seconds %.3f end_seconds %.3f run_seconds %.3f\n",
                  taken ? Seconds(answers.yes, std::max(frame->lastRow, answers.yes)) : -1.0,
                  taken ? Seconds(answers.yes, end) : -1.0, Seconds(from, end));
    } else if (mode == "recover") {
      openFirstDrive();
      for (int i = 0; i < 20; ++i) wxTheApp->Yield(true);
      paints = 0;
      const int rowsBefore = frame->Log()->RowCount();
      const auto from = Clock::now();
      wxTEST_DIALOG(frame->Recover(kRecoverAll, dest), wxExpectDismissableModal<wxDialog>(wxID_OK).Describe("Caution"));
      std::printf("recover_seconds %.3f log_rows %d status_paints %d\n", Seconds(from, Clock::now()),
                  frame->Log()->RowCount() - rowsBefore, paints);
    } else if (stopAfter < 0) {
      openFirstDrive();
      std::printf("seconds %.3f entries %zu status_paints %d\n", Seconds(start, Clock::now()),
                  frame->LeftView()->Entries().size(), paints);
    } else if (mode == "stop-dialogs") {
      // Seconds from the moment Stop is due, whether or not the window could take it then.
      RealAnswers answers(&endedAt);
      timer.StartOnce(stopAfter);
      frame->SelectPhysicalDisk();
      std::printf("stop_seconds %.3f entries %zu stop_taken %d\n",
                  Seconds(start + std::chrono::milliseconds(stopAfter), endedAt), frame->LeftView()->Entries().size(),
                  stoppedAt != Clock::time_point{} ? 1 : 0);
    } else {
      timer.StartOnce(stopAfter);
      wxTEST_DIALOG(frame->SelectPhysicalDisk(), wxExpectDismissableModal<CSelectPhysicalDiskDlg>(wxID_OK),
                    wxExpectDismissableModal<CChoiceOfTwoDlg>(wxID_OK), FirstRow(),
                    wxExpectDismissableModal<wxDialog>(wxID_OK).Describe("Stop current process ?"),
                    Ended(&endedAt).Describe("the caution after the tree, stopped or not"));
      std::printf("stop_seconds %.3f entries %zu\n", Seconds(stoppedAt, endedAt), frame->LeftView()->Entries().size());
    }
    std::fflush(stdout);
    loop.ScheduleExit();
  });
  loop.Run();
  App().scanSaved = 1;
  frame->busyFlag = 0;
  frame->Close(true);
  wxTheApp->Yield(true);
  wxEntryCleanup();
  return 0;
}
