#pragma once

#include <QApplication>
#include <QDir>
#include <QString>
#include <QWidget>
#include <QtTest>

namespace twinfold::test {

// The README's pictures are saved only when a folder is named for them: TWINFOLD_SCREENSHOT_DIR, or
// else TWINFOLD_SCREENSHOTS. Empty when neither is set.
inline QString screenshotFolder()
{
    for (const char* variable : {"TWINFOLD_SCREENSHOT_DIR", "TWINFOLD_SCREENSHOTS"})
        if (qEnvironmentVariableIsSet(variable))
            return qEnvironmentVariable(variable);
    return {};
}

// Saves the widget as it is drawn now as fileName in the screenshot folder; nothing without a folder.
inline void saveScreenshot(QWidget& widget, const QString& fileName)
{
    const QString folder = screenshotFolder();
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QApplication::processEvents();
    const QString file = folder + QLatin1Char('/') + fileName;
    QVERIFY2(widget.grab().save(file), qPrintable(file));
}

} // namespace twinfold::test
