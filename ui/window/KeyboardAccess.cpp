#include "ui/window/KeyboardAccess.h"

#include "ui/grid/ComparisonGrid.h"
#include "ui/menus/TableMenus.h"
#include "ui/widgets/ClickableLabel.h"
#include "ui/widgets/IconButton.h"
#include "ui/window/ButtonBar.h"
#include "ui/window/TableWindow.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>

namespace twinfold {

namespace {

// The keyboard's context-menu key and Shift+F10 reach the grid as a context-menu event; the mouse's
// right button is handled by the grid itself.
class KeyboardContextMenu : public QObject
{
public:
    KeyboardContextMenu(ComparisonGrid& grid, TableMenus& menus) : QObject(&grid), m_grid(grid), m_menus(menus) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_grid)
            return QObject::eventFilter(watched, event);
        const bool fromKeyboard = event->type() == QEvent::ContextMenu &&
                                  static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Mouse;
        // Some platforms hand the keys on as they are instead of as a context-menu event.
        bool menuKey = false;
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            menuKey = (key->key() == Qt::Key_Menu && key->modifiers() == Qt::NoModifier) ||
                      (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
        }
        if (!fromKeyboard && !menuKey)
            return QObject::eventFilter(watched, event);
        if (m_menus.contextMenu() != nullptr && m_grid.currentIndex().isValid()) {
            const QRect cell = m_grid.visualRect(m_grid.currentIndex());
            m_menus.contextMenu()->exec(m_grid.viewport()->mapToGlobal(cell.center()));
        }
        return true;
    }

private:
    ComparisonGrid& m_grid;
    TableMenus& m_menus;
};

void onKey(TableWindow& window, const QKeySequence& key, std::function<void()> action)
{
    auto* shortcut = new QShortcut(key, &window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &window, std::move(action));
}

void pressButton(TableWindow& window, const char* name)
{
    IconButton* button = window.bar() != nullptr ? window.bar()->button(QLatin1String(name)) : nullptr;
    if (button != nullptr && button->isVisible() && button->isEnabled()) {
        button->setFocus(Qt::ShortcutFocusReason);
        button->click();
    }
}

} // namespace

void installKeyboardAccess(TableWindow& window)
{
    const struct
    {
        QKeySequence key;
        const char* button;
    } buttons[] = {
        {QKeySequence(Qt::ALT | Qt::Key_C), "oBut_Comp"},
        {QKeySequence(Qt::ALT | Qt::Key_1), "oBut_1to2"},
        {QKeySequence(Qt::ALT | Qt::Key_2), "oBut_2to1"},
        {QKeySequence(Qt::ALT | Qt::Key_B), "oBut_Zip"},
        {QKeySequence(Qt::ALT | Qt::Key_X), "oBut_Exit"},
        {QKeySequence(Qt::CTRL | Qt::Key_1), "oBut_Copy1to2"},
        {QKeySequence(Qt::CTRL | Qt::Key_2), "oBut_Copy2to1"},
        {QKeySequence(Qt::Key_Escape), "oBut_Cancel"},
    };
    for (const auto& b : buttons)
        onKey(window, b.key, [&window, name = b.button] { pressButton(window, name); });

    ComparisonGrid* grid = window.grid();
    if (grid == nullptr)
        return;
    // Only while the grid is shown: after a copy the log stands in its place and only Exit is left.
    onKey(window, QKeySequence(Qt::Key_F2), [grid] {
        if (grid->isVisible())
            emit grid->superHeaderClicked();
    });
    onKey(window, QKeySequence(Qt::Key_F4), [&window] { window.openLanguageSelector(); });
    // The author notice opens the About box on a click; F1, or Tab to it and Space, does the same.
    if (auto* notice = window.findChild<ClickableLabel*>(QStringLiteral("Label_3"))) {
        notice->setFocusPolicy(Qt::TabFocus);
        onKey(window, QKeySequence(Qt::Key_F1), [notice] { emit notice->clicked(); });
    }
    if (auto* menus = grid->findChild<TableMenus*>(QStringLiteral("TableMenus"))) {
        onKey(window, QKeySequence(Qt::Key_F3), [grid, menus] {
            if (grid->isVisible())
                menus->openMarkMenu();
        });
        grid->installEventFilter(new KeyboardContextMenu(*grid, *menus));
    }
}

} // namespace twinfold
