#pragma once

#include <QString>

class QMenu;
class QWidget;

namespace twinfold {

// What the mark menu returns.
enum MarkChoice
{
    kNoMarkChoice = -1, // dismissed (Escape, a click elsewhere)
    kMarkLeave = 0,     // "выход"
    kMarkAll = 1,
    kClearAll = 2,
};

// The popup menu that a later popup display shows, with the window it belongs to. Each menu built
// registers itself here; a menu deleted later simply leaves nothing to show.
void setMostRecentPopup(QMenu* menu, QWidget* owner);

// _SHOWCONTEXTMENU (a name with a leading underscore and a capital is reserved in C++): shows the
// most recently built popup menu modally, owned by the named window, else by the window of that
// menu; with row and column 0 and no use of the given position, at the mouse. With no owner the
// program ends through the general error report.
void SHOWCONTEXTMENU(const QString& windowName = {}, int row = 0, int column = 0,
                     bool useGivenPosition = false);

// The mark menu of the copy-mark column: "пометить все", "снять пометку у всех", "выход". The two
// positions are not used; the menu opens at the mouse. Returns a MarkChoice.
int FORMA_SELECTCHECK(const QString& windowName, int row = 0, int column = 0);

// The object name of the popup menu a window keeps after the mark menu: an empty one.
inline constexpr const char* kWindowPopupName = "WindowPopupMenu";

} // namespace twinfold
