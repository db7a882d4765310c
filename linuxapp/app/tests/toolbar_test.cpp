// The toolbar and the log show the icon theme's pictures of their kinds, and a button's prompt
// shows in pane 0 while the real pointer is over it.
#include <gtest/gtest.h>
#include <wx/imaglist.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include "controls/wx/command_ids.h"
#include "linux_gui_support.h"
#include "linuxcore/command_states.h"
#include "real_input.h"
#include "same_pixels.h"
#include "theme_icons.h"
#include "toolbar_pointing.h"

using namespace ext2;
using namespace ext2::core;
using namespace ext2::views;
using namespace ext2::app;

namespace {

using namespace guitest;
using namespace ext2::testing;

class Toolbar : public WorkbenchTest {};

// Adds nothing to WorkbenchTest; both tests drive the `frame` it provides.
TEST_F(Toolbar, ButtonsAndLogIconsAreTheThemesPicturesOfTheirKinds) {
  wxToolBar* bar = frame->GetToolBar();
  ThemeIcons theme;
  const std::pair<int, wxArtID> buttons[] = {{kCmdSelectPhysicalDisk, wxART_HARDDISK},
                                             {kCmdFind, wxART_FIND},
                                             {kCmdGoUp, wxART_GO_DIR_UP},
                                             {kIdHelpTopics, wxART_HELP}};
  // Buttons are compared with the theme's 32-pixel pictures and log icons with its 16-pixel ones,
  // so a button and a log icon of one kind are checked at their own sizes.
  for (const auto& [id, art] : buttons) {
    SCOPED_TRACE(art);
    const wxBitmap picture = theme.Get(art, 32);
    // With no picture of this kind there is nothing to compare, so the button goes unchecked; any
    // kinds the theme lacks are reported by the skip at the end.
    if (!picture.IsOk()) continue;
    ASSERT_NE(bar->FindById(controls::WxIdOf(id)), nullptr);
    EXPECT_TRUE(SamePixels(bar->FindById(controls::WxIdOf(id))->GetNormalBitmap(), picture));
  }
  // Each pair is an index into the log's small image list and the kind expected there; only
  // indexes 0, 4 and 6 are checked.
  const std::pair<int, wxArtID> icons[] = {{0, wxART_TICK_MARK}, {4, wxART_INFORMATION}, {6, wxART_QUESTION}};
  const wxImageList* log = frame->Log()->List()->GetImageList(wxIMAGE_LIST_SMALL);
  ASSERT_NE(log, nullptr);
  for (const auto& [index, art] : icons) {
    const wxBitmap picture = theme.Get(art, 16);
    if (picture.IsOk()) {
      EXPECT_TRUE(SamePixels(log->GetBitmap(index), picture)) << index;
    }
  }
  // The skip comes after every comparison, so the pictures the theme does have are all checked
  // before the test is marked skipped.
  if (!theme.Missing().empty()) GTEST_SKIP() << "the icon theme has no picture of " << theme.Missing();
}

TEST_F(Toolbar, AButtonsPromptShowsInPaneZeroWhileThePointerIsOverIt) {
  OpenDrive(0);
  wxToolBar* bar = frame->GetToolBar();
  for (const auto& [id, prompt] : {std::pair<int, const char*>{kCmdSelectPhysicalDisk, "Select Physical Disk Drive"},
                                   {kCmdRecoverAll, "Recover All"},
                                   {kCmdFind, "Find"}}) {
    SCOPED_TRACE(prompt);
    // Moving the real pointer onto the status bar takes it off every tool first, so each pass
    // makes the pointer enter its button anew instead of starting out already over a tool.
    PointAt(frame->GetStatusBar());
    // ASSERT ends the test when the pointer cannot be placed over the tool, because pane 0 would
    // then say nothing about that button.
    ASSERT_TRUE(PointAtTool(bar, controls::WxIdOf(id)));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), prompt);
  }
}

}  // namespace
