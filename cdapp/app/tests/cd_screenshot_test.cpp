// Pictures of CD for review: the main window after a scan, the About box, the start-up picture and
// every dialog, written as PNGs into the build's screenshot folder.
#include <wx/aui/aui.h>
#include <wx/bmpcbox.h>
#include <wx/textctrl.h>

#include "cd_about_dlg.h"
#include "cd_dialogs.h"
#include "cd_gui_support.h"
#include "cd_images.h"
#include "controls/wx/notice_dialogs.h"
#include "help_shown.h"
#include "window_shot.h"

using namespace cd;
using namespace cd::core;
using namespace cd::views;
using namespace cd::app;
using namespace cd::testing;

namespace {

using namespace cdtest;
using guitest::ShootModal;

// Every PNG from this file goes into this folder; each test creates it first, and
// create_directories does nothing when it already exists.
const fs::path kShots = QV_SCREENSHOT_DIR;

using Screenshots = CdWindow;

TEST_F(Screenshots, MainWindowAndDialogs) {
  fs::create_directories(kShots);
  // Two disc images, joined by a colon, are given as the drives.
  SetDrives((kFixtures / "joliet.iso").string() + ":" + (kFixtures / "deep.iso").string());
  // The Select Drive dialog appears during this call; it is shot and answered with OK before the
  // call returns.
  wxTEST_DIALOG(frame->OnInitMenuPopup(nullptr), ShootModal<CSelectDriveDlg>(kShots, "cd_select_drive", wxID_OK));
  // Opening the drive first shows the Insert CDROM message; the scan runs only after it is
  // dismissed.
  wxTEST_DIALOG(frame->OpenDriveCmd(), ExpectMessage("Insert CDROM To Start Process"));
  Pump();
  // More than one node means the scan found entries below the root.
  ASSERT_GT(frame->LeftView().NodeCount(), 1u);
  // The "docs" folder open, a file marked, and its row found.
  for (const auto& n : frame->LeftView().Nodes()) {
    if (n.name == "docs") frame->Tree().Select(n.treeItem);
  }
  // Marking readme.txt gives the recovery below a file to copy, so the list and the log pane both
  // have rows for the picture.
  frame->ListView().SetItemCheckState(CdCheckRows::Named, marks::Mark::Marked, "readme.txt", 0);
  frame->Recover(1, work.string());
  Pump(200);
  EXPECT_GT(frame->List().GetItemCount(), 0);
  EXPECT_GT(frame->Log()->List()->GetItemCount(), 0);
  EXPECT_TRUE(guitest::Shoot(frame, kShots, "cd_main_window"));

  wxTEST_DIALOG(frame->About(), ShootModal<CAboutDlg>(kShots, "cd_about", wxID_OK));
  EXPECT_TRUE(CdSplashPicture().SaveFile(wxString((kShots / "cd_splash.png").string()), wxBITMAP_TYPE_PNG));
  wxTEST_DIALOG(frame->AddFileFilterCmd(), ShootModal<CFileFilterDlg>(kShots, "cd_add_file_filter", wxID_CANCEL));
  wxTEST_DIALOG(frame->FileMaskCmd(), ShootModal<CFileMaskDlg>(kShots, "cd_file_mask", wxID_CANCEL));
  wxTEST_DIALOG(frame->FindCmd(), ShootModal<CFindDlg>(kShots, "cd_find", wxID_CANCEL));
  wxTEST_DIALOG(frame->RunOverwriteDialog(), ShootModal<COverwriteDlg>(kShots, "cd_imp_note", wxID_CANCEL));
  frame->busy = 0;
}

}  // namespace

namespace {

TEST_F(Screenshots, HelpTopics) {
  fs::create_directories(kShots);
  // The help window takes time to appear, hence the longer pump before it is looked up.
  frame->HelpTopics();
  Pump(300);
  wxHtmlHelpWindow* help = guitest::ShownHelpWindow();
  ASSERT_NE(help, nullptr);
  // The shot is of the help window's top-level parent, so the whole help frame is in the picture.
  EXPECT_TRUE(guitest::Shoot(wxGetTopLevelParent(help), kShots, "cd_help_topics"));
  // Closing help keeps it from staying open after this test.
  guitest::CloseHelp();
}

}  // namespace

namespace {

TEST_F(Screenshots, TheListInEachStyle) {
  fs::create_directories(kShots);
  OpenDisc(kFixtures / "joliet.iso");
  for (const auto& n : frame->LeftView().Nodes()) {
    if (n.name == "docs") frame->Tree().Select(n.treeItem);
  }
  Pump();
  // Selecting docs must give the list more than one item, so each style's picture shows its
  // layout.
  ASSERT_GT(frame->List().GetItemCount(), 1);
  // Report comes last, so the window ends the test in the details style.
  const std::pair<controls::ListViewStyle, const char*> styles[] = {
      {controls::ListViewStyle::List, "cd_list_style_list"},
      {controls::ListViewStyle::SmallIcon, "cd_list_style_small_icons"},
      {controls::ListViewStyle::Icon, "cd_list_style_large_icons"},
      {controls::ListViewStyle::Report, "cd_list_style_details_again"}};
  for (const auto& [style, name] : styles) {
    frame->SetViewStyle(style);
    Pump();
    // The name in the message tells which style's shot failed.
    EXPECT_TRUE(guitest::Shoot(frame, kShots, name)) << name;
  }
}

}  // namespace
