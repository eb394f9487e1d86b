#pragma once

#include <QDialog>
#include <QStringList>

class QDialogButtonBox;
class QListWidget;

// The fields of a key of more than one field, checked in a list of the fields both tables have:
// Space checks the current one, Enter takes the key, Esc leaves it as it was.
namespace twinfold::tablefold {

class KeyFieldsDialog : public QDialog
{
    Q_OBJECT
public:
    // The fields in their table's order, those of the key in use checked.
    KeyFieldsDialog(const QStringList& fields, const QStringList& key, QWidget* parent = nullptr);

    // The checked fields, in the list's order.
    QStringList chosenFields() const;
    QListWidget* list() const { return m_list; }

private:
    void updateButtons();

    QListWidget* m_list;
    QDialogButtonBox* m_buttons;
};

} // namespace twinfold::tablefold
