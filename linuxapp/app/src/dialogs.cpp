// The small dialogs of the workbench.
#include "dialogs.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "app_images.h"
#include "controls/wx/display_string.h"
#include "ext2engine/app_state.h"
#include "ext2engine/caution_texts.h"
#include "ext2engine/disk_access.h"
#include "ext2engine/disk_identity.h"
#include "ext2engine/drive_selection.h"
#include "ext2engine/recovery.h"
#include "ext2engine/scan_file.h"

namespace ext2::app {

namespace {
// Every engine text shown in these dialogs (disk model and serial, drive sizes, entry names,
// caution texts) passes through DisplayString on its way to the controls.
wxString U(const std::string& s) { return controls::DisplayString(s); }
}  // namespace

// A single-selection report list over OK and Cancel. selected_ holds the chosen row, or a negative
// value when there is none. Every row shows the disk icon, the only image in the list's image
// list.
CListChoiceDlg::CListChoiceDlg(wxWindow* parent, const wxString& caption, const std::vector<ListColumn>& columns)
    : controls::CTitledDialog(parent, wxID_ANY, caption), images_(16, 16, true, 2) {
  list_ = new wxListCtrl(this, 1000, wxDefaultPosition, wxSize(420, 200),
                         wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
  for (const auto& c : columns) list_->AppendColumn(c.text, c.align, c.width);
  images_.Add(DiskIcon());
  list_->SetImageList(&images_, wxIMAGE_LIST_SMALL);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(list_, 1, wxEXPAND | wxALL, 8);
  sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(sizer);
  // selected_ follows the list's selection. On a deselection it becomes the first row still
  // selected, or -1 from GetNextItem when none is, so OK then refuses to close.
  list_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) { selected_ = static_cast<int>(e.GetIndex()); });
  list_->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) {
    selected_ = static_cast<int>(list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
  });
  // A double click or Enter on a row picks that row and ends the dialog with wxID_OK at once,
  // without passing through OnOk.
  list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& e) {
    selected_ = static_cast<int>(e.GetIndex());
    EndModal(wxID_OK);
  });
  // OK goes through OnOk so that it does nothing while no row is chosen.
  Bind(wxEVT_BUTTON, &CListChoiceDlg::OnOk, this, wxID_OK);
}

void CListChoiceDlg::OnOk(wxCommandEvent&) {
  if (selected_ < 0) return;  // no row: the dialog stays open
  EndModal(wxID_OK);
}

void CListChoiceDlg::AddRow(const std::vector<wxString>& cells) {
  // Each row is appended at the end with image 0. An empty cell vector gives a row with a blank
  // first column.
  const long row = list_->InsertItem(list_->GetItemCount(), cells.empty() ? wxString() : cells[0], 0);
  for (std::size_t c = 1; c < cells.size(); ++c) list_->SetItem(row, static_cast<int>(c), cells[c]);
}

// Worked example: a first-column heading 60 px wide and a cell 100 px wide give max(60+16,
// 100+16+20) = 136. The extra 20 in column 0 makes room for the icon.
void CListChoiceDlg::FitColumns() {
  // The columns' widths are those asked for, or wider where this font needs more for a text.
  constexpr int kMargin = 16;
  for (int c = 0; c < list_->GetColumnCount(); ++c) {
    wxListItem heading;
    heading.SetMask(wxLIST_MASK_TEXT);
    list_->GetColumn(c, heading);
    int width = list_->GetTextExtent(heading.GetText()).x + kMargin;
    for (long row = 0; row < list_->GetItemCount(); ++row) {
      width = std::max(width, list_->GetTextExtent(list_->GetItemText(row, c)).x + kMargin + (c == 0 ? 20 : 0));
    }
    // A column only ever widens here. A width asked for that is larger than the measured texts is
    // kept.
    if (width > list_->GetColumnWidth(c)) list_->SetColumnWidth(c, width);
  }
  int total = 0;
  for (int c = 0; c < list_->GetColumnCount(); ++c) total += list_->GetColumnWidth(c);
  // The list is at least 420 px wide and 200 px high, and 8 px wider than the sum of its columns.
  // Fit then resizes the dialog around it.
  list_->SetMinSize(wxSize(std::max(420, total + 8), 200));
  Fit();
}

