// The small dialogs' texts, control ids and the decisions each button writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "controls/wx/command_ids.h"
#include "linux_gui_support.h"
#include "linuxcore/command_states.h"

using namespace ext2;
using namespace ext2::core;
using namespace ext2::views;
using namespace ext2::app;

namespace {

using namespace guitest;
using namespace ext2::testing;

// Looks up a control by id and returns its label; a missing control fails the test and yields an
// empty string, so the caller's comparison fails too instead of dereferencing null.
wxString LabelOf(wxDialog* dlg, int id) {
  wxWindow* w = dlg->FindWindow(id);
  EXPECT_NE(w, nullptr) << "no control " << id << " in " << dlg->GetTitle();
  return w != nullptr ? w->GetLabel() : wxString();
}

// Looks at the dialog, then ends it as the button ID would; a button id must name a control.
class Press : public wxExpectModalBase<wxDialog, Press> {
 public:
  explicit Press(int id, std::function<void(wxDialog*)> look = {}) : id_(id), look_(std::move(look)) {}

 protected:
  // Runs the optional look at the open dialog, then returns the id, which the wxWidgets test
  // harness hands back as the dialog's ShowModal result.
  int OnInvoked(wxDialog* dlg) const override {
    if (look_) look_(dlg);
    // Cancel is exempt from the lookup because Esc and the close box end a dialog without any
    // button of that id.
    if (id_ != wxID_CANCEL) {
      EXPECT_NE(dlg->FindWindow(id_), nullptr) << id_;
    }
    return id_;
  }

 private:
  int id_;
  std::function<void(wxDialog*)> look_;
};

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    App().Reset();
    // The process id in the folder name keeps test runs in parallel processes from sharing one
    // directory.
    dir = fs::temp_directory_path() / ("qv_dialogs_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(Dialogs, FileAlreadyExistsWritesOneDecisionPerButton) {
  // The second file occupies the first rename proposal, so the dialog is expected to propose the
  // next name, Copy1_12_a.txt.
  WriteFile(dir / "a.txt", "x");
  WriteFile(dir / "Copy_12_a.txt", "x");
  // Button, its text, and the decision it sets in the order Skip All, Overwrite All, Rename All,
  // Skip, OverWrite, Rename.
  const struct {
    int id;
    const char* text;
    FileExistsDecision decision;
  } buttons[] = {
      {1017, "Skip All", FileExistsDecision::SkipAll},     {1010, "Overwrite All", FileExistsDecision::OverwriteAll},
      {1019, "Rename All", FileExistsDecision::RenameAll}, {1009, "Skip", FileExistsDecision::Skip},
      {1011, "OverWrite", FileExistsDecision::Overwrite},  {wxID_OK, "Rename", FileExistsDecision::Rename}};
  AppState& app = App();
  // Each pass opens the dialog afresh and presses one button, so each decision is checked against
  // a state the previous pass left behind.
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.text);
    wxTEST_DIALOG(RunFileExistsDlg(nullptr, dir.string(), "a.txt", 12), Press(b.id, [&](wxDialog* dlg) {
                    EXPECT_EQ(dlg->GetTitle(), "File Already Exists");
                    EXPECT_EQ(LabelOf(dlg, b.id), b.text);
                    EXPECT_EQ(LabelOf(dlg, 1015), "a.txt");
                    auto* edit = wxDynamicCast(dlg->FindWindow(1016), wxTextCtrl);
                    ASSERT_NE(edit, nullptr);
                    EXPECT_EQ(edit->GetValue(), "Copy1_12_a.txt");
                    // The edit is changed on every pass; the resulting name is checked once, after
                    // the loop, where the Rename pass was the last to run.
                    edit->ChangeValue("b.txt");
                  }));
    EXPECT_EQ(app.fileExists, b.decision);
  }
  EXPECT_STREQ(app.newName, "b.txt");
  // Esc or the close box keeps the decision of the previous file.
  wxTEST_DIALOG(RunFileExistsDlg(nullptr, dir.string(), "a.txt", 12), Press(wxID_CANCEL));
  EXPECT_EQ(app.fileExists, FileExistsDecision::Rename);
}

