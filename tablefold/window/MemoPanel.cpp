#include "tablefold/window/MemoPanel.h"

#include "tablefold/window/LineDifferences.h"
#include "tablefold/window/RecordColours.h"
#include "tablefold/window/WindowLanguage.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolButton>

namespace twinfold::tablefold {

namespace {

void markLines(QPlainTextEdit& edit, const std::vector<bool>& changed)
{
    QList<QTextEdit::ExtraSelection> marks;
    QTextBlock block = edit.document()->firstBlock();
    for (std::size_t line = 0; block.isValid() && line < changed.size(); ++line, block = block.next()) {
        if (!changed[line])
            continue;
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(block);
        mark.format.setBackground(recordColours::changedCell);
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        marks.append(mark);
    }
    edit.setExtraSelections(marks);
}

QPlainTextEdit* makeSide(QWidget* parent, int side)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(QStringLiteral("MemoText%1").arg(side));
    edit->setReadOnly(true);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    return edit;
}

} // namespace

MemoPanel::MemoPanel(QWidget* parent)
    : QWidget(parent), m_caption(new QLabel(this)), m_one(makeSide(this, 1)), m_two(makeSide(this, 2))
{
    setObjectName(QStringLiteral("MemoPanel"));
    auto* close = new QToolButton(this);
    close->setText(QStringLiteral("\u2715"));
    close->setToolTip(say("Закрыть (Esc)", "Close (Esc)"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->addWidget(m_caption, 0, 0);
    layout->addWidget(close, 0, 1, Qt::AlignRight);
    layout->addWidget(m_one, 1, 0);
    layout->addWidget(m_two, 1, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
}

void MemoPanel::showTexts(const QString& caption, const QString& one, const QString& two)
{
    m_caption->setText(caption);
    // A line break is one character in the document: CR LF (DOS memos) becomes LF.
    QString text1 = one, text2 = two;
    text1.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text2.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_one->setPlainText(text1);
    m_two->setPlainText(text2);
    const ChangedLines changed = changedLines(splitLines(text1.toStdString()), splitLines(text2.toStdString()));
    markLines(*m_one, changed.one);
    markLines(*m_two, changed.two);
    show();
}

QList<int> MemoPanel::markedLines(int side) const
{
    QList<int> lines;
    for (const QTextEdit::ExtraSelection& mark : (side == 1 ? m_one : m_two)->extraSelections())
        lines.append(mark.cursor.blockNumber());
    return lines;
}

} // namespace twinfold::tablefold
