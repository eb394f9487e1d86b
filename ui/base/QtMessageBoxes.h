#pragma once

#include "core/MessageBoxes.h"

#include <QIcon>
#include <QList>
#include <QString>

class QWidget;

namespace twinfold {

// The message boxes of the windows: stop and information boxes that stay on top of other windows.
// Tests switch on recording, so a box is noted instead of waiting for a person to press OK.
class QtMessageBoxes : public MessageBoxes
{
public:
    enum class Kind
    {
        Stop,
        Information,
        About,
    };
    struct ShownBox
    {
        Kind kind = Kind::Information;
        QString title;
        QString text; // as shown: line feeds, no CR
    };

    explicit QtMessageBoxes(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    void stop(const std::string& title, const std::string& text) override;
    void information(const std::string& title, const std::string& text) override;

    static void showStop(QWidget* parent, const QString& title, const QString& text);
    static void showInformation(QWidget* parent, const QString& title, const QString& text);
    // An information box with a picture of the program's own in place of the standard icon.
    static void showWithIcon(QWidget* parent, const QString& title, const QString& text, const QIcon& icon);

    // Test seam: while recording, boxes are appended to shownBoxes() and return at once as if OK
    // had been pressed. With echo each box is also written to stdout as "BOX|kind|title|text".
    static void setRecording(bool on, bool echoToStdout = false);
    static QList<ShownBox> shownBoxes();
    static void clearShownBoxes();

private:
    QWidget* m_parent = nullptr;
};

} // namespace twinfold
