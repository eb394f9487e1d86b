#pragma once

#include <QString>
#include <QWidget>
#include <QtGlobal>

namespace twinfold::test {

// A window's control by its objectName; a missing one ends the test run, as nothing after it could
// be checked.
template <typename T> T* control(QWidget& window, const char* name)
{
    T* widget = window.findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

} // namespace twinfold::test
