/*
 * Fills a toolbar from a button list: a zero command becomes a separator, every other button a
 * tool with its picture, then Realize lays them out.
 */
#include "controls/wx/toolbar_buttons.h"

#include "controls/wx/command_ids.h"

namespace controls {

void AddToolbarButtons(wxToolBar& bar, std::initializer_list<ToolbarButton> buttons, int pictureSize) {
  bar.SetToolBitmapSize(wxSize(pictureSize, pictureSize));
  for (const ToolbarButton& b : buttons) {
    if (b.command == 0) {
      bar.AddSeparator();
    } else {
      bar.AddTool(WxIdOf(b.command), b.tip, PictureOf(b.picture, pictureSize), wxNullBitmap, wxITEM_NORMAL, b.tip,
                  b.prompt);
    }
  }
  bar.Realize();
}

}  // namespace controls
