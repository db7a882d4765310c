// Pictures by kind: the icon theme's where it has one of the kind, drawn otherwise; white in a
// drawn picture is transparent.
#include "controls/wx/theme_pictures.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <algorithm>

#include "controls/wx/drawn_pictures.h"
#include "gui_test_support.h"
#include "same_pixels.h"
#include "theme_icons.h"

namespace {

using controls::CommandPicture;
using controls::EntryPicture;
using controls::NoticePicture;
using controls::PictureOf;
using guitest::SamePixels;

// Each case pairs the picture of a kind with the theme's art id it should come from and its size.
TEST(ThemePictures, KindsTheThemeHasComeFromTheTheme) {
  guitest::Frame();
  const struct {
    wxBitmap picture;
    wxArtID id;
    int size;
  } cases[] = {
      {PictureOf(CommandPicture::Find, 32), wxART_FIND, 32},
      {PictureOf(CommandPicture::OpenDrive, 30), wxART_FOLDER_OPEN, 30},
      {PictureOf(CommandPicture::HelpTopics, 32), wxART_HELP, 32},
      {PictureOf(CommandPicture::Stop, 32), "process-stop", 32},
      {PictureOf(NoticePicture::Completed, 16), wxART_TICK_MARK, 16},
      {PictureOf(NoticePicture::Information, 16), wxART_INFORMATION, 16},
      {PictureOf(NoticePicture::Question, 32), wxART_QUESTION, 32},
      {PictureOf(EntryPicture::Folder, 16), wxART_FOLDER, 16},
      {PictureOf(EntryPicture::File, 32), wxART_NORMAL_FILE, 32},
      {PictureOf(EntryPicture::CdDrive, 16), wxART_CDROM, 16},
  };
  guitest::ThemeIcons theme;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const wxBitmap picture = theme.Get(c.id, c.size);
    // A picture of the asked size must exist either way; it is compared only when the theme has
    // one.
    ASSERT_TRUE(c.picture.IsOk());
    EXPECT_EQ(c.picture.GetSize(), wxSize(c.size, c.size));
    if (!picture.IsOk()) continue;  // a theme without it: the drawn picture stands in
    EXPECT_TRUE(SamePixels(c.picture, picture));
  }
  // Skips after checking the rest, so a theme lacking pictures does not show as a pass.
  if (!theme.Missing().empty()) GTEST_SKIP() << "the icon theme has no picture of " << theme.Missing();
}

TEST(ThemePictures, AKindTheThemeLacksIsDrawn) {
  guitest::Frame();
  auto paint = [](wxDC& dc) {
    dc.SetBrush(*wxRED_BRUSH);
    dc.DrawRectangle(2, 2, 8, 8);
  };
  // For an id the theme is expected not to have, ThemePicture must fall back to drawing with the
  // same painter, pixel for pixel.
  EXPECT_TRUE(SamePixels(controls::ThemePicture("qv-no-such-picture", 16, paint), controls::DrawPicture(16, paint)));
  // Every kind has a picture of its size with something on it.
  for (int size : {16, 30, 32}) {
    for (auto kind : {CommandPicture::SelectDisk, CommandPicture::AddFileFilter, CommandPicture::FindNext,
                      CommandPicture::RecoverSelected, CommandPicture::RecoverDeleted, CommandPicture::FileMask}) {
      const wxImage image = PictureOf(kind, size).ConvertToImage();
      EXPECT_EQ(image.GetSize(), wxSize(size, size));
      bool drawn = false;
      for (int y = 0; y < size && !drawn; ++y) {
        // A pixel counts as drawn when the image has no alpha at all, or when its alpha is above
        // 0.
        for (int x = 0; x < size && !drawn; ++x) drawn = !image.HasAlpha() || image.GetAlpha(x, y) > 0;
      }
      EXPECT_TRUE(drawn) << static_cast<int>(kind) << " at " << size;
    }
  }
}

TEST(ThemePictures, WhiteOfADrawnPictureIsTransparent) {
  guitest::Frame();
  const wxImage image = controls::DrawPicture(16, [](wxDC& dc) {
                          dc.SetPen(*wxBLACK_PEN);
                          dc.SetBrush(*wxBLACK_BRUSH);
                          dc.DrawRectangle(4, 4, 4, 4);
                        }).ConvertToImage();
  ASSERT_TRUE(image.HasAlpha());
  // The rectangle covers pixels 4 to 7, so (0,0) is white background, made transparent, and (5,5)
  // is opaque black.
  EXPECT_EQ(image.GetAlpha(0, 0), 0);
  EXPECT_EQ(image.GetAlpha(5, 5), 255);
  EXPECT_EQ(image.GetRed(5, 5), 0);
}

// The toolbars' pictures (30 pixels) fill their box alike: none is drawn small inside it, as the
// theme's go-up picture is (its ink in the middle half of its box).
TEST(ThemePictures, EveryToolbarPictureFillsItsBox) {
  guitest::Frame();
  constexpr int kSize = 30;
  for (auto kind : {CommandPicture::SelectDisk, CommandPicture::OpenDrive, CommandPicture::OpenCdDrive,
                    CommandPicture::AddFileFilter, CommandPicture::Find, CommandPicture::FindNext,
                    CommandPicture::RecoverAll, CommandPicture::RecoverSelected, CommandPicture::RecoverDeleted,
                    CommandPicture::FileMask, CommandPicture::GoUp, CommandPicture::Stop, CommandPicture::HelpTopics}) {
    const wxImage image = PictureOf(kind, kSize).ConvertToImage();
    ASSERT_EQ(image.GetSize(), wxSize(kSize, kSize));
    // The bounds start inverted so the first ink pixel sets them; with no ink, extent stays
    // negative and the check fails.
    int left = kSize, right = -1, top = kSize, bottom = -1;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        // Nearly transparent pixels (alpha below 64) and pixels of the mask colour are not ink.
        if (image.HasAlpha() && image.GetAlpha(x, y) < 64) continue;
        if (image.HasMask() && image.GetRed(x, y) == image.GetMaskRed() &&
            image.GetGreen(x, y) == image.GetMaskGreen() && image.GetBlue(x, y) == image.GetMaskBlue()) {
          continue;
        }
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    // Extent is the larger side of the ink's bounding box; it must reach 30 * 3 / 4 = 22, e.g. ink
    // from x = 4 to x = 25.
    const int extent = std::max(right - left, bottom - top) + 1;
    EXPECT_GE(extent, kSize * 3 / 4) << "picture " << static_cast<int>(kind) << " spans " << extent << " of " << kSize;
  }
}

}  // namespace
