// Times a scan (Open Drive, the prompt answered OK) and Recover All of a disc image in the CD main
// window. Run it under Xvfb.
//   cd-window-bench IMAGE DEST           prints the seconds of the scan and of Recover All into
//                                        DEST, the entries of the tree, the log rows and the
//                                        repaints of the status bar during each
//   cd-window-bench IMAGE DEST stop MS   chooses Stop MS milliseconds into the scan and prints the
//                                        seconds from Stop to the end of the scan (-1: the scan
//                                        had ended before)
//   cd-window-bench IMAGE DEST stop-road ROAD MS
//                                        runs ROAD with its dialogs shown for real and answered
//                                        from their own modal loops, chooses Stop MS milliseconds
//                                        into its process and prints the seconds from Stop to the
//                                        last log row of the process and to the command's end
//                                        (-1: the process had ended before). ROAD: raw (Open Drive
//                                        of a disc without descriptors), recover (Recover All into
//                                        DEST after a scan) or image (Create Image into DEST/copy.cd
//                                        after a scan)
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/statusbr.h>
#include <wx/testing.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "cd_main_frame.h"
#include "cd_process_log.h"
#include "cdengine/app_state.h"
#include "cdengine/recovery.h"
#include "controls/wx/message_box.h"

using namespace cd;
using namespace cd::app;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// The window is left to paint what it shows before each command, as a user sees it before the
// next click: the paints that follow showing the window or a scan are no part of the next figure.
void Settle() {
  const auto end = Clock::now() + std::chrono::milliseconds(300);
  while (Clock::now() < end) {
    wxTheApp->Yield(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The frame that notes when the process logs its rows: Stop acts when the process has logged what
// it logs on stopping.
class BenchFrame : public CMainFrame {
 public:
  void AddLogEntry(const char* activity, const char* text, const char* status, cd::CdLogIcon icon) override {
    lastRow = Clock::now();
    CMainFrame::AddLogEntry(activity, text, status, icon);
  }
  Clock::time_point lastRow{};
};

// Answers every modal dialog with OK from a timer of its own modal loop once it is on the screen,
// as a user's click would.
class ClickOk : public wxTimer {
 public:
  ClickOk() { Start(5); }
  void Notify() override {
    for (wxWindow* w : wxTopLevelWindows) {
      auto* dlg = dynamic_cast<wxDialog*>(w);
      if (dlg == nullptr || !dlg->IsModal() || !dlg->IsShownOnScreen() || dlg->GetClientData() == this) continue;
      dlg->SetClientData(this);  // answered: the next dialog may take its place in memory
      wxWindow* ok = dlg->FindWindow(wxID_OK);
      if (ok == nullptr) continue;
      wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
      click.SetEventObject(ok);
      ok->ProcessWindowEvent(click);
      return;
    }
  }
};

class BenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

void Fail(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
  std::fprintf(stderr, "cd-window-bench: %s:%d %s: %s %s\n", file.utf8_str().data(), line, func.utf8_str().data(),
               cond.utf8_str().data(), msg.utf8_str().data());
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  const bool roadMode = argc == 6 && std::string(argv[3]) == "stop-road";
  if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "stop") && !roadMode) {
    std::fprintf(stderr, "usage: cd-window-bench IMAGE DEST [stop MS | stop-road raw|recover|image MS]\n");
    return 2;
  }
  const std::string image = argv[1];
  const std::string dest = argv[2];
  const std::string road = roadMode ? argv[4] : "";
  const int stopAfter = argc == 5 ? std::atoi(argv[4]) : -1;
  const int roadStop = roadMode ? std::atoi(argv[5]) : -1;
  ::setenv("QUARVEL_CDROMS", image.c_str(), 1);
  wxApp::SetInstance(new BenchApp);
  int wxArgc = 1;
  if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) return 2;
  wxSetAssertHandler(Fail);  // an unexpected dialog ends the run instead of waiting for a click

  auto* frame = new BenchFrame();
  frame->Show();
  wxTheApp->SetTopWindow(frame);
  Settle();

  int paints = 0;
  frame->GetStatusBar()->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& e) {
    ++paints;
    e.Skip();
  });
  Clock::time_point stoppedAt{};
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    stoppedAt = Clock::now();
    frame->StopCmd();
  });

  // The commands run inside a running event loop, as the program's commands run inside its main
  // loop, so that the process's message pump dispatches the timer, paints and Stop.
  wxGUIEventLoop loop;
  frame->CallAfter([&] {
    if (roadMode) {
      if (road != "raw") {
        wxTEST_DIALOG(frame->OpenDriveCmd(),
                      wxExpectDismissableModal<controls::CMessageBoxDlg>(wxID_OK).Describe("Insert CDROM"));
        Settle();
      }
      // Stop is chosen MS into the process itself, not into the dialogs before it.
      Clock::time_point running{}, stopped{};
      wxTimer stopper;
      stopper.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (frame->busy == 0) return;
        if (running == Clock::time_point{}) running = Clock::now();
        if (Clock::now() - running < std::chrono::milliseconds(roadStop)) return;
        stopper.Stop();
        stopped = Clock::now();
        frame->StopCmd();
      });
      stopper.Start(5);
      ClickOk answers;
      const auto from = Clock::now();
      if (road == "raw") {
        frame->OpenDriveCmd();
      } else if (road == "recover") {
        frame->Recover(kRecoverAll, dest);
      } else if (road == "image") {
        frame->CreateImageCmd(dest + "/copy.cd");
      } else {
        std::fprintf(stderr, "cd-window-bench: no road %s\n", road.c_str());
        std::exit(2);
      }
      const auto end = Clock::now();
      const bool taken = stopped != Clock::time_point{};
      std::printf("stop_seconds %.3f end_seconds %.3f run_seconds %.3f\n",
                  taken ? Seconds(stopped, std::max(frame->lastRow, stopped)) : -1.0,
                  taken ? Seconds(stopped, end) : -1.0, Seconds(from, end));
      std::fflush(stdout);
      loop.ScheduleExit();
      return;
    }
    if (stopAfter >= 0) timer.StartOnce(stopAfter);
    const auto start = Clock::now();
    wxTEST_DIALOG(frame->OpenDriveCmd(),
                  wxExpectDismissableModal<controls::CMessageBoxDlg>(wxID_OK).Describe("Insert CDROM"));
    const auto scanned = Clock::now();
    if (stopAfter >= 0) {
      // -1: the scan had ended before Stop came.
      const double stopSeconds = stoppedAt == Clock::time_point{} ? -1.0 : Seconds(stoppedAt, scanned);
      std::printf("stop_seconds %.3f entries %zu\n", stopSeconds, frame->LeftView().NodeCount());
    } else {
      std::printf("scan_seconds %.3f entries %zu status_paints %d\n", Seconds(start, scanned),
                  frame->LeftView().NodeCount(), paints);
      Settle();
      paints = 0;
      const auto from = Clock::now();
      frame->Recover(kRecoverAll, dest);
      std::printf("recover_seconds %.3f log_rows %d status_paints %d\n", Seconds(from, Clock::now()),
                  frame->Log()->List()->GetItemCount(), paints);
    }
    std::fflush(stdout);
    loop.ScheduleExit();
  });
  loop.Run();
  frame->busy = 0;
  frame->Close(true);
  wxTheApp->Yield(true);
  wxEntryCleanup();
  return 0;
}
