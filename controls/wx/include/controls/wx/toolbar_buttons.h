// A frame's toolbar from a table of buttons: each with its command, tool tip, the prompt that
// pane 0 shows while the pointer is over it, and the kind of its picture; a command of 0 stands
// for a separator.
#pragma once

#include <wx/toolbar.h>

#include <initializer_list>

#include "controls/wx/theme_pictures.h"

namespace controls {

struct ToolbarButton {
  int command;  // 0: a separator
  const char* tip;
  const char* prompt;
  CommandPicture picture = {};  // none for a separator
};

// Gives BAR pictures of PICTURE_SIZE x PICTURE_SIZE, adds the buttons in order, each under its
// command's window id with the picture of its kind, and realizes the bar.
void AddToolbarButtons(wxToolBar& bar, std::initializer_list<ToolbarButton> buttons, int pictureSize);

}  // namespace controls
