#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;

// Both texts of a memo cell side by side below the grid, the lines that differ marked on each side.
namespace twinfold::tablefold {

class MemoPanel : public QWidget
{
    Q_OBJECT
public:
    explicit MemoPanel(QWidget* parent = nullptr);

    // caption names the field and the record; a side without the text gets an empty one.
    void showTexts(const QString& caption, const QString& one, const QString& two);
    QPlainTextEdit* side(int number) const { return number == 1 ? m_one : m_two; }
    // The lines marked changed on a side (0-based), as painted.
    QList<int> markedLines(int side) const;

private:
    QLabel* m_caption;
    QPlainTextEdit* m_one;
    QPlainTextEdit* m_two;
};

} // namespace twinfold::tablefold
