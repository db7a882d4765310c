// CD's toolbar and process log show the icon theme's pictures of their kinds, and a button's
// prompt shows in pane 0 while the real pointer is over it.
#include <wx/imaglist.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include "cd_gui_support.h"
#include "controls/wx/command_ids.h"
#include "real_input.h"
#include "same_pixels.h"
#include "theme_icons.h"
#include "toolbar_pointing.h"

using namespace cd;
using namespace cd::core;
using namespace cd::views;
using namespace cd::app;
using namespace cd::testing;

namespace {

using namespace cdtest;

using Toolbar = CdWindow;

// Each listed button's normal bitmap must match the theme's 30-pixel picture of its art id, and
// each of the log's first three small images must match the theme's 16-pixel picture. Art the
// theme cannot supply is left out of the comparison, and once every other check has run it turns
// the test into a skip that names what was missing.
TEST_F(Toolbar, ButtonsAndLogIconsAreTheThemesPicturesOfTheirKinds) {
  wxToolBar* bar = frame->GetToolBar();
  guitest::ThemeIcons theme;
  const std::pair<int, wxArtID> buttons[] = {
      {kCdCmdOpenDrive, wxART_CDROM}, {kCdCmdFind, wxART_FIND}, {kCdCmdHelpTopics, wxART_HELP}};
  for (const auto& [id, art] : buttons) {
    SCOPED_TRACE(art);
    const wxBitmap picture = theme.Get(art, 30);
    // A picture the theme cannot give is not compared here; theme.Missing() reports it at the end.
    if (!picture.IsOk()) continue;
    // Asserting first stops the test when the button is absent, instead of dereferencing a null
    // FindById result on the next line.
    ASSERT_NE(bar->FindById(controls::WxIdOf(id)), nullptr);
    EXPECT_TRUE(guitest::SamePixels(bar->FindById(controls::WxIdOf(id))->GetNormalBitmap(), picture));
  }
  const wxImageList* log = frame->Log()->List()->GetImageList(wxIMAGE_LIST_SMALL);
  ASSERT_NE(log, nullptr);
  // Image list positions 0, 1 and 2 are expected to hold the tick, error and information pictures,
  // in that order.
  const std::pair<int, wxArtID> icons[] = {{0, wxART_TICK_MARK}, {1, wxART_ERROR}, {2, wxART_INFORMATION}};
  for (const auto& [index, art] : icons) {
    const wxBitmap picture = theme.Get(art, 16);
    if (picture.IsOk()) {
      EXPECT_TRUE(guitest::SamePixels(log->GetBitmap(index), picture)) << index;
    }
  }
  // The skip comes last so every comparison that could be made has already run.
  if (!theme.Missing().empty()) GTEST_SKIP() << "the icon theme has no picture of " << theme.Missing();
}

TEST_F(Toolbar, AButtonsPromptShowsInPaneZeroWhileThePointerIsOverIt) {
  // Opening a disc makes the contents shown, which the update rule needs before Recover all is
  // enabled.
  OpenDisc(kFixtures / "joliet.iso");
  wxToolBar* bar = frame->GetToolBar();
  for (const auto& [id, prompt] : {std::pair<int, const char*>{kCdCmdOpenDrive, "Open drive"},
                                   {kCdCmdRecoverAll, "Recover all"},
                                   {kCdCmdFind, "Find item"}}) {
    SCOPED_TRACE(prompt);
    // Moving the pointer onto the status bar first takes it off every tool, so the text in pane 0
    // comes from entering the tool under test and not from the one before.
    guitest::PointAt(frame->GetStatusBar());
    ASSERT_TRUE(guitest::PointAtTool(bar, controls::WxIdOf(id)));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), prompt);
  }
}

}  // namespace
