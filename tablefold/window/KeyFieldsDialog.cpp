#include "tablefold/window/KeyFieldsDialog.h"

#include "tablefold/window/WindowLanguage.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace twinfold::tablefold {

KeyFieldsDialog::KeyFieldsDialog(const QStringList& fields, const QStringList& key, QWidget* parent)
    : QDialog(parent), m_list(new QListWidget(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("KeyFieldsDialog"));
    setWindowTitle(say("Поля ключа", "Key fields"));
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(say("Записи сопоставляются по всем &отмеченным полям вместе:",
                                   "The records are matched by all the &checked fields together:"),
                               this);
    caption->setBuddy(m_list);
    layout->addWidget(caption);
    m_list->setObjectName(QStringLiteral("KeyFieldsList"));
    for (const QString& field : fields) {
        auto* item = new QListWidgetItem(field, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(key.contains(field, Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
    }
    m_list->setCurrentRow(0);
    layout->addWidget(m_list);
    layout->addWidget(m_buttons);
    connect(m_list, &QListWidget::itemChanged, this, &KeyFieldsDialog::updateButtons);
    // Enter in the list takes the key, as the default button would.
    connect(m_list, &QListWidget::itemActivated, this, [this] {
        if (m_buttons->button(QDialogButtonBox::Ok)->isEnabled())
            accept();
    });
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    updateButtons();
    m_list->setFocus();
}

QStringList KeyFieldsDialog::chosenFields() const
{
    QStringList chosen;
    for (int row = 0; row < m_list->count(); ++row)
        if (m_list->item(row)->checkState() == Qt::Checked)
            chosen << m_list->item(row)->text();
    return chosen;
}

void KeyFieldsDialog::updateButtons()
{
    // A key needs a field; "record number" is the key choice's own entry.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!chosenFields().isEmpty());
}

} // namespace twinfold::tablefold
