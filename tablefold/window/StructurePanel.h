#pragma once

#include "tablefold/engine/Comparison.h"

#include <QWidget>

#include <string>
#include <vector>

class QToolButton;
class QTreeWidget;

// The fields of both tables side by side, matched by name: each table's type and size, and what
// differs (added, removed, retyped, resized, moved). Its check boxes choose the fields compared;
// the key's fields stay compared. It opens by itself when the structures differ.
namespace twinfold::tablefold {

class StructurePanel : public QWidget
{
    Q_OBJECT
public:
    explicit StructurePanel(QWidget* parent = nullptr);

    // The fields of the comparison's tables; ignored and key fields by name. A missing side shows none.
    void showFields(const Comparison& comparison, int missingSide, const std::vector<std::string>& ignored);
    void clear();
    std::vector<std::string> ignoredFields() const;
    int differenceCount() const { return m_differences; }
    QString caption() const;
    bool isOpen() const;
    void setOpen(bool open);
    QTreeWidget* list() const { return m_list; }

signals:
    // A field was switched in or out of the comparison.
    void ignoredChanged();

private:
    void updateCaption();

    QToolButton* m_toggle;
    QTreeWidget* m_list;
    int m_differences = 0;
    bool m_shown = false; // whether the list shows a comparison's fields
    bool m_filling = false;
};

} // namespace twinfold::tablefold