TEST_F(Dialogs, ScanFileExistsRenameAddsTheExtension) {
  const std::string path = (dir / "x.DAT").string();
  WriteFile(path, "x");
  AppState& app = App();
  const struct {
    int id;
    const char* text;
    ScanFileExistsDecision decision;
  } buttons[] = {{1011, "Overwrite", ScanFileExistsDecision::Overwrite},
                 {1021, "Cancel", ScanFileExistsDecision::Cancel},
                 {wxID_OK, "Rename", ScanFileExistsDecision::Rename}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.text);
    wxTEST_DIALOG(RunScanFileExistsDlg(nullptr, path, 0, 0), Press(b.id, [&](wxDialog* dlg) {
                    EXPECT_EQ(dlg->GetTitle(), "File already exists");
                    EXPECT_EQ(LabelOf(dlg, b.id), b.text);
                    EXPECT_EQ(LabelOf(dlg, 1022), path);
                    auto* edit = wxDynamicCast(dlg->FindWindow(1020), wxTextCtrl);
                    ASSERT_NE(edit, nullptr);
                    // The proposal is the drive-based scan name, shown without an extension.
                    EXPECT_EQ(edit->GetValue(), (dir / "HardDrv0_LogDrv0_Scan").string());
                  }));
    EXPECT_EQ(app.scanFileExists, b.decision);
  }
  // The Rename pass ran last, and the name it stored has the .DAT extension added to the edit's
  // text.
  EXPECT_EQ(std::string(app.newName), (dir / "HardDrv0_LogDrv0_Scan.DAT").string());
}

