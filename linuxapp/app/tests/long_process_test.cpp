// A long process started through real modal dialogs keeps the window alive: Stop, clicked with
// the real mouse while one large file is being written, is asked about at once and ends the
// process. The dialogs run their own modal loops here, as they do for a user (no test hook).
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/dirdlg.h>
#include <wx/radiobut.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>

#include "command_loop.h"
#include "controls/wx/command_ids.h"
#include "ext2engine/recovery.h"
#include "linux_gui_support.h"
#include "linuxcore/command_states.h"
#include "real_input.h"
#include "toolbar_pointing.h"

using namespace ext2;
using namespace ext2::core;
using namespace ext2::views;
using namespace ext2::app;

namespace {

using namespace guitest;
using namespace ext2::testing;
// Whether the log of FRAME holds a row of TEXT.
bool Logged(CMainFrame* frame, const std::string& text) {
  for (const auto& r : frame->Log()->Rows()) {
    if (r.text == text) return true;
  }
  return false;
}

// Answers the real folder chooser (a native dialog, not one of wx's top-level windows) once it is
// on the screen: FOLDER is made its folder, then its Open button's answer is given. ON_CHOSEN
// runs then.
class ChooseFolder : public wxTimer {
 public:
  ChooseFolder(fs::path folder, std::function<void()> onChosen)
      : folder_(std::move(folder)), onChosen_(std::move(onChosen)) {
    Start(20);
  }
  bool Done() const { return done_; }

  void Notify() override {
    GtkWidget* chooser = nullptr;
    GList* all = gtk_window_list_toplevels();
    for (GList* w = all; w != nullptr; w = w->next) {
      if (GTK_IS_FILE_CHOOSER_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data)))
        chooser = GTK_WIDGET(w->data);
    }
    g_list_free(all);
    if (chooser == nullptr) return;
    if (!asked_) {
      gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder_.c_str());
      asked_ = true;
      return;
    }
    gchar* now = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser));
    const bool there = now != nullptr && folder_ == now;
    g_free(now);
    if (!there) return;
    Stop();
    done_ = true;
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    onChosen_();
  }

 private:
  fs::path folder_;
  std::function<void()> onChosen_;
  bool asked_ = false;
  bool done_ = false;
};

class LongProcess : public WorkbenchTest {
 protected:
  // A disk whose one ext2 drive holds BIG (a file of 2 GB of data: holes would be written at no
  // cost) and, in a folder after it, a small file.
  void SetUp() override {
    WorkbenchTest::SetUp();
    const fs::path tree = dest / "tree";
    fs::create_directories(tree);
    disk_ = dest / "large.img";
    const std::string script =
        "set -e; cd '" + dest.string() +
        "'; yes | head -c 2048M > tree/big.bin; "
        "mkdir tree/later; echo small > tree/later/small.txt; truncate -s 2200M large.img; echo 'start=2048, type=83' "
        "| "
        "sfdisk -q --no-reread --no-tell-kernel large.img >/dev/null; mke2fs -q -F -t ext2 -b 4096 "
        "-N 64 -E offset=1048576 -d tree large.img 2190M";
    ASSERT_EQ(std::system(("bash -c \"" + script + "\"").c_str()), 0);
    fs::remove_all(tree);
    SetDiskSource(PathListDiskSource({disk_.string()}));
    OpenDrive(0);
    ASSERT_TRUE(App().currentDrive);
  }

  fs::path disk_;
};

TEST_F(LongProcess, StopClickedDuringALargeFileOfRecoverAllEndsTheProcess) {
  const fs::path out = dest / "out";
  fs::create_directories(out);
  // Paints of the panes below the closed dialogs while the large file is written.
  const std::shared_ptr<int> paints = CountPanePaints(frame);
  int paintsAtStart = 0, paintsAtClick = 0;
  Clock::time_point clicked{}, asked{};
  bool stopAsked = false;
  wxTimer click;
  click.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    // The real pointer onto Stop and a real click, half a second into the process.
    wxToolBar* bar = frame->GetToolBar();
    ASSERT_TRUE(PointAtTool(bar, controls::WxIdOf(kCmdStop)));
    clicked = Clock::now();
    paintsAtClick = *paints;
    wxUIActionSimulator().MouseClick();
  });
  Clock::time_point started{}, ended{};
  ChooseFolder folder(out, [&] {
    paintsAtStart = *paints;
    started = Clock::now();
    click.StartOnce(500);
  });
  ModalAnswers answers({[](wxDialog* dlg) { PressButton(dlg, wxID_OK); },  // the caution
                        [&](wxDialog* dlg) {
                          asked = Clock::now();
                          stopAsked = Shows(dlg, "Stop current process ?");
                          PressButton(dlg, wxID_OK);  // Yes
                        }});
  RunAsCommand(frame, [&] {
    frame->Recover(kRecoverAll);
    ended = Clock::now();
  });
  ASSERT_TRUE(folder.Done()) << "the folder chooser was not answered";
  EXPECT_GT(paintsAtClick, paintsAtStart) << "the window did not repaint where the dialogs were";
  EXPECT_TRUE(stopAsked) << "Stop was not asked about while the process ran";
  if (stopAsked) {
    EXPECT_LT(Seconds(clicked, asked), 0.5) << "the click on Stop waited for the process";
    EXPECT_LT(Seconds(asked, ended), 0.5) << "the process went on after Stop";
    std::printf("Stop: click to question %.3f s, Yes to the end of the process %.3f s, %.3f s after its start\n",
                Seconds(clicked, asked), Seconds(asked, ended), Seconds(started, ended));
  }
  EXPECT_TRUE(Logged(frame, "Process aborted, user intervention "));
  // The large file was stopped within: its part written does not stay as if it were the file.
  // Nothing after it was written.
  EXPECT_FALSE(fs::exists(out / "#Root" / "big.bin"));
  EXPECT_FALSE(fs::exists(out / "#Root" / "later" / "small.txt"));
  EXPECT_EQ(App().processRunning, 0);
  EXPECT_EQ(App().recovering, 0);
  EXPECT_EQ(frame->busyFlag, 0);
}