// selected_ is set here as well as the row's state, so the choice holds whether or not the state
// change raises a selection event.
void CListChoiceDlg::SelectRow(int row) {
  list_->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  selected_ = row;
}

// There is one row for each entry ListPhysicalDisks puts in disks_, in that order, and the row's
// label counts from 1 (index 0 shows "HardDisk 1"). The first row starts chosen when there is any.
CSelectPhysicalDiskDlg::CSelectPhysicalDiskDlg(wxWindow* parent)
    : CListChoiceDlg(parent, "Select Physical Disk",
                     {{"Disk No.", 90, wxLIST_FORMAT_LEFT},
                      {"Model No. ", 120, wxLIST_FORMAT_LEFT},
                      {"Serial No.", 60, wxLIST_FORMAT_LEFT}}) {
  ListPhysicalDisks(disks_);
  for (const DiskPlace& disk : disks_) {
    std::string model, serial;
    PhysicalDiskRowTexts(disk.index, disk.openError, model, serial);
    AddRow({wxString::Format("HardDisk %d", disk.index + 1), U(model), U(serial)});
  }
  FitColumns();
  if (!disks_.empty()) SelectRow(0);
}

// Row i is "Logical Drive i+1". Its size is (endSector - firstSector) sectors of 512 bytes,
// widened to 64 bits before the multiplication. For example, 63 to 2,097,215 gives 2,097,152 × 512
// = 1,073,741,824 bytes.
CSelectLogicalDriveDlg::CSelectLogicalDriveDlg(wxWindow* parent, const std::vector<LogicalDriveNode>& drives)
    : CListChoiceDlg(parent, "Select Logical Drive",
                     // Right alignment is asked of every column; the first shows left-aligned regardless.
                     {{"Name", 100, wxLIST_FORMAT_LEFT},
                      {"File System", 65, wxLIST_FORMAT_RIGHT},
                      {"Start Sector", 90, wxLIST_FORMAT_RIGHT},
                      {"Size", 75, wxLIST_FORMAT_RIGHT}}) {
  for (std::size_t i = 0; i < drives.size(); ++i) {
    const auto& d = drives[i];
    AddRow({wxString::Format("Logical Drive %d", static_cast<int>(i + 1)), FileSystemText(d.partitionType),
            wxString::Format("%u", d.firstSector),
            U(FormatDriveSize(static_cast<std::uint64_t>(d.endSector - d.firstSector) * 512))});
  }
  FitColumns();
  // No row is chosen: OK opens nothing until the user picks one.
}

// Two radio buttons in a titled box. The first starts checked, and a click sets answer_ to 1 for
// the first or 0 for the second.
CChoiceOfTwoDlg::CChoiceOfTwoDlg(wxWindow* parent, const wxString& caption, const wxString& box, const wxString& first,
                                 const wxString& second)
    : controls::CTitledDialog(parent, wxID_ANY, caption) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, box);
  auto* one = new wxRadioButton(group->GetStaticBox(), 1001, first, wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  auto* two = new wxRadioButton(group->GetStaticBox(), 1002, second);
  one->SetValue(true);
  group->Add(one, 0, wxALL, 4);
  group->Add(two, 0, wxALL, 4);
  one->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { answer_ = 1; });
  two->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { answer_ = 0; });
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(group, 0, wxEXPAND | wxALL, 8);
  sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(sizer);
}

// Returns 1 for "Use Partition Table Information", 0 for "Search for Logical Drives" and -1 when
// the dialog is cancelled.
int RunSelectActionDlg(wxWindow* parent) {
  CChoiceOfTwoDlg dlg(parent, "Select Appropriate Action", "Make Selection", "Use Partition Table Information",
                      "Search for Logical Drives");
  return dlg.ShowModal() == wxID_OK ? dlg.Answer() : -1;
}