// A FIFO named like the proposed scan file takes that name, and the dialog opens at once: nothing
// that holds a name is opened to test it (a FIFO's open would wait for a writer for good).
TEST_F(Dialogs, ScanFileExistsProposesPastAFifoAtOnce) {
  const std::string path = (dir / "x.DAT").string();
  WriteFile(path, "x");
  const fs::path fifo = dir / "HardDrv0_LogDrv0_Scan.DAT";
  // The FIFO takes the drive-based name, so the dialog must propose past it without opening it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Should the test of the name open the FIFO, a writer lets it go after 3 s, and the time shows it.
  std::atomic<bool> shown{false};
  std::thread release([&] {
    // Waits at most 30 × 100 ms, 3 s, for the dialog to appear.
    for (int i = 0; i < 30 && !shown; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Opening the FIFO read-write and non-blocking gives it a writer, which frees a reader blocked
    // in open.
    if (!shown) ::close(::open(fifo.c_str(), O_RDWR | O_NONBLOCK));
  });
  const auto start = std::chrono::steady_clock::now();
  std::chrono::steady_clock::duration waited{};
  wxTEST_DIALOG(RunScanFileExistsDlg(nullptr, path, 0, 0), Press(1021, [&](wxDialog* dlg) {
                  waited = std::chrono::steady_clock::now() - start;
                  shown = true;
                  auto* edit = wxDynamicCast(dlg->FindWindow(1020), wxTextCtrl);
                  ASSERT_NE(edit, nullptr);
                  // The FIFO holds the plain name, so the expected proposal is the next one,
                  // ending in Scan1.
                  EXPECT_EQ(edit->GetValue(), (dir / "HardDrv0_LogDrv0_Scan1").string());
                }));
  // Set again in case the look never ran, so the helper thread stops waiting before the join.
  shown = true;
  release.join();
  // Under 2 s means the dialog opened before the 3 s release could have freed a blocked open.
  EXPECT_LT(waited, std::chrono::seconds(2));
}

TEST_F(Dialogs, CautionAndConfirmationTexts) {
  const struct {
    CautionKind kind;
    const char* caption;
    const char* line1;
  } cautions[] = {
      {CautionKind::LostFilesHint, "Caution",
       "If you are unable to find the lost file(s) and folder(s) in the displayed tree"},
      {CautionKind::SameDriveOverwrite, "Caution",
       "Saving files on to the same logical drive that contains your lost data"},
      {CautionKind::CannotExit, "Quarvel Velnora Linux", "Can not exit"},
      {CautionKind::LongProcess, "Caution", "This process may take long time that depends upon the disk size"}};
  for (const auto& c : cautions) {
    // Every caution has a second line as well; only the first line's text is compared exactly.
    wxTEST_DIALOG(RunCautionDlg(nullptr, c.kind), Press(wxID_OK, [&](wxDialog* dlg) {
                    EXPECT_EQ(dlg->GetTitle(), c.caption);
                    EXPECT_EQ(LabelOf(dlg, kCautionLine1Id).utf8_string(), c.line1);
                    EXPECT_FALSE(LabelOf(dlg, kCautionLine2Id).empty());
                  }));
  }
  // Builds a checker for a confirmation with the given two lines; the inner lambda copies both
  // pointers, so it outlives the call.
  auto lines = [](const char* one, const char* two) {
    return [=](wxDialog* dlg) {
      EXPECT_EQ(dlg->GetTitle(), "Quarvel Velnora Linux");
      EXPECT_EQ(LabelOf(dlg, kConfirmLine1Id), one);
      EXPECT_EQ(LabelOf(dlg, kConfirmLine2Id), two);
      EXPECT_EQ(LabelOf(dlg, wxID_OK), "Yes");
      EXPECT_EQ(LabelOf(dlg, wxID_NO), "No");
    };
  };
  bool yes = false;
  wxTEST_DIALOG(
      yes = RunConfirmDlg(nullptr, ConfirmKind::SaveScanInformation),
      Press(wxID_OK, lines("Save Drive Scan Information ?",
                           "(Click YES if you wish to resume recovery of this logical drive at a later stage)")));
  EXPECT_TRUE(yes);
  // Esc and the close box answer No.
  wxTEST_DIALOG(
      yes = RunConfirmDlg(nullptr, ConfirmKind::StopProcess),
      Press(wxID_CANCEL, lines("Stop current process ?",
                               "(This process cannot be resumed from current state and has to be restarted)")));
  // Cancel, standing for Esc or the close box, makes the confirmation return false.
  EXPECT_FALSE(yes);
}

}  // namespace

namespace {

// The About box, opened from the Help menu, has a caption with a close box that ends it.
class ExpectAboutWithCaption : public wxExpectModalBase<wxDialog, ExpectAboutWithCaption> {
 protected:
  int OnInvoked(wxDialog* dlg) const override {
    EXPECT_EQ(dlg->GetTitle(), "About Quarvel Velnora Linux");
    EXPECT_TRUE(dlg->HasFlag(wxCAPTION));
    EXPECT_TRUE(dlg->HasFlag(wxCLOSE_BOX));
    // Checks the GTK window itself, not only the wx style flags, for decorations and a close
    // button.
    EXPECT_TRUE(gtk_window_get_decorated(GTK_WINDOW(dlg->GetHandle())));
    EXPECT_TRUE(gtk_window_get_deletable(GTK_WINDOW(dlg->GetHandle())));
    return wxID_OK;
  }
};

class AboutBox : public WorkbenchTest {};

TEST_F(AboutBox, HasACaptionAndACloseBox) {
  // A menu event carrying the About command's wx id, processed by the frame as a Help menu choice
  // would be.
  wxCommandEvent about(wxEVT_MENU, controls::WxIdOf(kIdAbout));
  wxTEST_DIALOG(frame->ProcessWindowEvent(about), ExpectAboutWithCaption());
}

}  // namespace
