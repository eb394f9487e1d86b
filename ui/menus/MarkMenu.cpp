#include "ui/menus/MarkMenu.h"

#include "ui/base/ErrorReport.h"
#include "ui/base/Images.h"
#include "ui/base/Metrics.h"
#include "ui/base/Pause.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>

namespace twinfold {

namespace {

QPointer<QMenu> g_recentMenu;
QPointer<QWidget> g_recentOwner;

// Menus built with item images show them 32 pixels high; the style's small icon size would shrink
// the 28-pixel check pictures of the mark menu.
class MarkMenuStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_SmallIconSize && qobject_cast<const QMenu*>(widget) != nullptr)
            return 32;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

QStyle* markMenuStyle()
{
    // Outlives every menu that uses it: a style must not go before its widgets.
    static QPointer<MarkMenuStyle> style;
    if (style.isNull()) {
        style = new MarkMenuStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

QWidget* windowNamed(const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name)
            return widget;
    return nullptr;
}

// The window's own popup menu, replaced whenever it gets a new one.
QMenu* replaceWindowPopup(QWidget* window)
{
    for (QMenu* old :
         window->findChildren<QMenu*>(QLatin1String(kWindowPopupName), Qt::FindDirectChildrenOnly))
        old->deleteLater();
    auto* menu = new QMenu(window);
    menu->setObjectName(QLatin1String(kWindowPopupName));
    setMostRecentPopup(menu, window);
    return menu;
}

} // namespace

void setMostRecentPopup(QMenu* menu, QWidget* owner)
{
    g_recentMenu = menu;
    g_recentOwner = owner;
}

void SHOWCONTEXTMENU(const QString& windowName, int row, int column, bool useGivenPosition)
{
    const QPoint mouse = QCursor::pos();
    QWidget* owner = windowNamed(windowName);
    if (owner == nullptr)
        owner = g_recentOwner;
    if (owner == nullptr)
        ErrorReport::PROGRAMERROR("Context Menu is not defined. Program terminated");
    if (!useGivenPosition && row == 0 && column == 0) {
        row = mouse.y();
        column = mouse.x();
    }
    QMenu* menu = g_recentMenu;
    if (menu == nullptr)
        return;
    owner->window()->raise();
    owner->window()->activateWindow();
    menu->exec(QPoint(column, row));
}

int FORMA_SELECTCHECK(const QString& windowName, int, int)
{
    QWidget* window = windowNamed(windowName);
    int choice = kNoMarkChoice;
    {
        // "Font_CM1" and "Font_CM2" live for this one use.
        const QFont plainFont = makeFont(QStringLiteral("Times New Roman"), 16);
        const QFont boldFont = makeFont(QStringLiteral("Comic Sans MS"), 16, true);

        auto* menu = new QMenu(window);
        menu->setStyle(markMenuStyle());
        struct Item
        {
            const char* caption;
            const char* image;
            const QFont& font;
            int choice;
        };
        const Item items[] = {
            {"пометить все", "CheckT28", boldFont, kMarkAll},
            {"снять пометку у всех", "CheckF28", boldFont, kClearAll},
            {nullptr, nullptr, plainFont, 0},
            {"выход", nullptr, plainFont, kMarkLeave},
        };
        for (const Item& item : items) {
            if (item.caption == nullptr) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(QString::fromUtf8(item.caption));
            if (item.image != nullptr)
                action->setIcon(Images::icon(QLatin1String(item.image)));
            action->setFont(item.font);
            const int value = item.choice;
            QObject::connect(action, &QAction::triggered, menu, [&choice, value] { choice = value; });
        }
        setMostRecentPopup(menu, window);
        SHOWCONTEXTMENU(windowName, 0, 0);
        // Lets through what the popup left queued; a key pressed meanwhile ends the wait at once.
        pauseWithEvents(10);

        // A later right click on the window finds an empty menu.
        if (window != nullptr)
            replaceWindowPopup(window);
        delete menu;
    }
    return choice;
}

} // namespace twinfold
