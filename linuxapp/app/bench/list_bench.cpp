// Times the list of the main window on a big folder, from each command to the list's answering
// paint. Run it under Xvfb; the first logical drive of IMAGE is opened first (dialogs answered by
// the test hook).
//   qv-list-bench IMAGE DEST FOLDER actions
//       shows FOLDER (a folder under Root) by selecting it in the tree, clicks each column's
//       heading, chooses Select All and then Recover Selected into DEST; prints one line
//       "action NAME seconds S" each, then the rows shown and the peak memory in KiB
//   qv-list-bench IMAGE DEST FOLDER recover-all [select-all]
//       shows FOLDER, chooses Select All when asked, then times Recover All into DEST
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/testing.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dialogs.h"
#include "ext2engine/app_state.h"
#include "ext2engine/disk_access.h"
#include "ext2engine/recovery.h"
#include "list_bench_clock.h"
#include "main_frame.h"

using namespace ext2;
using namespace ext2::app;

namespace {

class FirstRow : public wxExpectModalBase<CSelectLogicalDriveDlg, FirstRow> {
 protected:
  int OnInvoked(CSelectLogicalDriveDlg* dlg) const override {
    dlg->SelectRow(0);
    return wxID_OK;
  }
};

class BenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

void Fail(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
  std::fprintf(stderr, "qv-list-bench: %s:%d %s: %s %s\n", file.utf8_str().data(), line, func.utf8_str().data(),
               cond.utf8_str().data(), msg.utf8_str().data());
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc >= 5 ? argv[4] : "";
  if (!(argc == 5 && mode == "actions") && !((argc == 5 || argc == 6) && mode == "recover-all")) {
    std::fprintf(stderr, "usage: qv-list-bench IMAGE DEST FOLDER actions | recover-all [select-all]\n");
    return 2;
  }
  const std::string image = argv[1], dest = argv[2], folder = argv[3];
  const bool selectAll = argc == 6 && std::string(argv[5]) == "select-all";
  wxApp::SetInstance(new BenchApp);
  int wxArgc = 1;
  if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) return 2;
  wxSetAssertHandler(Fail);

  SetDiskSource(PathListDiskSource({image}));
  auto* frame = new CMainFrame();
  frame->SetSize(1024, 768);
  frame->Show();
  wxTheApp->SetTopWindow(frame);
  for (int i = 0; i < 20; ++i) wxTheApp->Yield(true);
  auto& list = dynamic_cast<controls::WxListControl&>(frame->ListView()->List());
  guitest::PaintCount paints(list.ItemWindow());

  wxGUIEventLoop loop;
  frame->CallAfter([&] {
    wxTEST_DIALOG(frame->SelectPhysicalDisk(), wxExpectDismissableModal<CSelectPhysicalDiskDlg>(wxID_OK),
                  wxExpectDismissableModal<CChoiceOfTwoDlg>(wxID_OK), FirstRow(),
                  wxExpectDismissableModal<wxDialog>(wxID_OK).Describe("the caution after the tree"));
    guitest::SecondsToAnswer(paints, [] {});
    std::uint32_t inode = 0;
    for (const auto& e : frame->LeftView()->Entries()) {
      if (e.IsFolder() && e.parentInode == kRootInode && e.name == folder) inode = e.inode;
    }
    if (inode == 0) Fail(__FILE__, __LINE__, "main", folder, "not found under Root");
    auto report = [](const char* action, double seconds) {
      std::printf("action %s seconds %.3f\n", action, seconds);
      std::fflush(stdout);
    };
    report("open", guitest::SecondsToAnswer(paints, [&] {
             frame->LeftView()->SelectEntry(inode);
             // The tree tells the list at its next idle time.
             while (list.GetItemCount() == 0) wxTheApp->ProcessIdle();
           }));
    if (mode == "actions") {
      for (int column = 0; column < list.GetColumnCount(); ++column) {
        const std::string name = "sort-" + std::to_string(column);
        report(name.c_str(), guitest::SecondsToAnswer(paints, [&] {
                 wxListEvent click(wxEVT_LIST_COL_CLICK, list.Window()->GetId());
                 click.m_col = column;
                 click.SetEventObject(list.Window());
                 list.Window()->ProcessWindowEvent(click);
               }));
      }
      report("select-all", guitest::SecondsToAnswer(paints, [&] { frame->SelectAll(); }));
      report("recover-selected", guitest::SecondsToAnswer(paints, [&] {
               wxTEST_DIALOG(frame->Recover(kRecoverMarked, dest),
                             wxExpectDismissableModal<wxDialog>(wxID_OK).Describe("Caution"));
             }));
    } else {
      if (selectAll) report("select-all", guitest::SecondsToAnswer(paints, [&] { frame->SelectAll(); }));
      report("recover-all", guitest::SecondsToAnswer(paints, [&] {
               wxTEST_DIALOG(frame->Recover(kRecoverAll, dest),
                             wxExpectDismissableModal<wxDialog>(wxID_OK).Describe("Caution"));
             }));
    }
    std::printf("rows %d peak_kib %ld\n", list.GetItemCount(), guitest::PeakKiB());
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