// Returns 1 for the standard search, 0 for the advanced one and -1 on Cancel.
int RunSelectSearchTypeDlg(wxWindow* parent) {
  CChoiceOfTwoDlg dlg(parent, "Select Search Type", "Make Appropriate Selection", "Standard Search  (recommended)",
                      "Advanced Search (for disk having intensive damage)");
  return dlg.ShowModal() == wxID_OK ? dlg.Answer() : -1;
}

namespace {

// An icon beside two lines of text over a row of buttons, each button a (id, text) pair; the
// first is the default.
class CTwoLineDlg : public controls::CTitledDialog {
 public:
  // buttons must not be empty: its first pair becomes both the affirmative id and the default
  // button.
  CTwoLineDlg(wxWindow* parent, const wxString& caption, const wxBitmap& icon, int id1, const wxString& line1, int id2,
              const wxString& line2, const std::vector<std::pair<int, wxString>>& buttons)
      : controls::CTitledDialog(parent, wxID_ANY, caption) {
    auto* lines = new wxBoxSizer(wxVERTICAL);
    lines->Add(new wxStaticText(this, id1, line1), 0, wxBOTTOM, 6);
    lines->Add(new wxStaticText(this, id2, line2));
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticBitmap(this, wxID_ANY, icon), 0, wxRIGHT, 12);
    top->Add(lines, 1);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& [id, text] : buttons) row->Add(new wxButton(this, id, text), 0, wxALL, 4);
    // The first button's id is the affirmative one, so pressing it ends the modal loop with that
    // id without a handler of its own.
    SetAffirmativeId(buttons.front().first);
    if (auto* first = wxDynamicCast(FindWindow(buttons.front().first), wxButton)) first->SetDefault();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxEXPAND | wxALL, 12);
    sizer->Add(row, 0, wxALIGN_CENTER | wxBOTTOM, 8);
    SetSizerAndFit(sizer);
  }
};

}  // namespace

void RunCautionDlg(wxWindow* parent, CautionKind kind) {
  const CautionText c = CautionTextOf(kind);
  CTwoLineDlg dlg(parent, U(c.caption), DialogIcon(4), kCautionLine1Id, U(c.line1), kCautionLine2Id, U(c.line2),
                  {{wxID_OK, "OK"}});
  dlg.ShowModal();
}

// kind indexes the two-row table: 0 asks about saving scan information, 1 about stopping the
// process, and any other kind shows two empty lines. Yes, No and dismissal map to Yes, No and
// Closed.
ConfirmAnswer RunConfirmDlgAnswer(wxWindow* parent, ConfirmKind kind) {
  static const char* const lines[][2] = {
      {"Save Drive Scan Information ?",
       "(Click YES if you wish to resume recovery of this logical drive at a later stage)"},
      {"Stop current process ?", "(This process cannot be resumed from current state and has to be restarted)"}};
  const auto type = static_cast<std::size_t>(kind);
  const char* const* text = type < 2 ? lines[type] : nullptr;
  CTwoLineDlg dlg(parent, "Quarvel Velnora Linux", DialogIcon(6), kConfirmLine1Id, text ? text[0] : "", kConfirmLine2Id,
                  text ? text[1] : "", {{wxID_OK, "Yes"}, {wxID_NO, "No"}});
  // No is not the affirmative id, so it needs its own handler to end the dialog with wxID_NO.
  dlg.Bind(
      wxEVT_BUTTON, [&dlg](wxCommandEvent&) { dlg.EndModal(wxID_NO); }, wxID_NO);
  // Esc and the close box give no answer.
  dlg.SetEscapeId(wxID_NONE);
  // With no escape id set, Esc would otherwise do nothing. Here it ends the dialog as wxID_CANCEL,
  // which becomes Closed.
  dlg.Bind(wxEVT_CHAR_HOOK, [&dlg](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE) {
      dlg.EndModal(wxID_CANCEL);
    } else {
      e.Skip();
    }
  });
  dlg.Bind(wxEVT_CLOSE_WINDOW, [&dlg](wxCloseEvent&) { dlg.EndModal(wxID_CANCEL); });
  const int answer = dlg.ShowModal();
  // Only wxID_OK (Yes) and wxID_NO (No) are answers. Every other result, Esc and the close box
  // included, is Closed.
  return answer == wxID_OK ? ConfirmAnswer::Yes : answer == wxID_NO ? ConfirmAnswer::No : ConfirmAnswer::Closed;
}

