// Pictures of the workbench for review: the main window after a scan, every dialog, and the log
// pane floating, written as PNGs into the screenshot folder of the build.
#include <gtest/gtest.h>
#include <wx/aui/aui.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app_images.h"
#include "controls/wx/command_ids.h"
#include "controls/wx/notice_dialogs.h"
#include "controls/wx/pane_caption.h"
#include "criteria_dialogs.h"
#include "dialogs.h"
#include "ext2engine/app_state.h"
#include "ext2engine/disk_access.h"
#include "ext2engine/linux_drive.h"
#include "ext2engine/logical_drives.h"
#include "help_shown.h"
#include "linux_gui_support.h"
#include "linuxcore/command_states.h"
#include "main_frame.h"
#include "settings_dialog.h"
#include "window_shot.h"

using namespace ext2;
using namespace ext2::core;
using namespace ext2::views;
using namespace ext2::app;

namespace fs = std::filesystem;

namespace {

using namespace guitest;
using namespace ext2::testing;

// The PNGs go into the folder given by QV_SCREENSHOT_DIR at build time, and SetUp creates it
// before each test so every Shoot call has somewhere to write.
const fs::path kShots = QV_SCREENSHOT_DIR;

// Searches depth first: each child is tested before its own children are searched. The first match
// found is returned, and nullptr if no window below PARENT is a T.
template <class T>
T* FindChild(wxWindow* parent) {
  for (wxWindow* child : parent->GetChildren()) {
    if (auto* hit = dynamic_cast<T*>(child)) return hit;
    if (T* hit = FindChild<T>(child)) return hit;
  }
  return nullptr;
}

class Screenshots : public ::testing::Test {
 protected:
  // The state, the drive list and the disk source are all reset before the frame is built, so
  // every test starts from the one sample disk. Pump lets the shown window finish laying out
  // before the test runs.
  void SetUp() override {
    fs::create_directories(kShots);
    App().Reset();
    LogicalDrives().Clear();
    SetDiskSource(PathListDiskSource({QV_SAMPLE_DISK}));
    frame = new CMainFrame();
    frame->Show();
    Pump();
  }
  // Both flags are set before the forced Close. The disk source is cleared only after Pump has let
  // the close run through.
  void TearDown() override {
    frame->busyFlag = 0;
    App().scanSaved = 1;
    frame->Close(true);
    Pump();
    SetDiskSource(nullptr);
  }
  CMainFrame* frame = nullptr;
};

// One pass through the window: a scanned drive, a search for deleted entries, then the dialogs and
// the floating log, each captured on the way.
TEST_F(Screenshots, MainWindowDialogsAndFloatingLog) {
  // The road to a scanned drive, each dialog pictured on the way.
  wxTEST_DIALOG(frame->SelectPhysicalDisk(),
                ShootModal<CSelectPhysicalDiskDlg>(kShots, "select_physical_disk", wxID_OK),
                ShootModal<CChoiceOfTwoDlg>(kShots, "select_appropriate_action", wxID_OK),
                ShootModal<CSelectLogicalDriveDlg>(kShots, "select_logical_drive", wxID_OK,
                                                   [](CSelectLogicalDriveDlg* d) { d->SelectRow(1); }),
                ShootModal<>(kShots, "caution", wxID_OK));
  Pump();
  ASSERT_TRUE(App().currentDrive);

  // Deleted entries too, so that the tree shows its pseudo-folders.
  wxTEST_DIALOG(frame->SearchDeletedAndLostCommand(), wxExpectDismissableModal<wxDialog>(wxID_OK));
  // Expanding the whole tree makes the picture show every folder, deleted pseudo-folders included.
  auto* tree = FindChild<wxTreeCtrl>(frame);
  ASSERT_NE(tree, nullptr);
  tree->ExpandAll();
  // Picks the folder with the most files directly inside it, so the list pane is full. For
  // example, with folders holding 3, 5 and 5 files, the first one with 5 wins, because the test is
  // a strict greater-than. If no folder holds a file, the inode stays 0.
  std::uint32_t folder = 0;
  std::size_t most = 0;
  for (const auto& f : frame->LeftView()->Entries()) {
    if (!f.IsFolder()) continue;
    std::size_t n = 0;
    for (const auto& e : frame->LeftView()->Entries()) n += e.parentInode == f.inode && !e.IsFolder();
    if (n > most) {
      most = n;
      folder = f.inode;
    }
  }
  ASSERT_TRUE(frame->LeftView()->SelectEntry(folder));
  Pump();
  EXPECT_GT(frame->ListView()->List().GetItemCount(), 0);
  // More than four log rows, so the log pane in the picture is not empty.
  EXPECT_GT(frame->Log()->List()->GetItemCount(), 4);
  EXPECT_TRUE(Shoot(frame, kShots, "main_window"));

  // The dialogs that no road of this disk opens.
  wxTEST_DIALOG(RunSelectSearchTypeDlg(frame), ShootModal<CChoiceOfTwoDlg>(kShots, "select_search_type", wxID_OK));
  // These dialogs are opened directly, with made-up arguments for what they display. Each one is
  // captured and then closed with the button named in the call.
  wxTEST_DIALOG(RunConfirmDlg(frame, ConfirmKind::StopProcess), ShootModal<>(kShots, "confirm_stop", wxID_CANCEL));
  wxTEST_DIALOG(RunFileExistsDlg(frame, "/tmp/dest/#Root/docs", "notes.txt", 14),
                ShootModal<>(kShots, "file_already_exists", wxID_CANCEL));
  wxTEST_DIALOG(RunScanFileExistsDlg(frame, "/tmp/Quarvel Velnora Linux Scan.DAT", 0, 1),
                ShootModal<>(kShots, "scan_file_exists", wxID_CANCEL));
  wxTEST_DIALOG(RunAboutDlg(frame), ShootModal<>(kShots, "about", wxID_OK));
  // The splash has no parent and gets a picture of 326 by 231. Its own display time is passed in,
  // and the shot then closes it with Cancel.
  wxTEST_DIALOG(
      {
        controls::CSplashDlg splash(nullptr, ProgramPicture(wxSize(326, 231)), controls::kVelnoraSplashTime);
        splash.ShowModal();
      },
      ShootModal<controls::CSplashDlg>(kShots, "splash", wxID_CANCEL));

  // The log pane torn off into a window of its own.
  wxAuiManager* aui = wxAuiManager::GetManager(frame);
  ASSERT_NE(aui, nullptr);
  // The floating position and size are set on the pane before docking is toggled, so the torn-off
  // window opens at 40,40 with a size of 700 by 260.
  wxAuiPaneInfo& log = aui->GetPane("log");
  log.FloatingPosition(40, 40).FloatingSize(700, 260);
  controls::CPaneCaption* caption = controls::CPaneCaption::Of(frame->Log());
  ASSERT_NE(caption, nullptr);
  caption->ToggleDocking();
  Pump(200);
  // log is a reference into the manager's pane, so after Pump it shows the floating frame the
  // toggle created.
  ASSERT_NE(log.frame, nullptr);
  EXPECT_TRUE(Shoot(log.frame, kShots, "log_floating"));
  EXPECT_TRUE(Shoot(frame, kShots, "main_window_log_floating"));
}

}  // namespace