// Stop on the long roads of the first program, each started through its real dialogs: the
// pointer clicks Stop on the toolbar a moment into the process and then Yes in the question, and
// the process has ended within 0.2 s of Yes, with its row that says so.
class StopRoads : public WorkbenchTest {
 protected:
  // Runs COMMAND as the program runs a command; DIALOG answers each dialog before the Stop question
  // (it must end it). Clicks Stop 300 ms into the process, then Yes. Returns the seconds from the
  // click on Yes to the end of the command, or -1 when Stop was not asked about.
  double StopInto(const std::function<void()>& command, const std::function<void(wxDialog*)>& dialog) {
    Clock::time_point yes{}, ended{}, running{};
    wxTimer click;
    click.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (App().processRunning == 0) return;
      if (running == Clock::time_point{}) running = Clock::now();
      if (Clock::now() - running < std::chrono::milliseconds(300)) return;
      click.Stop();
      ASSERT_TRUE(PointAtTool(frame->GetToolBar(), controls::WxIdOf(kCmdStop)));
      wxUIActionSimulator().MouseClick();
    });
    click.Start(10);
    bool answering = false;
    wxTimer answers;
    answers.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (answering) return;
      for (wxWindow* w : wxTopLevelWindows) {
        auto* dlg = dynamic_cast<wxDialog*>(w);
        if (dlg == nullptr || !dlg->IsModal() || !dlg->IsShownOnScreen() || dlg->GetClientData() == &answers) continue;
        dlg->SetClientData(&answers);  // answered: the next dialog may take its place in memory
        answering = true;
        if (Shows(dlg, "Stop current process ?")) {
          PointAt(dlg->FindWindow(wxID_OK));
          yes = Clock::now();
          wxUIActionSimulator().MouseClick();
        } else {
          dialog(dlg);
        }
        answering = false;
        return;
      }
    });
    answers.Start(20);
    RunAsCommand(frame, [&] {
      command();
      ended = Clock::now();
    });
    return yes == Clock::time_point{} ? -1.0 : Seconds(yes, ended);
  }
};

// The disk list and the choice of action: OK, with Search for Logical Drives chosen; the search
// type: OK with the first (standard) or second (advanced) chosen.
void ChooseSecond(wxDialog* dlg) {
  auto* radio = dynamic_cast<wxRadioButton*>(dlg->FindWindow(1002));
  ASSERT_NE(radio, nullptr);
  radio->SetValue(true);
  wxCommandEvent chosen(wxEVT_RADIOBUTTON, 1002);
  chosen.SetEventObject(radio);
  chosen.SetInt(1);
  radio->ProcessWindowEvent(chosen);
}

TEST_F(StopRoads, StopEndsEitherSearchOfALargeDiskAtOnce) {
  // 100 GiB of nothing (a sparse file): no drive, the searches read it all.
  const fs::path disk = dest / "large.img";
  { std::ofstream(disk.string()); }
  fs::resize_file(disk, 100ull << 30);
  SetDiskSource(PathListDiskSource({disk.string()}));
  for (const bool advanced : {false, true}) {
    SCOPED_TRACE(advanced ? "advanced" : "standard");
    const double seconds = StopInto([&] { frame->SelectPhysicalDisk(); },
                                    [&](wxDialog* dlg) {
                                      if (dynamic_cast<CChoiceOfTwoDlg*>(dlg) != nullptr &&
                                          (dlg->GetTitle() == "Select Appropriate Action" || advanced)) {
                                        ChooseSecond(dlg);
                                      }
                                      PressButton(dlg, dlg->FindWindow(wxID_OK) != nullptr ? wxID_OK : wxID_NO);
                                    });
    ASSERT_GE(seconds, 0) << "Stop was not asked about";
    EXPECT_LT(seconds, 0.2);
    EXPECT_TRUE(Logged(frame, "Process aborted, user intervention"));
    EXPECT_EQ(App().processRunning, 0);
    frame->ClearLog();
  }
}

TEST_F(StopRoads, StopEndsSearchDeletedAndLostOfALargeDriveAtOnce) {
  // A drive of 8 GiB whose inode tables were never written (a sparse file): the search reads them all.
  const fs::path disk = dest / "large.img";
  const std::string script = "set -e; cd '" + dest.string() +
                             "'; truncate -s 8200M large.img; echo 'start=2048, type=83' | sfdisk -q --no-reread "
                             "--no-tell-kernel large.img >/dev/null; mke2fs -q -F -t ext2 -b 4096 -E offset=1048576 "
                             "large.img 8190M";
  ASSERT_EQ(std::system(("bash -c \"" + script + "\"").c_str()), 0);
  SetDiskSource(PathListDiskSource({disk.string()}));
  OpenDrive(0);
  ASSERT_TRUE(App().currentDrive);
  const double seconds =
      StopInto([&] { frame->SearchDeletedAndLostCommand(); }, [](wxDialog* dlg) { PressButton(dlg, wxID_OK); });
  ASSERT_GE(seconds, 0) << "Stop was not asked about";
  EXPECT_LT(seconds, 0.2);
  // The row of the phase it stopped in: the tree's ends in a blank.
  EXPECT_TRUE(Logged(frame, "Process aborted, user intervention") ||
              Logged(frame, "Process aborted, user intervention "));
  EXPECT_EQ(frame->busyFlag, 0);
}

}  // namespace
