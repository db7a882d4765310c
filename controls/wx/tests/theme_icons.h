// The icon theme's pictures for the tests that compare a window's pictures with them. The kinds the
// theme has no picture of are noted: such a test checks the others, then skips, so that it does not
// pass on what it could not compare.
#pragma once

#include <wx/artprov.h>

#include <string>

namespace guitest {

class ThemeIcons {
 public:
  // The theme's picture of ART at SIZE, or an invalid bitmap (and ART noted) when it has none.
  wxBitmap Get(const wxArtID& art, int size) {
    wxBitmap picture = wxArtProvider::GetBitmap(art, wxART_OTHER, wxSize(size, size));
    if (!picture.IsOk()) missing_ += (missing_.empty() ? "" : ", ") + art.utf8_string();
    return picture;
  }
  // The kinds asked for that the theme lacks, comma-separated; empty when it had each of them.
  const std::string& Missing() const { return missing_; }

 private:
  std::string missing_;
};

}  // namespace guitest
