// Keys and closings in the real window, typed with the real keyboard.
#include <gtest/gtest.h>
#include <wx/listctrl.h>

#include "ext2engine/linux_drive.h"
#include "linux_gui_support.h"
#include "real_input.h"

using namespace ext2;
using namespace ext2::core;
using namespace ext2::views;
using namespace ext2::app;

namespace {

using namespace guitest;
using namespace ext2::testing;

class Keys : public WorkbenchTest {};

// Closing the window with an unsaved scan: Esc or the close box of the question keeps the window
// and the scan; only No lets them go.
TEST_F(Keys, OnlyNoToSaveScanInformationLetsTheWindowClose) {
  OpenDrive(0);
  ASSERT_EQ(App().scanSaved, 0);
  const std::pair<const char*, std::function<void(wxDialog*)>> closings[] = {
      {"Esc", [](wxDialog* dlg) { PressKey(dlg, WXK_ESCAPE); }},
      {"close box", [](wxDialog* dlg) { dlg->Close(); }},
  };
  for (const auto& [how, close] : closings) {
    SCOPED_TRACE(how);
    ModalAnswers answers({close});
    frame->Close(false);
    Pump();
    EXPECT_EQ(answers.Done(), 1u);
    if (wxTheApp->IsScheduledForDestruction(frame)) {
      frame = nullptr;
      Pump();
      FAIL() << "the window closed";
    }
    EXPECT_TRUE(frame->IsShown());
    EXPECT_TRUE(App().currentDrive);
  }
  ModalAnswers no({[](wxDialog* dlg) { PressButton(dlg, wxID_NO); }});
  frame->Close(false);
  EXPECT_EQ(no.Done(), 1u);
  EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(frame));
  EXPECT_FALSE(App().currentDrive);
  EXPECT_EQ(App().scanSaved, 0);
  frame = nullptr;
  Pump();
}

}  // namespace

namespace {

using namespace guitest;
using namespace ext2::testing;

// Enter on a folder row of the list, typed with the real keyboard, opens that folder; on a file
// row it does nothing.
TEST_F(Keys, EnterOnAFolderRowOfTheListOpensIt) {
  OpenDrive(0);
  CLeftView& tree = *frame->LeftView();
  ASSERT_TRUE(tree.SelectEntry(kRootInode));
  Pump();
  auto& list = dynamic_cast<controls::WxListControl&>(frame->ListView()->List());
  auto rowOf = [&](const std::string& kind) {
    for (int r = 0; r < list.GetItemCount(); ++r) {
      if (list.GetItemText(r, 1) == kind) return r;
    }
    return -1;
  };
  auto selectedName = [&] { return tree.Tree().GetItemText(tree.Tree().GetSelection()); };
  auto* window = static_cast<wxListCtrl*>(list.Window());
  auto enterOn = [&](int row) {
    window->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    PressKey(list.ItemWindow(), WXK_RETURN);
    Pump();
  };
  const int file = rowOf("File");
  if (file >= 0) {
    enterOn(file);
    EXPECT_EQ(selectedName(), "Root");
  }
  const int folder = rowOf("Folder");
  ASSERT_GE(folder, 0);
  const std::string name = list.GetItemText(folder, 0);
  enterOn(folder);
  EXPECT_EQ(selectedName(), name);
}

}  // namespace

namespace {

using namespace guitest;
using namespace ext2::testing;

// Select Logical Drive opens with no row chosen: the real Enter key and a real click on OK leave it
// open and open nothing; a real click on the second row, then on OK, opens that drive.
TEST_F(Keys, SelectLogicalDriveOpensWithNoRowChosenAndOpensTheRowClicked) {
  OpenDrive(0);
  App().scanSaved = 1;
  int rowsSelected = -1;
  bool openAfterEnter = false, openAfterOk = false;
  // The rows that say which logical drive was opened.
  auto chosen = [&] {
    std::vector<std::string> rows;
    for (const auto& r : frame->Log()->Rows()) {
      if (r.activity.rfind("Logical drive #", 0) == 0) rows.push_back(r.activity);
    }
    return rows;
  };
  const std::size_t chosenBefore = chosen().size();
  ModalAnswers answers({[&](wxDialog* dlg) {
                          auto* drives = dynamic_cast<CSelectLogicalDriveDlg*>(dlg);
                          ASSERT_NE(drives, nullptr);
                          wxListCtrl* list = drives->List();
                          rowsSelected = list->GetSelectedItemCount();
                          PressKey(list, WXK_RETURN);
                          openAfterEnter = dlg->IsModal();
                          if (!openAfterEnter) return;
                          ClickAt(dlg->FindWindow(wxID_OK));
                          openAfterOk = dlg->IsModal();
                          if (!openAfterOk) return;
                          wxRect second;
                          ASSERT_TRUE(list->GetItemRect(1, second));
                          ClickAt(list, false, wxPoint(second.x + 40, second.y + second.height / 2));
                          ClickAt(dlg->FindWindow(wxID_OK));
                          if (dlg->IsModal()) PressButton(dlg, wxID_CANCEL);
                        },
                        [](wxDialog* dlg) {
                          // The caution after the tree; or, when the dialog came back, Cancel.
                          PressButton(dlg, dynamic_cast<CSelectLogicalDriveDlg*>(dlg) ? wxID_CANCEL : wxID_OK);
                        }});
  frame->OpenDrive();
  Pump();
  EXPECT_EQ(rowsSelected, 0);
  EXPECT_TRUE(openAfterEnter) << "Enter opened a drive that was not chosen";
  EXPECT_TRUE(openAfterOk) << "OK opened a drive that was not chosen";
  EXPECT_EQ(answers.Done(), 2u);
  const std::vector<std::string> after = chosen();
  ASSERT_EQ(after.size(), chosenBefore + 1);
  EXPECT_EQ(after.back(), "Logical drive #2 selected");
  ASSERT_TRUE(App().currentDrive);
  EXPECT_EQ(App().currentDrive->driveIndex, 1u);
}

}  // namespace
