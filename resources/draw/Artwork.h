#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace twinfold {

// The program's artwork, drawn with QPainter so that every picture can be regenerated from source.

// The program icon at any size: two folders and the arrows between them. badge adds the round "i"
// of the About box.
QImage drawProgramIcon(int size, bool badge = false);
// Tablefold's icon at any size, drawn as the program icon is: two tables and the arrows between them.
QImage drawTablefoldIcon(int size);
// A 48x48 button icon; the hover version is drawn dark on yellow where the normal one is light, so
// that it stays visible on the black-captioned hover look. kind: comp, copy12, copy21, zip, exit,
// cancel, floppy, help, folder, project.
QImage drawButtonIcon(const QString& kind, bool hover);
// The 28x28 check box, ticked or empty.
QImage drawCheckBox(bool ticked);
// A 16x16 flag: ru, en, uk, byr, kzn.
QImage drawFlag(const QString& country);
// The 79x79 gear of the grid's super-header, transparent around it.
QImage drawSettingsPicture();
// The 260x40 frames of files flying into a box, 8-bit indexed over one palette.
QList<QImage> drawBackupAnimation(int frameCount);
// The 32x32 pointing hand whose finger tip is at (6, 0).
QImage drawHandCursor();

} // namespace twinfold
