// The enable rules of the main frame's commands.
#include "linuxcore/command_states.h"

#include <initializer_list>

namespace ext2::core {

namespace {
// Writes ON for every id in IDS, adding ids the map lacks; a later call on the same id overwrites
// an earlier one, and MenuStates depends on that to let its later rules win.
void Set(CommandStates& s, std::initializer_list<int> ids, bool on) {
  for (int id : ids) s[id] = on;
}
}  // namespace

// Each of the twelve buttons depends only on the inputs named here; busy, abort and recovering are
// not read, so a busy open leaves Open Drive enabled on the toolbar while the menu disables it.
CommandStates ToolbarStates(const CommandInputs& in) {
  // A finished scan or an applied mask is enough. For example, scanned false with maskApplied true
  // still enables Find, Recover All and Add File Filter on the toolbar.
  const bool sm = in.scanned || in.maskApplied;
  return {
      {kCmdSelectPhysicalDisk, !in.processRunning},
      {kCmdOpenDrive, in.driveListNotEmpty},
      {kCmdAddFileFilter, sm},
      {kCmdFind, sm},
      {kIdFindNext, in.findNext},
      {kCmdRecoverAll, sm},
      {kCmdRecoverSelected, in.recoverSelected},
      {kCmdRecoverDeleted, sm},
      {kCmdFileMask, in.scanned},
      {kCmdGoUp, in.scanned && !in.selectedIsRoot},
      {kCmdStop, in.processRunning},
      {kIdHelpTopics, true},
  };
}

// The steps run in order and later ones overwrite earlier ones. With recovering set, the last
// block disables commands that earlier steps enabled.
CommandStates MenuStates(const CommandInputs& in) {
  // The toolbar rule first; commands without a button start enabled.
  CommandStates s = ToolbarStates(in);
  Set(s,
      {kCmdOpenScanInfo, kIdExit, kIdRemoveFileFilter, kIdSearchDeletedAndLost, kIdSelectAll, kIdUnselectAll,
       kIdSaveScanInfo, kIdClearLog, kIdSaveLog, kIdAdvanceSettings, kIdViewToolBar, kIdViewStatusBar,
       kIdViewMessageLog, kIdArrangeByName, kIdArrangeByType, kIdArrangeBySize, kIdArrangeByDate, kIdAbout},
      true);
  s[kIdUnMask] = in.unmaskedListSaved;
  Set(s, {kIdLargeIcons, kIdSmallIcons, kIdList, kIdDetails}, in.rightPane);

  const std::initializer_list<int> arrange = {kIdArrangeByName, kIdArrangeByType, kIdArrangeBySize, kIdArrangeByDate};
  // These start disabled and are re-enabled only by the scanned-or-mask block below.
  Set(s,
      {kIdSelectAll, kIdUnselectAll, kCmdRecoverSelected, kCmdAddFileFilter, kIdRemoveFileFilter, kCmdGoUp, kIdClearLog,
       kIdSaveLog, kCmdFileMask, kIdSaveScanInfo, kIdSearchDeletedAndLost},
      false);
  Set(s, arrange, false);
  s[kCmdOpenScanInfo] = true;
  s[kIdAdvanceSettings] = true;
  if (in.busy) s[kCmdOpenDrive] = false;
  if (in.scanned || in.maskApplied) {
    Set(s,
        {kCmdRecoverAll, kCmdAddFileFilter, kCmdFind, kIdSelectAll, kCmdRecoverDeleted, kCmdFileMask, kIdSaveScanInfo},
        true);
    Set(s, arrange, true);
    if (in.goUp) s[kCmdGoUp] = true;
    s[kIdSelectAll] = !in.allMarked;
    s[kIdUnselectAll] = in.allMarked || in.marked;
    s[kIdFindNext] = in.findNext;
    s[kCmdRecoverSelected] = in.recoverSelected;
    s[kIdRemoveFileFilter] = in.filterPresent;
    s[kIdSearchDeletedAndLost] = !in.deletedAndLostSearched;
  }
  // In the menu, Find needs a real scan: maskApplied alone enables it in the block above, and this
  // line then disables it again.
  if (!in.scanned) s[kCmdFind] = false;
  if (in.processRunning) s[kCmdStop] = true;
  if (in.logHasRows) s[kIdClearLog] = s[kIdSaveLog] = true;
  // The next line overrides this one. With scanned and driveOpen set and abort clear, both
  // commands are first disabled and then enabled again.
  if (!in.abort && in.driveOpen) s[kCmdOpenScanInfo] = s[kCmdSelectPhysicalDisk] = false;
  if (in.scanned || in.abort) s[kCmdOpenScanInfo] = s[kCmdSelectPhysicalDisk] = true;
  // This block comes last so that it wins. Stop, Find Next, settings, the views, the list styles,
  // Help, About and Exit are left as earlier steps set them.
  if (in.recovering) {
    Set(s,
        {kIdSelectAll, kIdUnselectAll, kCmdRecoverSelected, kCmdRecoverAll, kCmdRecoverDeleted, kCmdAddFileFilter,
         kIdRemoveFileFilter, kCmdGoUp, kIdClearLog, kIdSaveLog, kCmdFileMask, kCmdFind, kCmdOpenScanInfo,
         kIdSaveScanInfo, kIdSearchDeletedAndLost, kCmdSelectPhysicalDisk},
        false);
    Set(s, arrange, false);
  }
  return s;
}

}  // namespace ext2::core
