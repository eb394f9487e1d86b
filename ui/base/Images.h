#pragma once

#include <QByteArray>
#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace twinfold {

// The pictures the executable carries (icons, bitmaps, the super-header PNG, the backup animation and
// the hand cursor), looked up by resource name without regard to letter case. A name that no resource
// carries ("4x1", "4x2") gives a null picture and no message. Each resource is decoded once and kept
// for the rest of the run, so a control that asks for its picture at every repaint costs a hash
// look-up, not a decode.
class Images
{
public:
    static QIcon icon(const QString& name);
    // Icon groups give their largest image.
    static QPixmap pixmap(const QString& name);
    // "MINIGUI_FINGER": the hand over clickable labels, flags and the large buttons.
    static QCursor handCursor();
    // The undecoded AVI file ("ZIPAVI"), for the backup dialog's player; empty when missing.
    static QByteArray animationData(const QString& name);
    // The resource file itself as the executable carries it (ICO, BMP, PNG, AVI, CUR); empty when
    // missing.
    static QByteArray resourceData(const QString& name);
    static bool exists(const QString& name);
    // Every resource name, written as the code names them.
    static QStringList names();

    // How many times a resource has been decoded from its bytes (all names, or one name).
    static int loadCount();
    static int loadCount(const QString& name);
};

} // namespace twinfold
