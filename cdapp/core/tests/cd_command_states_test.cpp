// The enable rules of CD's menus and toolbar in the states that matter.
#include "cdcore/cd_command_states.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace cd;
using namespace cd::core;

namespace {

// One scenario. It lists ids the menu rule must turn on or off and ids the toolbar rule must turn
// on or off; ids not listed are not checked.
struct Case {
  const char* name;
  CdCommandInputs in;
  std::vector<int> menuOn, menuOff, toolbarOn, toolbarOff;
};

// The state after a scan: contents shown, and every other input at its default, including
// caretIsRoot and listView true.
CdCommandInputs Shown() {
  CdCommandInputs in;
  in.contentsShown = true;
  return in;
}

// Each block builds its inputs from the defaults or from Shown() and pushes one or more cases.
// Every case is checked on its own, so their order does not matter.
std::vector<Case> Cases() {
  std::vector<Case> cases;
  {
    CdCommandInputs in;  // just started
    cases.push_back({"start",
                     in,
                     {kCdCmdOpenDrive, kCdIdCreateImage, kCdIdOpenImage, kCdIdExit, kCdIdAbout},
                     {kCdIdSelectAll, kCdIdUnselectAll, kCdCmdRecoverSelected, kCdCmdRecoverAll, kCdCmdFind,
                      kCdIdFindNext, kCdCmdFileMask, kCdCmdGoUp, kCdIdRemoveFileFilter, kCdIdClearLog, kCdIdSaveLog,
                      kCdCmdStop, kCdIdArrangeByName},
                     {kCdCmdOpenDrive, kCdCmdHelpTopics},
                     {kCdCmdRecoverAll, kCdCmdFind, kCdCmdFileMask, kCdCmdGoUp, kCdCmdStop, kCdCmdRecoverSelected}});
  }
  {
    CdCommandInputs in;  // a scan under way
    // Open Drive goes off through busy, and both image commands through scanUnderWay. Stop is on
    // in both rules because processRunning is set.
    in.busy = in.processRunning = in.scanUnderWay = true;
    cases.push_back({"scanning",
                     in,
                     {kCdCmdStop},
                     {kCdCmdOpenDrive, kCdIdCreateImage, kCdIdOpenImage, kCdCmdFind},
                     {kCdCmdStop},
                     {kCdCmdOpenDrive}});
  }
  {
    CdCommandInputs in = Shown();  // a scan has ended
    // caretIsRoot is still true, so the toolbar's Go Up (which needs a non-root caret) stays off,
    // while the menu rule turns Go Up on whenever contents are shown.
    cases.push_back({"shown",
                     in,
                     {kCdCmdRecoverAll, kCdCmdRecoverDeleted, kCdCmdAddFileFilter, kCdCmdFind, kCdIdSelectAll,
                      kCdCmdGoUp, kCdCmdFileMask, kCdIdArrangeByDate, kCdIdCreateImage, kCdIdOpenImage},
                     {kCdIdUnselectAll, kCdCmdRecoverSelected, kCdIdFindNext, kCdIdRemoveFileFilter, kCdCmdStop},
                     {kCdCmdRecoverAll, kCdCmdFind, kCdCmdFileMask},
                     // Go Up's button is grey on Root while its menu item is enabled.
                     {kCdCmdGoUp, kCdCmdRecoverSelected}});
  }
  {
    CdCommandInputs in = Shown();
    in.caretIsRoot = false;
    // Unselect All is on here through markedBytes, not somethingMarked; without markedBytes it
    // would be off, because allMarked is false.
    in.somethingMarked = in.markedBytes = in.findNext = in.filterPresent = in.logHasRows = true;
    cases.push_back({"marked",
                     in,
                     {kCdCmdRecoverSelected, kCdIdSelectAll, kCdIdUnselectAll, kCdIdFindNext, kCdIdRemoveFileFilter,
                      kCdIdClearLog, kCdIdSaveLog},
                     {},
                     {kCdCmdGoUp, kCdCmdRecoverSelected, kCdIdFindNext},
                     {}});
  }
  {
    CdCommandInputs in = Shown();
    // allMarked turns Select All off and Unselect All on whatever markedBytes holds.
    in.allMarked = in.somethingMarked = true;
    cases.push_back({"all marked", in, {kCdIdUnselectAll}, {kCdIdSelectAll}, {}, {}});
  }
  {
    CdCommandInputs in;  // a file mask applied: contents count as shown, except for Find and File Mask
    // In the menu, Find goes off through the !contentsShown line and File Mask comes on through
    // the shown block. On the toolbar, Find is on because "shown" includes the mask, and File Mask
    // is off because it needs contentsShown.
    in.maskApplied = true;
    cases.push_back({"masked",
                     in,
                     {kCdCmdRecoverAll, kCdIdSelectAll, kCdCmdFileMask, kCdCmdAddFileFilter},
                     {kCdCmdFind},
                     {kCdCmdRecoverAll, kCdCmdFind},
                     {kCdCmdFileMask}});
  }
  {
    CdCommandInputs in = Shown();  // recovering
    // Stop is on although processRunning is false, because both rules honour recovering. The
    // menu's last block turns off the recovery, filter, find and image commands, and busy turns
    // off Open Drive.
    in.recovering = in.busy = in.somethingMarked = true;
    cases.push_back({"recovering",
                     in,
                     {kCdIdSelectAll, kCdCmdStop},
                     {kCdIdCreateImage, kCdIdOpenImage, kCdCmdRecoverSelected, kCdCmdRecoverAll, kCdCmdRecoverDeleted,
                      kCdCmdFileMask, kCdCmdAddFileFilter, kCdCmdFind, kCdCmdOpenDrive},
                     {kCdCmdStop},
                     {}});
  }
  {
    CdCommandInputs in = Shown();  // copying the disc into an image
    in.imaging = in.processRunning = in.busy = true;
    cases.push_back({"imaging",
                     in,
                     {kCdCmdStop},
                     {kCdIdCreateImage, kCdIdOpenImage, kCdCmdRecoverAll, kCdCmdFind, kCdCmdFileMask},
                     {kCdCmdStop},
                     {}});
  }
  {
    CdCommandInputs in = Shown();  // stopped while imaging: Open Image comes back at once
    in.imaging = in.stopFlag = true;
    cases.push_back({"imaging stopped", in, {}, {kCdIdOpenImage, kCdIdCreateImage}, {}, {}});
    // Only imaging is cleared; stopFlag and contentsShown carry over. Open Image is then turned on
    // explicitly, and Create Image keeps the update rule's value of on.
    in.imaging = false;
    cases.push_back({"stopped", in, {kCdIdOpenImage, kCdIdCreateImage}, {}, {}, {}});
  }
  {
    CdCommandInputs in = Shown();  // Stop has cleared the flags; the stopped process has not returned yet
    // commandRunning alone, with busy false, turns Open Drive off in the menu. Go Up stays on in
    // the menu because contents are shown, even with the caret on the root.
    in.commandRunning = in.somethingMarked = true;
    cases.push_back({"stopped, not yet returned",
                     in,
                     {kCdIdSelectAll, kCdCmdGoUp},
                     {kCdCmdOpenDrive, kCdIdCreateImage, kCdIdOpenImage, kCdCmdRecoverSelected, kCdCmdRecoverAll,
                      kCdCmdRecoverDeleted, kCdCmdFileMask, kCdCmdAddFileFilter, kCdCmdFind},
                     {},
                     {}});
  }
  return cases;
}

TEST(CdCommandStates, MenuAndToolbarRules) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const CdCommandStates menu = CdMenuStates(c.in);
    const CdCommandStates bar = CdUpdateStates(c.in);
    // at() throws for an id absent from a map, and gtest reports that as a failure instead of
    // reading the id as off.
    for (int id : c.menuOn) EXPECT_TRUE(menu.at(id)) << "menu " << id;
    for (int id : c.menuOff) EXPECT_FALSE(menu.at(id)) << "menu " << id;
    for (int id : c.toolbarOn) EXPECT_TRUE(bar.at(id)) << "toolbar " << id;
    for (int id : c.toolbarOff) EXPECT_FALSE(bar.at(id)) << "toolbar " << id;
  }
}

}  // namespace
