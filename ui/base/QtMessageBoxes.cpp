#include "ui/base/QtMessageBoxes.h"

#include "ui/base/FittedMessageBox.h"
#include "ui/base/QtText.h"

#include <QMessageBox>
#include <cstdio>

namespace twinfold {

namespace {

bool g_recording = false;
bool g_echo = false;
QList<QtMessageBoxes::ShownBox> g_shown;

bool recorded(QtMessageBoxes::Kind kind, const QString& title, const QString& text)
{
    if (!g_recording)
        return false;
    g_shown.append({kind, title, text});
    if (g_echo) {
        // A child process that ends abruptly still tells its parent test what it showed.
        QString line =
            QStringLiteral("BOX|%1|%2|%3\n").arg(int(kind)).arg(title, QString(text).replace('\n', "\\n"));
        std::fputs(line.toUtf8().constData(), stdout);
        std::fflush(stdout);
    }
    return true;
}

void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
             const QIcon* picture = nullptr)
{
    FittedMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    // The boxes must not vanish behind the table window, which is itself created top-most.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (picture != nullptr && !picture->isNull())
        box.setIconPixmap(picture->pixmap(48, 48));
    box.exec();
}

} // namespace

void QtMessageBoxes::stop(const std::string& title, const std::string& text)
{
    showStop(m_parent, qs(title), displayText(text));
}

void QtMessageBoxes::information(const std::string& title, const std::string& text)
{
    showInformation(m_parent, qs(title), displayText(text));
}

void QtMessageBoxes::showStop(QWidget* parent, const QString& title, const QString& text)
{
    if (!recorded(Kind::Stop, title, text))
        showBox(parent, QMessageBox::Critical, title, text);
}

void QtMessageBoxes::showInformation(QWidget* parent, const QString& title, const QString& text)
{
    if (!recorded(Kind::Information, title, text))
        showBox(parent, QMessageBox::Information, title, text);
}

void QtMessageBoxes::showWithIcon(QWidget* parent, const QString& title, const QString& text,
                                  const QIcon& icon)
{
    if (!recorded(Kind::About, title, text))
        showBox(parent, QMessageBox::Information, title, text, &icon);
}

void QtMessageBoxes::setRecording(bool on, bool echoToStdout)
{
    g_recording = on;
    g_echo = echoToStdout;
}

QList<QtMessageBoxes::ShownBox> QtMessageBoxes::shownBoxes()
{
    return g_shown;
}

void QtMessageBoxes::clearShownBoxes()
{
    g_shown.clear();
}

} // namespace twinfold
