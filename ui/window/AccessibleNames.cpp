#include "ui/window/AccessibleNames.h"

#include "core/Language.h"
#include "ui/grid/ComparisonGrid.h"
#include "ui/grid/GridAccessible.h"
#include "ui/grid/GridBands.h"
#include "ui/grid/GridModel.h"
#include "ui/widgets/ClickableLabel.h"
#include "ui/widgets/IconButton.h"
#include "ui/window/ButtonBar.h"
#include "ui/window/TableWindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>

namespace twinfold {

namespace {

QString text(int language, const char* russian, const char* english)
{
    return QString::fromUtf8(pickText(language, russian, english));
}

// The bands are painted, not made of widgets: the top one reads as the super-header (a click opens
// the settings), the footer one as the footer texts.
class BandsInterface : public QAccessibleWidget
{
public:
    explicit BandsInterface(GridBands* bands) : QAccessibleWidget(bands, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override
    {
        const auto* grid = qobject_cast<const ComparisonGrid*>(widget()->parentWidget());
        if (grid == nullptr)
            return QAccessibleWidget::text(kind);
        const int language = grid->setup().currentLanguage ? grid->setup().currentLanguage() : 2;
        if (isTop(*grid)) {
            if (kind == QAccessible::Name)
                return grid->superHeaderText().simplified();
            if (kind == QAccessible::Description)
                return twinfold::text(language, "Настройки: папки, файл проекта и типы файлов (F2)",
                                      "Settings: the folders, the project file and the file types (F2)");
            return {};
        }
        if (kind == QAccessible::Name) {
            QStringList footers;
            for (int column = 1; column <= GridModel::kColumnCount; ++column)
                if (!grid->footer(column).trimmed().isEmpty())
                    footers << grid->footer(column).simplified();
            return footers.join(QStringLiteral("; "));
        }
        return {};
    }
    QAccessible::Role role() const override
    {
        const auto* grid = qobject_cast<const ComparisonGrid*>(widget()->parentWidget());
        return grid != nullptr && isTop(*grid) ? QAccessible::Button : QAccessible::StatusBar;
    }
    QStringList actionNames() const override
    {
        const auto* grid = qobject_cast<const ComparisonGrid*>(widget()->parentWidget());
        return grid != nullptr && isTop(*grid) ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& action) override
    {
        auto* grid = qobject_cast<ComparisonGrid*>(widget()->parentWidget());
        if (grid != nullptr && isTop(*grid) && action == pressAction())
            emit grid->superHeaderClicked();
    }

private:
    bool isTop(const ComparisonGrid& grid) const { return widget()->y() < grid.viewport()->y(); }
};

// The language flag and the author notice are pictures and texts that act on a click.
class ClickableInterface : public QAccessibleWidget
{
public:
    explicit ClickableInterface(ClickableLabel* label) : QAccessibleWidget(label, QAccessible::Button) {}
    QString text(QAccessible::Text kind) const override
    {
        QString value = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && value.isEmpty())
            return static_cast<const ClickableLabel*>(widget())->text();
        return value;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            emit static_cast<ClickableLabel*>(widget())->clicked();
    }
};

QAccessibleInterface* interfaceFor(const QString& className, QObject* object)
{
    if (className == QLatin1String("twinfold::GridBands"))
        return new BandsInterface(static_cast<GridBands*>(object));
    if (className == QLatin1String("twinfold::ClickableLabel"))
        return new ClickableInterface(static_cast<ClickableLabel*>(object));
    if (className == QLatin1String("twinfold::ComparisonGrid"))
        return new GridAccessible(static_cast<ComparisonGrid*>(object));
    return nullptr;
}

void nameFlag(TableWindow& window)
{
    auto* flag = window.findChild<ClickableLabel*>(QStringLiteral("Image_1"));
    auto* combo = window.findChild<QComboBox*>(QStringLiteral("ComboEx_1"));
    if (flag == nullptr || combo == nullptr)
        return;
    const int language = window.language();
    flag->setAccessibleName(text(language, "Язык: ", "Language: ") + combo->itemText(language - 1));
    flag->setAccessibleDescription(text(language, "Список языков (F4)", "The language list (F4)"));
    combo->setAccessibleName(text(language, "Язык", "Language"));
}

} // namespace

void nameForScreenReaders(TableWindow& window)
{
    static const bool installed = [] {
        QAccessible::installFactory(interfaceFor);
        return true;
    }();
    (void)installed;
    const int language = window.language();

    struct Button
    {
        const char* name;
        const char* russian;
        const char* english;
    };
    // The captions say "Filter" and "Copy" twice; the icon alone shows which way.
    const Button buttons[] = {
        {"oBut_1to2", "Фильтр: из папки 1 в папку 2", "Filter: from folder 1 to folder 2"},
        {"oBut_2to1", "Фильтр: из папки 2 в папку 1", "Filter: from folder 2 to folder 1"},
        {"oBut_Copy1to2", "Копировать из папки 1 в папку 2", "Copy from folder 1 to folder 2"},
        {"oBut_Copy2to1", "Копировать из папки 2 в папку 1", "Copy from folder 2 to folder 1"},
    };
    for (IconButton* button : window.findChildren<IconButton*>()) {
        if (!button->caption().isEmpty())
            button->setAccessibleName(button->captionLines().join(QLatin1Char(' ')));
        if (!button->toolTip().isEmpty())
            button->setAccessibleDescription(button->toolTip());
    }
    if (ButtonBar* bar = window.bar())
        for (const Button& b : buttons)
            if (IconButton* button = bar->button(QLatin1String(b.name)))
                button->setAccessibleName(text(language, b.russian, b.english));

    if (ComparisonGrid* grid = window.grid()) {
        QStringList headings;
        for (int column = 1; column <= GridModel::kColumnCount; ++column)
            headings << grid->heading(column).simplified();
        // The copy-mark and file-type columns show pictures where the others have headings.
        headings[1] = text(language, "Копировать", "Copy");
        headings[2] = text(language, "Тип файла", "File type");
        grid->gridModel()->setHeadings(headings);
        grid->gridModel()->setCopyMarkName(text(language, "Копировать", "Copy"));
        grid->setAccessibleName(text(language, "Файлы папки 1 и папки 2", "Files of folder 1 and folder 2"));
    }

    nameFlag(window);
    if (auto* combo = window.findChild<QComboBox*>(QStringLiteral("ComboEx_1")))
        QObject::connect(combo, &QComboBox::activated, &window, [&window] { nameFlag(window); });
}

} // namespace twinfold
