/*
 * Builds a wxMenuBar from nested item tables, converting each text from UTF-8 and mapping each
 * command to its wx id, then checks the listed commands across the whole bar.
 */
#include "controls/wx/menu_table.h"

#include "controls/wx/command_ids.h"

namespace controls {

namespace {

wxMenu* BuildMenu(const std::vector<MenuItem>& items) {
  auto* menu = new wxMenu;
  for (const MenuItem& item : items) {
    // A nonempty submenu takes precedence, so such an entry's command is ignored; otherwise a
    // command of zero marks a separator.
    if (!item.submenu.empty()) {
      menu->AppendSubMenu(BuildMenu(item.submenu), wxString::FromUTF8(item.text));
    } else if (item.command == 0) {
      menu->AppendSeparator();
    } else {
      menu->Append(WxIdOf(item.command), wxString::FromUTF8(item.text), wxString::FromUTF8(item.prompt), item.kind);
    }
  }
  return menu;
}

}  // namespace

wxMenuBar* BuildMenuBar(std::initializer_list<MenuTitle> menus, std::initializer_list<int> checked) {
  auto* bar = new wxMenuBar;
  for (const MenuTitle& menu : menus) bar->Append(BuildMenu(menu.items), wxString::FromUTF8(menu.title));
  for (int command : checked) bar->Check(WxIdOf(command), true);
  return bar;
}

}  // namespace controls
