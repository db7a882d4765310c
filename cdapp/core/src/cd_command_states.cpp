// The enable rules of CD's main frame.
#include "cdcore/cd_command_states.h"

#include <initializer_list>

namespace cd::core {

namespace {
// Writes the value for every id, adding ids not yet in the map and overwriting those already
// there, so a later Set wins over an earlier one.
void Set(CdCommandStates& s, std::initializer_list<int> ids, bool on) {
  for (int id : ids) s[id] = on;
}

// The four Arrange By commands, which both rules always switch together.
constexpr std::initializer_list<int> kArrange = {kCdIdArrangeByName, kCdIdArrangeByType, kCdIdArrangeBySize,
                                                 kCdIdArrangeByDate};
}  // namespace

// Reads only the inputs. "shown" counts an applied mask like shown contents, so with maskApplied
// alone the Recover buttons and Find are on but File Mask is off, because File Mask needs
// contentsShown itself.
CdCommandStates CdUpdateStates(const CdCommandInputs& in) {
  const bool shown = in.contentsShown || in.maskApplied;
  CdCommandStates s = {
      {kCdCmdOpenDrive, !in.busy},
      {kCdCmdRecoverSelected, in.somethingMarked},
      {kCdCmdRecoverAll, shown},
      {kCdCmdRecoverDeleted, shown},
      {kCdCmdAddFileFilter, shown},
      {kCdCmdFind, shown},
      {kCdIdFindNext, in.findNext},
      // A recovery runs without the process-running flag; it can be stopped all the same.
      {kCdCmdStop, in.processRunning || in.recovering},
      {kCdCmdGoUp, shown && !in.caretIsRoot},
      {kCdCmdFileMask, in.contentsShown},
      {kCdCmdHelpTopics, true},
  };
  // Commands with a handler and no rule of their own.
  Set(s,
      {kCdIdCreateImage, kCdIdOpenImage, kCdIdExit, kCdIdRemoveFileFilter, kCdIdSelectAll, kCdIdUnselectAll,
       kCdIdClearLog, kCdIdSaveLog, kCdIdViewToolBar, kCdIdViewStatusBar, kCdIdViewProcessLog, kCdIdAbout},
      true);
  Set(s, kArrange, true);
  // The view-mode commands follow only whether the list view exists.
  Set(s, {kCdIdLargeIcons, kCdIdSmallIcons, kCdIdList, kCdIdDetails}, in.listView);
  return s;
}

CdCommandStates CdMenuStates(const CdCommandInputs& in) {
  // Starts from the update states, so ids not touched below (Exit, About, Find Next, Stop, the
  // views) keep the update rule's value. It then switches the contents-dependent items off and
  // turns back on only what the inputs allow.
  CdCommandStates s = CdUpdateStates(in);
  Set(s,
      {kCdIdSelectAll, kCdIdUnselectAll, kCdCmdRecoverSelected, kCdCmdAddFileFilter, kCdIdRemoveFileFilter, kCdCmdGoUp,
       kCdIdClearLog, kCdIdSaveLog, kCdCmdFileMask},
      false);
  Set(s, kArrange, false);
  // Open Drive also goes off while a stopped command has not yet returned, which the update rule
  // does not look at.
  if (in.busy || in.commandRunning) s[kCdCmdOpenDrive] = false;
  if (in.contentsShown || in.maskApplied) {
    Set(s,
        {kCdCmdRecoverAll, kCdCmdAddFileFilter, kCdCmdFind, kCdIdSelectAll, kCdCmdRecoverDeleted, kCdCmdGoUp,
         kCdCmdFileMask},
        true);
    Set(s, kArrange, true);
    // With everything marked only Unselect All applies; otherwise Select All is on and Unselect
    // All follows markedBytes rather than somethingMarked.
    if (in.allMarked) {
      s[kCdIdSelectAll] = false;
      s[kCdIdUnselectAll] = true;
    } else {
      s[kCdIdSelectAll] = true;
      s[kCdIdUnselectAll] = in.markedBytes;
    }
    s[kCdIdFindNext] = in.findNext;
    s[kCdCmdRecoverSelected] = in.somethingMarked;
    s[kCdIdRemoveFileFilter] = in.filterPresent;
  }
  // Find needs real contents: a mask alone leaves it off, even though the block above turned it
  // on.
  if (!in.contentsShown) s[kCdCmdFind] = false;
  if (in.processRunning) s[kCdCmdStop] = true;
  if (in.imaging && !in.stopFlag) s[kCdIdCreateImage] = s[kCdIdOpenImage] = false;
  if (!in.imaging && in.stopFlag) s[kCdIdOpenImage] = true;
  if (in.logHasRows) s[kCdIdClearLog] = s[kCdIdSaveLog] = true;
  if (in.scanUnderWay) s[kCdIdCreateImage] = s[kCdIdOpenImage] = false;
  if (in.recovering || in.imaging || in.commandRunning) {
    Set(s,
        {kCdIdCreateImage, kCdIdOpenImage, kCdCmdRecoverSelected, kCdCmdRecoverAll, kCdCmdRecoverDeleted,
         kCdCmdFileMask, kCdCmdAddFileFilter, kCdCmdFind},
        false);
  }
  return s;
}

}  // namespace cd::core
