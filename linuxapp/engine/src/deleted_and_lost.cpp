// The Search Deleted and Lost Files and Folders command without its window.
#include "ext2engine/deleted_and_lost.h"

#include <string>

#include "ext2engine/app_state.h"
#include "ext2engine/linux_drive.h"

namespace ext2 {

// Resets the drive's listing and the marks, then runs three phases in order: searching lost
// folders, adding them, and searching deleted files. Each later phase is skipped once the frame's
// abort flag is set.
void SearchDeletedAndLost(FrameServices& frame) {
  AppState& app = App();
  CLinuxDrive* drive = app.currentDrive.get();
  // The flag is set before any work, so while it stays set a second call returns at once, even
  // after an aborted search.
  if (drive == nullptr || app.deletedAndLostSearched) return;
  app.deletedAndLostSearched = 1;

  TreeViewPort* tree = frame.GetLeftPane();
  ListViewPort* list = frame.GetRightPane();
  if (tree != nullptr) tree->ClearTree();
  if (list != nullptr) list->ClearListView();
  drive->entries = 0;
  drive->folders = 0;
  drive->files = 0;
  drive->totalBytes = 0;
  drive->ClearDirectoryLists();  // the file filters go too

  frame.markedFolders = 0;
  frame.markedFiles = 0;
  frame.markedBytes = 0;
  // Cleared here so that an abort left over from an earlier process does not skip the phases
  // below.
  frame.abortFlag = 0;
  frame.busyFlag = 1;
  app.stopRequested = 0;
  app.logHasRows = 0;
  app.allMarked = 0;
  app.marked = 0;
  app.recoverSelected = 0;
  app.findMatchCase = 0;
  app.findDeleted = 1;
  app.findExisting = 1;
  app.scanned = 0;
  for (ToolbarCommand command : {kCmdGoUp, kCmdSelectPhysicalDisk, kCmdOpenDrive, kCmdFileMask, kCmdAddFileFilter,
                                 kCmdFind, kCmdRecoverAll, kCmdRecoverSelected, kCmdRecoverDeleted}) {
    frame.EnableToolbarButton(command, false);
  }
  frame.EnableToolbarButton(kCmdStop, true);
  frame.GetPrompts().ShowCaution(CautionKind::LongProcess);
  if (tree != nullptr) tree->FreeEntryLists();

  frame.AddLogEntry("Creating directory tree", "Process started", ("Started on " + CTimeNow()).c_str(), kIconStarted);
  drive->SearchLostFolders();
  // Checked after each phase, so a stop request ends the search between phases.
  if (!frame.abortFlag) {
    frame.EndProgress();
    app.logHasRows = 1;
    frame.AddLogEntry("Searching missing file(s) and folder(s)", "Process started",
                      ("Started on " + CTimeNow()).c_str(), kIconStarted);
    drive->AddLostFolders();
  }
  if (!frame.abortFlag) {
    frame.EndProgress();
    app.logHasRows = 1;
    frame.AddLogEntry("Creating directory tree", "Process completed", ("Completed on " + CTimeNow()).c_str(),
                      kIconCompleted);
    drive->SearchDeletedFiles();
  }

  // The panes and tree are finished whether or not the search was aborted.
  frame.UpdateMarkedPane(false, false, nullptr, false);
  frame.EndProgress();
  app.logHasRows = 1;
  if (tree != nullptr) {
    tree->CollapseChildren();
    tree->ExpandAndSelect(true);
  }
  // A search that listed nothing leaves the drive not marked as scanned.
  if (drive->entries > 0) app.scanned = 1;
}

}  // namespace ext2
