// The workbench's pictures by kind, from the icon theme where it has them (controls/wx).
#include "app_images.h"

#include <wx/dcmemory.h>

#include <iterator>

#include "controls/wx/theme_pictures.h"

namespace ext2::app {

using controls::EntryPicture;
using controls::NoticePicture;
using controls::PictureOf;

namespace {

// The log's icon table in its order: tick, panel, wheelchair, cross, "i", camera, "?".
constexpr NoticePicture kLogNotices[] = {
    NoticePicture::Completed,   NoticePicture::Event,  NoticePicture::Accessibility, NoticePicture::Failed,
    NoticePicture::Information, NoticePicture::Camera, NoticePicture::Question};

}  // namespace

// Maps INDEX through kLogNotices, so index 3 gives the Failed picture. Any index outside 0 to 6
// gives an empty wxBitmap instead of reading past the table.
wxBitmap LogIcon(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kLogNotices))) return wxBitmap();
  return PictureOf(kLogNotices[index], 16);
}

// The same lookup and range check as LogIcon, at 32 pixels.
wxBitmap DialogIcon(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kLogNotices))) return wxBitmap();
  return PictureOf(kLogNotices[index], 32);
}

// The list is created with new and returned as a raw pointer, so ownership passes to the caller or
// to the control it is handed to.
wxImageList* TreeImages() {
  auto* images = new wxImageList(16, 16, true, 5);
  // DeletedFolder is listed twice, so a selected deleted folder (image 4) looks the same as an
  // unselected one (image 3).
  for (EntryPicture kind : {EntryPicture::HardDisk, EntryPicture::Folder, EntryPicture::OpenFolder,
                            EntryPicture::DeletedFolder, EntryPicture::DeletedFolder}) {
    images->Add(PictureOf(kind, 16));
  }
  return images;
}

// The fifth bitmap is empty, so an index of 4 draws nothing.
std::vector<wxBitmap> EntryIcons(int size) {
  return {PictureOf(EntryPicture::Folder, size), PictureOf(EntryPicture::File, size),
          PictureOf(EntryPicture::DeletedFolder, size), PictureOf(EntryPicture::DeletedFile, size), wxBitmap()};
}

wxBitmap DiskIcon() { return PictureOf(EntryPicture::HardDisk, 16); }

wxBitmap ProgramPicture(wxSize size) {
  wxBitmap picture(size, 24);
  wxMemoryDC dc(picture);
  dc.SetBackground(wxBrush(wxColour(20, 50, 110)));
  dc.Clear();
  // The disk is two fifths of the height, capped at 96. A height of 200 gives 80; a height of 300
  // gives 120, capped to 96.
  const int disk = std::min(96, size.y * 2 / 5);
  dc.DrawBitmap(PictureOf(EntryPicture::HardDisk, disk), 16, (size.y - disk) / 2, true);
  // The text starts 12 pixels right of the disk, which itself is drawn 16 pixels from the left
  // edge.
  const int x = 28 + disk;
  const int room = size.x - x - 8;
  // Each line at its size, or smaller where the picture is too narrow for it.
  auto line = [&](const wxString& text, int points, bool bold, int y) {
    wxFont font = wxFont(wxFontInfo(points).Bold(bold));
    dc.SetFont(font);
    // Shrinks one point at a time but never below 6, so at 6 points a text still too wide is drawn
    // anyway and overruns.
    while (points > 6 && dc.GetTextExtent(text).x > room) {
      font.SetPointSize(--points);
      dc.SetFont(font);
    }
    dc.DrawText(text, x, y);
  };
  dc.SetTextForeground(*wxWHITE);
  line("Quarvel Velnora Linux 2.1", 16, true, size.y / 2 - 40);
  line("Data Recovery Software for Linux", 8, false, size.y / 2 + 4);
  line("(Ext2,Ext3 File System)", 8, false, size.y / 2 + 20);
  // Deselects the bitmap from the DC so the returned picture is no longer held by it.
  dc.SelectObject(wxNullBitmap);
  return picture;
}

}  // namespace ext2::app
