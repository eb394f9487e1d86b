#include "tablefold/window/StructurePanel.h"

#include "tablefold/cli/ReportValues.h"
#include "tablefold/window/RecordColours.h"
#include "tablefold/window/WindowLanguage.h"

#include <QHeaderView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace twinfold::tablefold {

namespace {

QString changeText(FieldChangeKind kind)
{
    switch (kind) {
    case FieldChangeKind::Added: return say("добавлено в таблице 2", "added in table 2");
    case FieldChangeKind::Removed: return say("нет в таблице 2", "removed in table 2");
    case FieldChangeKind::Retyped: return say("другой тип", "retyped");
    case FieldChangeKind::Resized: return say("другой размер", "resized");
    case FieldChangeKind::Moved: return say("перемещено", "moved");
    }
    return {};
}

bool named(const std::vector<std::string>& names, const std::string& name)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return sameFieldName(n, name); });
}

} // namespace

StructurePanel::StructurePanel(QWidget* parent)
    : QWidget(parent), m_toggle(new QToolButton(this)), m_list(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("StructurePanel"));
    m_toggle->setObjectName(QStringLiteral("StructureToggle"));
    m_toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toggle->setCheckable(true);
    m_toggle->setAutoRaise(true);
    m_list->setObjectName(QStringLiteral("StructureList"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({say("Поле", "Field"), say("Таблица 1", "Table 1"), say("Таблица 2", "Table 2"),
                             say("Различие", "Difference")});
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->setToolTip(say("Снимите отметку, чтобы не сравнивать поле", "Clear the mark to leave a field out of the comparison"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toggle, 0, Qt::AlignLeft);
    layout->addWidget(m_list);
    connect(m_toggle, &QToolButton::toggled, this, [this](bool open) {
        m_list->setVisible(open);
        updateCaption();
    });
    connect(m_list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        if (!m_filling && column == 0)
            emit ignoredChanged();
    });
    setOpen(false);
}

void StructurePanel::clear()
{
    m_list->clear();
    m_differences = 0;
    m_shown = false;
    updateCaption();
}

void StructurePanel::showFields(const Comparison& comparison, int missingSide, const std::vector<std::string>& ignored)
{
    m_filling = true;
    m_list->clear();
    m_differences = 0;
    m_shown = true;
    const xbase::TableInfo& one = comparison.info(1);
    const xbase::TableInfo& two = comparison.info(2);
    const auto descriptor = [&](int side, int field) {
        if (field < 0 || side == missingSide)
            return QStringLiteral("-");
        return QString::fromStdString(fieldDescriptor(comparison.info(side).fields[static_cast<std::size_t>(field)]));
    };
    // Table 2's fields in its order, then those that table 1 alone has.
    std::vector<std::string> names;
    for (const xbase::Field& field : two.fields)
        if (!field.hidden())
            names.push_back(field.name);
    for (const xbase::Field& field : one.fields)
        if (!field.hidden() && findField(two, field.name) < 0)
            names.push_back(field.name);
    std::vector<std::string> key;
    for (const FieldPair& pair : comparison.keyFields())
        key.push_back(one.fields[static_cast<std::size_t>(pair.field1)].name);
    for (const std::string& name : names) {
        const FieldPair pair{findField(one, name), findField(two, name)};
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, QString::fromStdString(name));
        item->setText(1, descriptor(1, pair.field1));
        item->setText(2, descriptor(2, pair.field2));
        const bool isIgnored = named(ignored, name);
        const bool isKey = named(key, name);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (!isKey)
            flags |= Qt::ItemIsUserCheckable;
        item->setFlags(flags);
        item->setCheckState(0, isIgnored ? Qt::Unchecked : Qt::Checked);
        QStringList differences;
        if (isKey)
            differences << say("ключ", "key");
        if (isIgnored)
            differences << say("не сравнивается", "left out");
        if (missingSide == 0) {
            bool differs = false;
            for (const FieldChange& change : comparison.structure().changes)
                if (change.fields.field1 == pair.field1 && change.fields.field2 == pair.field2) {
                    differences << changeText(change.kind);
                    differs = true;
                }
            if (differs) {
                ++m_differences;
                for (int column = 0; column < 4; ++column)
                    item->setBackground(column, recordColours::changedCell);
            }
        }
        item->setText(3, differences.join(QStringLiteral(", ")));
    }
    m_filling = false;
    updateCaption();
}

std::vector<std::string> StructurePanel::ignoredFields() const
{
    std::vector<std::string> ignored;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (item->checkState(0) == Qt::Unchecked)
            ignored.push_back(item->text(0).toStdString());
    }
    return ignored;
}

bool StructurePanel::isOpen() const
{
    return m_toggle->isChecked();
}

void StructurePanel::setOpen(bool open)
{
    m_toggle->setChecked(open);
    m_list->setVisible(open);
    updateCaption();
}

QString StructurePanel::caption() const
{
    return m_toggle->text();
}

void StructurePanel::updateCaption()
{
    const QString arrow = isOpen() ? QStringLiteral("\u25be ") : QStringLiteral("\u25b8 ");
    // Before a comparison, or after one that was refused, there is nothing to tell of the fields.
    if (!m_shown) {
        m_toggle->setText(arrow + say("Структура: не сравнивалась", "Structure: not compared"));
        return;
    }
    const QString count = m_differences == 0
                              ? say("структура совпадает", "the structures are the same")
                              : say("различий в структуре: %1", "structure differences: %1").arg(m_differences);
    const int fields = m_list->topLevelItemCount();
    m_toggle->setText(arrow + say("Структура (", "Structure (") +
                      sayCount(static_cast<unsigned long long>(fields), QString::number(fields), "поле", "поля", "полей",
                               "field", "fields") +
                      QStringLiteral("): ") + count);
}

} // namespace twinfold::tablefold
