#pragma once

namespace twinfold {

class TableWindow;

// The table window's keys, so that every command works without a mouse:
//   Alt+C Compare, Alt+1 / Alt+2 Filter 1->2 / 2->1, Alt+B Backup, Alt+X Exit,
//   Ctrl+1 / Ctrl+2 Copy 1->2 / 2->1, Esc Cancel (while a filtered view is shown),
//   F2 the settings dialog (as a click on the super-header), F3 the mark menu (as a click on the
//   check-box column's header), F4 the language list (as a click on the flag),
//   Menu or Shift+F10 the row's context menu at the current row, F1 the About box.
// A key does what its button does only while that button is shown and enabled.
void installKeyboardAccess(TableWindow& window);

} // namespace twinfold
