// The CD main window's menus, toolbar, enable rules, key filter and commands.
#include <unistd.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <ctime>

#include "cd_about_dlg.h"
#include "cd_main_frame.h"
#include "cdcore/cd_texts.h"
#include "cdengine/app_state.h"
#include "cdengine/commands.h"
#include "cdengine/drive_access.h"
#include "cdengine/recovery.h"
#include "controls/wx/command_ids.h"
#include "controls/wx/destination_chooser.h"
#include "controls/wx/frame_keys.h"
#include "controls/wx/help_book.h"
#include "controls/wx/menu_table.h"
#include "controls/wx/message_box.h"
#include "controls/wx/save_log.h"
#include "controls/wx/toolbar_buttons.h"

namespace cd::app {

using namespace cd::core;
using namespace cd::views;

namespace {

constexpr const char* kCaption = "Quarvel Velnora CDROM";

// A modal warning with the program's caption and no parent window.
void Warn(const char* text) {
  controls::CMessageBoxDlg box(nullptr, text, kCaption, wxOK | wxICON_WARNING);
  box.ShowModal();
}

// Pairs each of the four view-style command ids with its list style. BindCommands binds commands
// from this table, and ApplyMenuRules sets the radio marks from it, so a new style needs only a
// new row here.
const std::pair<int, controls::ListViewStyle> kStyles[] = {{kCdIdLargeIcons, controls::ListViewStyle::Icon},
                                                           {kCdIdSmallIcons, controls::ListViewStyle::SmallIcon},
                                                           {kCdIdList, controls::ListViewStyle::List},
                                                           {kCdIdDetails, controls::ListViewStyle::Report}};

}  // namespace

void CMainFrame::BuildMenus() {
  using controls::MenuItem;
  // Entries with id 0 and empty text are separators. The id-0 "Arrange" entry carries its own
  // submenu of four items. The trailing list names the three View check items and the Details
  // radio item.
  wxMenuBar* bar = controls::BuildMenuBar(
      {{"&Drive",
        {{kCdCmdOpenDrive, "&Open Drive", "Open drive"},
         {kCdIdCreateImage, "&Create Image", "Create cdrom image"},
         {kCdIdOpenImage, "Open &Image", "Open cdrom image"},
         {0, "", ""},
         {kCdIdExit, "E&xit Quarvel Velnora CDROM ", "Quit the application; prompts to save documents"}}},
       {"&File",
        {{kCdCmdRecoverSelected, "Recover &Selected Files\tCtrl+S", "Recover selected files"},
         {kCdCmdRecoverAll, "&Recover All", "Recover all"},
         {0, "", ""},
         {kCdCmdAddFileFilter, "&Add File Filter", "Add file filter"},
         {kCdIdRemoveFileFilter, "Remove &File Filter", "Remove file filter"}}},
       {"&Tools",
        {{kCdCmdFind, "&Find\tCtrl+F", "Find item"},
         {kCdIdFindNext, "Find Next Item\tF3", "Find next item"},
         {kCdCmdFileMask, "File &Mask\tCtrl+M", "File mask"},
         {0, "", ""},
         {kCdIdSelectAll, "Select &All", "Mark all items"},
         {kCdIdUnselectAll, "&Unselect All", "Unmark all items"},
         {0, "", ""},
         {kCdIdClearLog, "&Clear Process Log", "Clear process log"},
         {kCdIdSaveLog, "&Save Process Log to File", "Save process log to file"}}},
       {"&View",
        {{kCdIdViewToolBar, "&Toolbar", "Show or hide toolbar", wxITEM_CHECK},
         {kCdIdViewStatusBar, "&Status Bar", "Show or hide statusbar", wxITEM_CHECK},
         {kCdIdViewProcessLog, "&Process Log", "Show or hide process log", wxITEM_CHECK},
         {0, "", ""},
         {kCdCmdStop, "Stop &Current Process", "Stop current process"},
         {kCdCmdGoUp, "&Go Up", "Up"},
         {0, "", ""},
         {kCdIdLargeIcons, "Large Icons", "Display items by using large icons.", wxITEM_RADIO},
         {kCdIdSmallIcons, "Small Icons", "Display items by using small icons.", wxITEM_RADIO},
         {kCdIdList, "List", "Displays items in a list.", wxITEM_RADIO},
         {kCdIdDetails, "Details", "Displays detailed information about each item in the window.", wxITEM_RADIO},
         {0,
          "Arrange",
          "",
          wxITEM_NORMAL,
          {{kCdIdArrangeByName, "By &Name", "Sort items by name"},
           {kCdIdArrangeByType, "By &Type", "Sort items by type"},
           {kCdIdArrangeBySize, "By &Size", "Sort items by size"},
           {kCdIdArrangeByDate, "By &Date", "Sort items by date"}}}}},
       {"&Help",
        {{kCdCmdHelpTopics, "&Help Topics", "List help topics"},
         {kCdIdAbout, "&About Quarvel Velnora CDROM ", "Display program information, version number and copyright"}}}},
      {kCdIdViewToolBar, kCdIdViewStatusBar, kCdIdViewProcessLog, kCdIdDetails});
  SetMenuBar(bar);
}

// The last argument, 30, is passed through to AddToolbarButtons unchanged.
void CMainFrame::BuildToolbar() {
  wxToolBar* bar = CreateToolBar(wxTB_FLAT | wxTB_HORIZONTAL | wxTB_DOCKABLE);
  using Picture = controls::CommandPicture;
  controls::AddToolbarButtons(
      *bar,
      {{kCdCmdOpenDrive, "Open Drive", "Open drive", Picture::OpenCdDrive},
       {0, nullptr, nullptr},
       {kCdCmdAddFileFilter, "Add File Filter", "Add file filter", Picture::AddFileFilter},
       {kCdCmdFind, "Find Item", "Find item", Picture::Find},
       {kCdIdFindNext, "Find Next Item", "Find next item", Picture::FindNext},
       {0, nullptr, nullptr},
       {kCdCmdRecoverAll, "Recover All", "Recover all", Picture::RecoverAll},
       {kCdCmdRecoverSelected, "Recover Selected Files", "Recover selected files", Picture::RecoverSelected},
       {kCdCmdFileMask, " FileMask", "File mask", Picture::FileMask},
       {kCdCmdGoUp, "Up", "Up", Picture::GoUp},
       {0, nullptr, nullptr},
       {kCdCmdStop, "Stop Current Process", "Stop current process", Picture::Stop},
       {0, nullptr, nullptr},
       {kCdCmdHelpTopics, "Help Topics", "List help topics", Picture::HelpTopics}},
      30);
}

// Every rule calls Inputs() anew, so menus and toolbar follow the state as it is at the moment of
// asking. A process counts as running if the frame is busy or imaging, or the app has a process, a
// recovery or a scan under way.
void CMainFrame::BindCommands() {
  controls::CommandRules rules;
  rules.menu = [this] { return CdMenuStates(Inputs()); };
  rules.toolbar = [this] { return CdUpdateStates(Inputs()); };
  rules.processRunning = [this] {
    const CdAppState& app = CdApp();
    return busy || imaging || app.processRunning || app.recovering || app.scanUnderWay;
  };
  // commands_ must exist before DriveToOpen or Inputs are used, because both ask it whether a
  // command is running.
  commands_ = std::make_unique<controls::FrameCommands>(*this, std::move(rules));
  controls::FrameCommands& on = *commands_;
  on.On(kCdCmdOpenDrive, [this] { OpenDriveCmd(); });
  on.On(kCdIdCreateImage, [this] { CreateImageCmd(); });
  on.On(kCdIdOpenImage, [this] { OpenImageCmd(); });
  on.On(kCdIdExit, [this] { Close(); });
  on.On(kCdCmdRecoverSelected, [this] { Recover(kRecoverMarked); });
  on.On(kCdCmdRecoverAll, [this] { Recover(kRecoverAll); });
  on.On(kCdCmdRecoverDeleted, [this] { Recover(kRecoverDeleted); });
  on.On(kCdCmdAddFileFilter, [this] { AddFileFilterCmd(); });
  on.On(kCdIdRemoveFileFilter, [this] { RemoveFileFilterCmd(); });
  on.On(kCdCmdFind, [this] { FindCmd(); });
  on.On(kCdIdFindNext, [this] { FindNextCmd(); });
  on.On(kCdCmdFileMask, [this] { FileMaskCmd(); });
  on.On(kCdIdSelectAll, [this] { SelectAllCmd(); });
  on.On(kCdIdUnselectAll, [this] { UnselectAllCmd(); });
  on.On(kCdIdClearLog, [this] { ClearLog(); });
  on.On(kCdIdSaveLog, [this] { SaveLog(); });
  on.On(kCdCmdStop, [this] { StopCmd(); });
  on.On(kCdCmdGoUp, [this] { GoUp(); });
  on.On(kCdCmdHelpTopics, [this] { HelpTopics(); });
  on.On(kCdIdAbout, [this] { About(); });
  // Relies on the four Arrange ids being consecutive from kCdIdArrangeByName. C becomes the
  // column: 0 name, 1 type, 2 size and 3 date, in menu order.
  for (int c = 0; c < 4; ++c) on.On(kCdIdArrangeByName + c, [this, c] { Arrange(c); });
  // The copy style = style is needed because a structured binding cannot be captured by a lambda
  // in C++17.
  for (const auto& [id, style] : kStyles) on.On(id, [this, style = style] { SetViewStyle(style); });
  Bind(wxEVT_HELP, [this](wxHelpEvent&) { HelpTopics(); });
  // F1 and Shift+F1 ask for help (once the key filter lets function keys through).
  SetAcceleratorTable(controls::HelpKeys(controls::WxIdOf(kCdCmdHelpTopics)));
  // The layout handles showing and hiding the toolbar, the status bar and the process log through
  // these three check items.
  layout_.BindViewCommands(on, {kCdIdViewToolBar, kCdIdViewStatusBar, kCdIdViewProcessLog});
}

// --- Enable rules and keys ---

bool CMainFrame::DriveToOpen() const {
  // Not while a process reads the device it would replace.
  return !CdApp().driveOpened && !commands_->Running();
}

// Opens the drive the first time any menu opens, then marks it opened so later menus skip this. A
// null MENU only opens the drive, because ApplyMenuRules ignores null.
void CMainFrame::OnInitMenuPopup(wxMenu* menu) {
  if (DriveToOpen()) {
    OpenDrive(*reader_);
    CdApp().driveOpened = 1;
  }
  ApplyMenuRules(menu);
}

void CMainFrame::ApplyMenuRules(wxMenu* menu) {
  if (menu == nullptr) return;
  // Enable states come first. The style radio marks follow and are only set while the list has a
  // window.
  commands_->ApplyMenuRule(menu);
  // The radio mark of the list's style.
  for (const auto& [id, style] : kStyles) {
    wxMenuItem* item = menu->FindChildItem(controls::WxIdOf(id));
    if (item != nullptr && list_->Window() != nullptr) item->Check(list_->GetViewStyle() == style);
  }
}

void CMainFrame::OnMenuOpen(wxMenuEvent& event) {
  ApplyMenuRules(event.GetMenu());
  // The drive choice is a modal dialog: it runs once the toolkit has finished opening the menu,
  // never inside its menu handling. Then the rules again, as they stand with the drive opened.
  if (!DriveToOpen() || driveChoicePending_) return;
  // The flag keeps a second deferred call from being queued when several menus open before the
  // first has run.
  driveChoicePending_ = true;
  CallAfter([this] {
    driveChoicePending_ = false;
    // Passes null, so only the drive is opened here. Every menu of the bar is then re-ruled, since
    // opening the drive changes the inputs.
    OnInitMenuPopup(nullptr);
    wxMenuBar* bar = GetMenuBar();
    for (std::size_t i = 0; bar != nullptr && i < bar->GetMenuCount(); ++i) ApplyMenuRules(bar->GetMenu(i));
  });
}

void CMainFrame::OnCharHook(wxKeyEvent& event) {
  // Keys pressed while another top-level window, such as a dialog, has focus and is active pass on
  // untouched.
  if (wxGetTopLevelParent(wxWindow::FindFocus()) != this && wxGetActiveWindow() != this) {
    event.Skip();
    return;
  }
  const int key = event.GetKeyCode();
  // The list opens the selected folder on Enter although the frame discards the key.
  if (controls::IsEnterKey(key) && list_->Window() != nullptr && wxWindow::FindFocus() != nullptr &&
      (wxWindow::FindFocus() == list_->Window() || wxWindow::FindFocus()->GetParent() == list_->Window())) {
    listView_->OnEnterKey();
  }
  // A key the frame swallows is not skipped and goes no further. Which keys count depends on
  // whether Find Next is active.
  if (controls::FrameSwallowsKey(key, CdApp().findNext != 0)) return;
  event.Skip();
}

void CMainFrame::OnListContextMenu(wxContextMenuEvent& event) {
  wxPoint at = event.GetPosition();
  // A context menu raised from the keyboard carries wxDefaultPosition and gets no menu.
  if (at == wxDefaultPosition) return;
  wxWindow* window = list_->Window();
  at = window->ScreenToClient(at);
  // Points outside the list's client area, such as the header or the scroll bars, get no menu.
  if (!wxRect(window->GetClientSize()).Contains(at)) return;
  wxMenu menu;
  menu.Append(controls::WxIdOf(kCdCmdRecoverSelected), "&Recover Selected");
  menu.Append(controls::WxIdOf(kCdCmdRecoverAll), "&Recover All");
  menu.Append(controls::WxIdOf(kCdCmdRecoverDeleted), "&Recover Deleted Files");
  menu.AppendSeparator();
  menu.Append(controls::WxIdOf(kCdIdLargeIcons), "&View Large Icons");
  menu.Append(controls::WxIdOf(kCdIdSmallIcons), "&View Small Icons");
  menu.Append(controls::WxIdOf(kCdIdList), "&List");
  menu.Append(controls::WxIdOf(kCdIdDetails), "&Details");
  // The menu uses the same command ids as the menu bar, so the same bound commands run. The point
  // goes from list client to screen to frame client, the coordinates PopupMenu expects.
  PopupMenu(&menu, ScreenToClient(window->ClientToScreen(at)));
}

// --- Commands ---

void CMainFrame::OpenDriveCmd() {
  CdAppState& app = CdApp();
  // An opened image stays the device until Open Drive goes back to the drive.
  if (imageIsDevice_) app.driveOpened = 0;
  OpenDriveCommand(*reader_);
  if (imageIsDevice_) {
    // The image stays the device only if the reader still holds a device at the image's path.
    imageIsDevice_ = reader_->device && reader_->device->Path() == imagePath_;
    if (imageIsDevice_) app.driveOpened = 1;  // the prompt was cancelled
  }
  // A new scan replaces the list a mask had set aside.
  if (!app.fileMaskApplied) mask_ = CdFileMask();
}

void CMainFrame::CreateImageCmd(std::string path) {
  if (path.empty()) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // gmtime_r gives years counted from 1900 and months from 0, so one and 1900 are added to make
    // the calendar values the name expects.
    const std::string name = CdDefaultImageName(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
    // The "*" filter lists every file, whatever its extension.
    wxFileDialog save(this, "Save Image to File", wxEmptyString, wxString::FromUTF8(name), "Image File(*.cd)|*",
                      wxFD_SAVE);
    // A cancelled dialog or an empty path warns and creates no image.
    if (save.ShowModal() != wxID_OK || save.GetPath().empty()) {
      Warn("No selection made");
      return;
    }
    path = save.GetPath().utf8_string();
  }
  CreateImageCommand(*reader_, path);
}

void CMainFrame::OpenImageCmd(std::string path) {
  if (path.empty()) {
    wxFileDialog open(this, "Open CDROM Image from", wxEmptyString, wxEmptyString, "Image File(*.cd)|*.cd", wxFD_OPEN);
    if (open.ShowModal() != wxID_OK || open.GetPath().empty()) {
      Warn("Improper Selection Made");
      return;
    }
    path = open.GetPath().utf8_string();
  }
  // The path is kept even if the open fails. imageIsDevice_ then stays false, since the reader's
  // device path does not match.
  OpenImageCommand(*reader_, path);
  imagePath_ = path;
  imageIsDevice_ = reader_->device && reader_->device->Path() == path;
  // As in OpenDriveCmd, a new listing drops any list a mask had set aside, unless a mask is
  // applied.
  if (!CdApp().fileMaskApplied) mask_ = CdFileMask();
}

void CMainFrame::Recover(int mode, std::string destination) {
  // The mode is stored before the chooser, so it changes even when the chooser is cancelled.
  recoverMode_ = mode;
  if (destination.empty()) {
    destination = controls::ChooseDestination(this,
                                              imaging ? "Select the Destination folder for Saving Image File"
                                                      : "Select the Destination folder for Saving Files",
                                              kDestinationEntry);
    if (destination.empty()) return;
  }
  // The working directory is saved and restored, so whatever RecoverFiles does to it, the frame's
  // directory is the same afterwards.
  const wxString saved = wxGetCwd();
  RecoverFiles(*reader_, destination, mode);
  wxSetWorkingDirectory(saved);
}

void CMainFrame::RemoveFileFilterCmd() { RemoveFileFilter(*reader_); }

void CMainFrame::SelectAllCmd() { SelectAll(*reader_); }

void CMainFrame::UnselectAllCmd() { UnselectAll(*reader_); }

void CMainFrame::StopCmd() { StopCommand(*reader_); }

// Find Next continues from the tree view, using the text and options the last Find left.
void CMainFrame::FindNextCmd() { leftView_->FindNextItem(); }

void CMainFrame::GoUp() {
  const controls::TreeItem caret = tree_->GetSelection();
  // Nothing happens without a selection, or when the selection is the root, which has no parent.
  if (caret == controls::kNoItem) return;
  const controls::TreeItem parent = tree_->GetParent(caret);
  if (parent == controls::kNoItem) return;
  // The parent is expanded before it is selected, so the selection stays visible.
  tree_->Expand(parent);
  tree_->Select(parent);
}

void CMainFrame::Arrange(int column) {
  CdAppState& app = CdApp();
  // The hot row is cleared before the rows are reordered beneath it.
  list_->SetHotItem(controls::kNoRow);
  // Every call flips the direction, whether or not the column changed. From sortToggle 0, a first
  // Arrange sorts ascending (1) and a second sorts descending (0).
  app.sortToggle = app.sortToggle ? 0 : 1;
  app.sortAscending = app.sortToggle;
  app.sortColumn = column;
  if (app.contentsShown) SetSortImage(column, app.sortAscending);
  // Columns 0 and 1 (name, type) sort as text. Columns 2 and 3 (size, date) sort as numbers.
  if (column < 2) {
    listView_->SortTextItems(column, app.sortAscending != 0);
  } else {
    listView_->SortNumericItems(column, app.sortAscending != 0);
  }
}

void CMainFrame::SetViewStyle(controls::ListViewStyle style) {
  // Does nothing while the list has no window.
  if (list_->Window() != nullptr) list_->SetViewStyle(style);
}

void CMainFrame::ClearLog() {
  log_->Clear();
  // Clears the flag and the row count along with the rows, so the enable rules see an empty log.
  CdApp().logHasRows = 0;
  logRows_ = 0;
}

void CMainFrame::SaveLog(std::string path) {
  if (path.empty()) {
    // Suggests a default file name. A cancelled chooser returns without writing.
    path = controls::ChooseLogPath(this, "Quarvel Velnora CD.txt");
    if (path.empty()) return;
  }
  // The report is built from the log's rows as they are at the moment of saving.
  controls::SaveLogReport(path, CdLogReport(log_->Rows()),
                          {"File Creation Error", "File Write Error", "Quarvel Velnora CD"});
}

void CMainFrame::HelpTopics() {
  controls::ShowHelpContents(help_, this, "Quarvel Velnora CDROM", QV_CD_HELP_DIR, "Quarvel Velnora CD.hhp");
}

void CMainFrame::About() {
  CAboutDlg about(this);
  about.ShowModal();
}

}  // namespace cd::app