// Closed and No both give false.
bool RunConfirmDlg(wxWindow* parent, ConfirmKind kind) {
  return RunConfirmDlgAnswer(parent, kind) == ConfirmAnswer::Yes;
}

namespace {

// A name, a proposal in an edit and a row of decision buttons; every button ends the dialog with
// its id, the first is the default.
class CExistsDlg : public controls::CTitledDialog {
 public:
  // The control ids of the two labels, the shown name and the edit. wxID_ANY is allowed where no
  // fixed id is needed.
  struct Ids {
    int nameLabel, name, newLabel, edit;
  };
  // The proposal is kept both as raw bytes and as its displayed form, so that Text can tell
  // whether the user changed it.
  CExistsDlg(wxWindow* parent, const wxString& caption, Ids ids, const wxString& nameLabel, const std::string& name,
             const wxString& newLabel, const std::string& proposal,
             const std::vector<std::pair<int, wxString>>& buttons)
      : controls::CTitledDialog(parent, wxID_ANY, caption), proposal_(proposal), shownProposal_(U(proposal)) {
    auto* grid = new wxFlexGridSizer(2, 8, 8);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, ids.nameLabel, nameLabel), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(this, ids.name, U(name), wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN), 1,
              wxEXPAND);
    grid->Add(new wxStaticText(this, ids.newLabel, newLabel), 0, wxALIGN_CENTER_VERTICAL);
    edit_ = new wxTextCtrl(this, ids.edit, shownProposal_, wxDefaultPosition, wxSize(320, -1));
    grid->Add(edit_, 1, wxEXPAND);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& [id, text] : buttons) {
      auto* b = new wxButton(this, id, text);
      row->Add(b, 0, wxALL, 4);
      // Each button, wxID_OK included, ends the dialog with its own id, so the caller reads the
      // decision straight from ShowModal's result.
      b->Bind(wxEVT_BUTTON, [this, id = id](wxCommandEvent&) { EndModal(id); });
    }
    if (auto* first = wxDynamicCast(FindWindow(buttons.front().first), wxButton)) first->SetDefault();
    // Esc and the close box decide nothing: they end the dialog with wxID_CANCEL, which no
    // decision button has (left to itself the dialog would press the default button, Rename).
    SetEscapeId(wxID_NONE);
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
      if (e.GetKeyCode() == WXK_ESCAPE) {
        EndModal(wxID_CANCEL);
      } else {
        e.Skip();
      }
    });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxEXPAND | wxALL, 10);
    sizer->Add(row, 0, wxALIGN_CENTER | wxALL, 6);
    SetSizerAndFit(sizer);
  }
  // The edit's text; the proposal's own bytes while it is unchanged, so that a name that is not
  // valid UTF-8 keeps its bytes.
  std::string Text() const {
    const wxString value = edit_->GetValue();
    // Example: an untouched proposal returns proposal_'s bytes unchanged, and an edited one
    // returns the edit's UTF-8 text. Either result is cut to at most 259 bytes.
    return (value == shownProposal_ ? proposal_ : value.utf8_string()).substr(0, 259);
  }

 private:
  std::string proposal_;
  wxString shownProposal_;
  wxTextCtrl* edit_;
};

// The decision of the button ID in BUTTONS (pairs of id and decision); false for none.
template <typename Decision, std::size_t N>
bool DecisionOf(const std::pair<int, Decision> (&buttons)[N], int id, Decision& decision) {
  // A linear search; the first pair with a matching id wins.
  const auto* hit = std::find_if(std::begin(buttons), std::end(buttons), [id](const auto& b) { return b.first == id; });
  // No match leaves decision untouched, so the caller's earlier decision stays in force.
  if (hit == std::end(buttons)) return false;
  decision = hit->second;
  return true;
}

}  // namespace

