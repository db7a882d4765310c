// The two questions the engine asks: overwrite an existing image file, and which CD drive to use.
#include <wx/artprov.h>
#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "cd_dialogs.h"

namespace cd::app {

using namespace cd::core;
using namespace cd::views;

// The warning icon and question sit in one row, with Overwrite and Cancel centred below; each
// button ends the dialog through Finish with its own id, which ShowModal hands back to
// RunOverwriteDlg.
COverwriteDlg::COverwriteDlg(wxWindow* parent) : CCdFramedDlg(parent, "Imp Note", wxCAPTION | wxSYSTEM_MENU) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticBitmap(this, 177, wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX)), 0, wxRIGHT, 12);
  row->Add(new wxStaticText(this, 1019, "Image File by the same name already exists\nDo You want to Overwrite it?"), 0,
           wxALIGN_CENTER_VERTICAL);
  auto* overwrite = new wxButton(this, wxID_OK, "Overwrite");
  auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(overwrite, 0, wxRIGHT, 6);
  buttons->Add(cancel);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(row, 0, wxALL, 12);
  sizer->Add(buttons, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT | wxBOTTOM, 12);
  SetSizerAndFit(sizer);
  // Cancel is both default and focused, so Enter alone keeps the existing image file.
  cancel->SetDefault();
  cancel->SetFocus();
  overwrite->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(wxID_OK); });
  cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(wxID_CANCEL); });
}

void RunOverwriteDlg(wxWindow* parent, CdAppState& app, CdFrame& frame) {
  COverwriteDlg dlg(parent);
  // Any result other than wxID_OK counts as Cancel, so an Escape or close gives 0 as well and
  // clears the busy flag.
  const bool overwrite = dlg.ShowModal() == wxID_OK;
  app.overwriteAnswer = overwrite ? 1 : 0;
  if (!overwrite) frame.busy = 0;
}

CSelectDriveDlg::CSelectDriveDlg(wxWindow* parent, CdAppState& app, const std::vector<std::string>& drives)
    : controls::CTitledDialog(parent, wxID_ANY, "Select Drive") {
  // The combo is filled with each drive path and a 16-pixel CD icon, and the first path is
  // preselected when there is one.
  combo_ = new wxBitmapComboBox(this, 1000, wxEmptyString, wxDefaultPosition, wxSize(220, -1));
  const wxBitmap drive = wxArtProvider::GetBitmap(wxART_CDROM, wxART_OTHER, wxSize(16, 16));
  for (const auto& path : drives) combo_->Append(wxString::FromUTF8(path), drive);
  if (!drives.empty()) combo_->SetSelection(0);
  auto* ok = new wxButton(this, wxID_OK, "OK");
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(combo_, 0, wxEXPAND | wxALL, 12);
  sizer->Add(ok, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
  SetSizerAndFit(sizer);
  // OK stays disabled until the user picks an entry, because SetSelection sends no wxEVT_COMBOBOX
  // and so writes nothing to selectedDrive.
  ok->Disable();
  // The picked index is written at once, before OK, so any later way of closing the dialog keeps
  // it; a negative index (no selection) leaves selectedDrive untouched.
  combo_->Bind(wxEVT_COMBOBOX, [this, ok, &app](wxCommandEvent&) {
    ok->Enable();
    const int index = combo_->GetSelection();
    if (index >= 0) app.selectedDrive = static_cast<std::uint8_t>(index);
  });
  // Escape leaves the choice as it stands, also while OK is still disabled.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE) {
      // Ends with wxID_CANCEL but leaves selectedDrive as the last pick wrote it.
      EndDialog(wxID_CANCEL);
    } else {
      e.Skip();
    }
  });
}

void RunSelectDriveDlg(wxWindow* parent, CdAppState& app, const std::vector<std::string>& drives) {
  CSelectDriveDlg dlg(parent, app, drives);
  // The modal result is not read: the answer is only what the combo handler wrote to the state.
  dlg.ShowModal();
}

}  // namespace cd::app