namespace {

// The menu command ID of FRAME, as the menu sends it.
void Command(CMainFrame* frame, int id) {
  // The command ID is mapped through WxIdOf and sent to the frame as a menu event, just as
  // choosing the menu item would send it.
  wxCommandEvent e(wxEVT_MENU, controls::WxIdOf(id));
  frame->ProcessWindowEvent(e);
}

TEST_F(Screenshots, CriteriaAndSettingsDialogsAndAMaskedTree) {
  wxTEST_DIALOG(frame->SelectPhysicalDisk(), wxExpectDismissableModal<CSelectPhysicalDiskDlg>(wxID_OK),
                wxExpectDismissableModal<CChoiceOfTwoDlg>(wxID_OK), ExpectRow<CSelectLogicalDriveDlg>(0),
                wxExpectDismissableModal<wxDialog>(wxID_OK));
  Pump();
  ASSERT_TRUE(App().currentDrive);

  wxTEST_DIALOG(Command(frame, kCmdAddFileFilter),
                ShootModal<CFileFilterDlg>(kShots, "add_file_filter", wxID_CANCEL, [](CFileFilterDlg* d) {
                  auto* edit = wxDynamicCast(d->FindWindow(kIdFilterText), wxTextCtrl);
                  for (const char* p : {"*.txt", "report*.*"}) {
                    edit->SetValue(p);
                    wxCommandEvent add(wxEVT_BUTTON, kIdAddToList);
                    d->FindWindow(kIdAddToList)->HandleWindowEvent(add);
                  }
                  edit->SetValue("*.c");
                }));
  wxTEST_DIALOG(Command(frame, kCmdFind), ShootModal<CFindDlg>(kShots, "find", wxID_CANCEL, [](CFindDlg* d) {
                  wxDynamicCast(d->FindWindow(kIdFindText), wxTextCtrl)->SetValue("todo.txt");
                }));
  wxTEST_DIALOG(RunAdvanceSettingsDlg(frame, (kShots / "Velnora.cfg").string()),
                ShootModal<CAdvanceSettingsDlg>(kShots, "advance_settings", wxID_CANCEL));
  // The mask dialog with "Date" and the days period chosen, then applied.
  wxTEST_DIALOG(Command(frame, kCmdFileMask),
                ShootModal<CFileMaskDlg>(kShots, "file_mask", wxID_OK,
                                         [](CFileMaskDlg* d) {
                                           // SetValue on a wxCheckBox sends no event. The checkbox
                                           // event is therefore built by hand, with int 1, so the
                                           // dialog reacts as it would to a real click on Date.
                                           wxDynamicCast(d->FindWindow(kIdMaskText), wxTextCtrl)->SetValue("*.txt;*.c");
                                           auto* date = wxDynamicCast(d->FindWindow(kIdDateCheck), wxCheckBox);
                                           date->SetValue(true);
                                           wxCommandEvent click(wxEVT_CHECKBOX, kIdDateCheck);
                                           click.SetInt(1);
                                           date->HandleWindowEvent(click);
                                         }),
                wxExpectDismissableModal<controls::CWaitDlg>(wxID_CANCEL));
  Pump();
  ASSERT_TRUE(frame->LeftView()->HasUnmaskedList());
  auto* tree = FindChild<wxTreeCtrl>(frame);
  ASSERT_NE(tree, nullptr);
  tree->ExpandAll();
  // Takes the last folder named "src" at any depth. If there is none, the inode stays 0.
  std::uint32_t src = 0;
  for (const auto& e : frame->LeftView()->Entries()) {
    if (e.IsFolder() && e.name == "src") src = e.inode;
  }
  ASSERT_TRUE(frame->LeftView()->SelectEntry(src));
  Pump();
  EXPECT_TRUE(Shoot(frame, kShots, "main_window_masked"));
}

}  // namespace