// Shows the name and a proposed copy name. The button pressed is stored as app.fileExists and the
// function returns true. Esc or the close box return wxID_CANCEL, which is not in the table, so
// the result is false and the state is unchanged.
bool RunFileExistsDlg(wxWindow* parent, const std::string& directory, const std::string& name, std::uint32_t inode) {
  CExistsDlg dlg(parent, "File Already Exists", {1013, 1015, 1014, 1016}, "File Name :", name,
                 "Rename to :", ProposeCopyName(directory, inode, name),
                 {{wxID_OK, "Rename"},
                  {1019, "Rename All"},
                  {1011, "OverWrite"},
                  {1010, "Overwrite All"},
                  {1009, "Skip"},
                  {1017, "Skip All"}});
  using enum FileExistsDecision;
  static const std::pair<int, FileExistsDecision> decisions[] = {
      {1017, SkipAll}, {1010, OverwriteAll}, {1019, RenameAll}, {1009, Skip}, {1011, Overwrite}, {wxID_OK, Rename}};
  const int answer = dlg.ShowModal();
  AppState& app = App();
  // Closed: the decision stays as it was.
  if (!DecisionOf(decisions, answer, app.fileExists)) return false;
  // Only Rename takes the edited name. snprintf cuts it to fit app.newName and always ends it with
  // a terminator.
  if (answer == wxID_OK) std::snprintf(app.newName, sizeof app.newName, "%s", dlg.Text().c_str());
  return true;
}

// The scan-file variant. Its own Cancel button (1021) is a decision recorded as Cancel with a true
// result, while Esc or the close box give false and record nothing.
bool RunScanFileExistsDlg(wxWindow* parent, const std::string& path, std::uint8_t diskIndex, std::uint32_t driveIndex) {
  CExistsDlg dlg(parent, "File already exists", {wxID_ANY, 1022, 1023, 1020}, "File Name:", path,
                 "New Name:", ProposeScanFileName(path, diskIndex, driveIndex),
                 {{wxID_OK, "Rename"}, {1011, "Overwrite"}, {1021, "Cancel"}});
  using enum ScanFileExistsDecision;
  static const std::pair<int, ScanFileExistsDecision> decisions[] = {
      {wxID_OK, Rename}, {1021, Cancel}, {1011, Overwrite}};
  const int answer = dlg.ShowModal();
  AppState& app = App();
  if (!DecisionOf(decisions, answer, app.scanFileExists)) return false;
  // ".DAT" is appended to whatever name is kept. Example: "scan1" becomes "scan1.DAT". When the
  // result would overflow, snprintf truncates it, the suffix included.
  if (answer == wxID_OK) std::snprintf(app.newName, sizeof app.newName, "%s.DAT", dlg.Text().c_str());
  return true;
}

void RunAboutDlg(wxWindow* parent) {
  // The picture, the description and O&K, under a caption whose close box also ends it.
  controls::CTitledDialog dlg(parent, wxID_ANY, "About Quarvel Velnora Linux");
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // The program picture scaled to 326 × 160 px in a sunken frame, then a one-line description
  // below it.
  sizer->Add(new wxStaticBitmap(&dlg, wxID_ANY, ProgramPicture(wxSize(326, 160)), wxDefaultPosition, wxDefaultSize,
                                wxBORDER_SUNKEN),
             0, wxALL, 12);
  sizer->Add(new wxStaticText(&dlg, wxID_ANY, "Data Recovery Software for Linux (Ext2,Ext3 File System)",
                              wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN),
             0, wxLEFT | wxRIGHT | wxEXPAND, 12);
  // wxID_OK ends the modal dialog without a handler; "&K" makes Alt+K the mnemonic.
  auto* ok = new wxButton(&dlg, wxID_OK, "O&K");
  ok->SetDefault();
  sizer->Add(ok, 0, wxALIGN_CENTER | wxALL, 10);
  dlg.SetSizerAndFit(sizer);
  dlg.CentreOnParent();
  dlg.ShowModal();
}

}  // namespace ext2::app
