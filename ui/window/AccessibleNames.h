#pragma once

namespace twinfold {

class TableWindow;

// Names for screen readers in the table window: the bar buttons by their captions, the two Filter and
// the two Copy buttons with their direction, the grid's columns by their headings, its copy-mark
// cells as check boxes with their state, the language flag and the painted super-header and footer
// bands. Names follow the window's language as it was when the window was built; the flag's follows
// each pick.
void nameForScreenReaders(TableWindow& window);

} // namespace twinfold
