// Times the list of the CD main window on a big folder, from each command to the list's answering
// paint. Run it under Xvfb; the disc IMAGE is opened first (Open Drive, the prompt answered OK).
//   cd-list-bench IMAGE DEST FOLDER actions
//       shows FOLDER (the first folder of that name) by selecting it in the tree, clicks each
//       column's heading, chooses Select All and then Recover Selected into DEST; prints one line
//       "action NAME seconds S" each, then the rows shown and the peak memory in KiB
//   cd-list-bench IMAGE DEST FOLDER recover-all [select-all]
//       shows FOLDER, chooses Select All when asked, then times Recover All into DEST
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/testing.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cd_main_frame.h"
#include "cdengine/recovery.h"
#include "controls/wx/message_box.h"
#include "list_bench_clock.h"

using namespace cd;
using namespace cd::app;

namespace {

class BenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

void Fail(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
  std::fprintf(stderr, "cd-list-bench: %s:%d %s: %s %s\n", file.utf8_str().data(), line, func.utf8_str().data(),
               cond.utf8_str().data(), msg.utf8_str().data());
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc >= 5 ? argv[4] : "";
  if (!(argc == 5 && mode == "actions") && !((argc == 5 || argc == 6) && mode == "recover-all")) {
    std::fprintf(stderr, "usage: cd-list-bench IMAGE DEST FOLDER actions | recover-all [select-all]\n");
    return 2;
  }
  const std::string image = argv[1], dest = argv[2], folder = argv[3];
  const bool selectAll = argc == 6 && std::string(argv[5]) == "select-all";
  ::setenv("QUARVEL_CDROMS", image.c_str(), 1);
  wxApp::SetInstance(new BenchApp);
  int wxArgc = 1;
  if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) return 2;
  wxSetAssertHandler(Fail);

  auto* frame = new CMainFrame();
  frame->SetSize(1024, 768);
  frame->Show();
  wxTheApp->SetTopWindow(frame);
  for (int i = 0; i < 20; ++i) wxTheApp->Yield(true);
  controls::WxListControl& list = frame->List();
  guitest::PaintCount paints(list.ItemWindow());

  wxGUIEventLoop loop;
  frame->CallAfter([&] {
    wxTEST_DIALOG(frame->OpenDriveCmd(),
                  wxExpectDismissableModal<controls::CMessageBoxDlg>(wxID_OK).Describe("Insert CDROM"));
    guitest::SecondsToAnswer(paints, [] {});
    std::uint32_t key = 0;
    bool found = false;
    for (const auto& node : frame->LeftView().Nodes()) {
      if (node.type == 2 && node.name == folder && !found) {
        key = node.key;
        found = true;
      }
    }
    if (!found) Fail(__FILE__, __LINE__, "main", folder, "not found");
    auto report = [](const char* action, double seconds) {
      std::printf("action %s seconds %.3f\n", action, seconds);
      std::fflush(stdout);
    };
    report("open", guitest::SecondsToAnswer(paints, [&] {
             frame->LeftView().SelectChildByData(key);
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
      report("select-all", guitest::SecondsToAnswer(paints, [&] { frame->SelectAllCmd(); }));
      report("recover-selected", guitest::SecondsToAnswer(paints, [&] { frame->Recover(kRecoverMarked, dest); }));
    } else {
      if (selectAll) report("select-all", guitest::SecondsToAnswer(paints, [&] { frame->SelectAllCmd(); }));
      report("recover-all", guitest::SecondsToAnswer(paints, [&] { frame->Recover(kRecoverAll, dest); }));
    }
    std::printf("rows %d peak_kib %ld\n", list.GetItemCount(), guitest::PeakKiB());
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
