#pragma once

#include "ui/base/Images.h"
#include "ui/widgets/IconButton.h"

#include <QColor>
#include <QString>

namespace twinfold {

// A large button of the bottom row of a dialog: white caption turning black under the mouse, hand
// cursor, left out of the Tab order. The caption is set by the caller.
inline IconButton* makeDialogButton(QWidget* parent, const char* name, const QString& icon,
                                    const QString& hoverIcon, const QColor& background,
                                    const QString& captionFace, int captionPoints)
{
    auto* button = new IconButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIconNames(icon, hoverIcon);
    button->setBackground(background);
    button->setCaptionFont(captionFace, captionPoints, true);
    button->setTextColour(QColor(255, 255, 255));
    button->setHoverTextColour(QColor(0, 0, 0));
    button->setInTabOrder(false);
    button->setCursor(Images::handCursor());
    return button;
}

} // namespace twinfold