namespace {

TEST_F(Screenshots, TheListInEachStyle) {
  wxTEST_DIALOG(frame->SelectPhysicalDisk(), wxExpectDismissableModal<CSelectPhysicalDiskDlg>(wxID_OK),
                wxExpectDismissableModal<CChoiceOfTwoDlg>(wxID_OK), ExpectRow<CSelectLogicalDriveDlg>(0),
                wxExpectDismissableModal<wxDialog>(wxID_OK));
  Pump();
  ASSERT_GT(frame->ListView()->List().GetItemCount(), 2);
  // The styles are switched in this order, and the last one returns the list to Details. Each
  // style is captured after Pump has redrawn the list.
  const std::pair<int, const char*> styles[] = {{kIdList, "list_style_list"},
                                                {kIdSmallIcons, "list_style_small_icons"},
                                                {kIdLargeIcons, "list_style_large_icons"},
                                                {kIdDetails, "list_style_details_again"}};
  // Each shot is named after its style, so a failing Shoot reports which style it was.
  for (const auto& [id, name] : styles) {
    Command(frame, id);
    Pump();
    EXPECT_TRUE(Shoot(frame, kShots, name)) << name;
  }
}

}  // namespace

namespace {

// The help window is captured through its top-level parent, so the shot shows the whole frame.
// CloseHelp then closes it before TearDown.
TEST_F(Screenshots, HelpTopics) {
  frame->HelpTopics();
  Pump(300);
  wxHtmlHelpWindow* help = ShownHelpWindow();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(Shoot(wxGetTopLevelParent(help), kShots, "help_topics"));
  CloseHelp();
}

}  // namespace
