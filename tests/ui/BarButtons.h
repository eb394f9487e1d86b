#pragma once

#include "ui/widgets/IconButton.h"
#include "ui/window/ButtonBar.h"
#include "ui/window/TableWindow.h"

#include <QString>
#include <QtTest>

namespace twinfold::test {

// Clicks a bar button as the user would; one that is not shown or not enabled fails the test.
inline void press(TableWindow& window, const char* name)
{
    IconButton* button = window.bar()->button(QLatin1String(name));
    QVERIFY2(button != nullptr && button->isVisible() && button->isEnabled(), name);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace twinfold::test
