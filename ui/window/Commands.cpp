#include "ui/window/Commands.h"

#include "backup/BackupList.h"
#include "config/Configuration.h"
#include "core/CopyViews.h"
#include "core/Language.h"
#include "core/WorkTable.h"
#include "platform/PathText.h"
#include "ui/base/Metrics.h"
#include "ui/base/Pause.h"
#include "ui/base/QtMessageBoxes.h"
#include "ui/base/QtText.h"
#include "ui/dialogs/BackupDialog.h"
#include "ui/grid/ComparisonGrid.h"
#include "ui/widgets/IconButton.h"
#include "ui/window/ButtonBar.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextBlock>
#include <QTextDocument>
#include <QAbstractTextDocumentLayout>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

namespace twinfold {

Commands::Commands(TableWindow& window, TableEnvironment& environment, FileTypePictures& pictures)
    : m_window(window), m_env(environment), m_pictures(pictures)
{
}

std::string Commands::workingFolder() const
{
    const std::string current = m_env.currentFolder ? m_env.currentFolder() : std::string(".");
    return platform::withTrailingSeparator(platform::withTrailingSeparator(current) + "BACKUP");
}

void Commands::disableCommands()
{
    m_window.bar()->setEnabled(ButtonBar::kBrowseSet, false);
}

void Commands::enableCommands()
{
    m_window.bar()->setEnabled(ButtonBar::kBrowseSet, true);
}

void Commands::examining(std::size_t examined, std::size_t total)
{
    const int lang = m_window.language();
    const QString text = displayText(pickText(lang, "проверено ", "examined ")) + QString::number(examined) +
                         displayText(pickText(lang, " из ", " of ")) + QString::number(total);
    if (!m_progress) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Over the middle of the grid, which the Compare leaves untouched until it fills it; the
        // strip below is taken by the bar's buttons.
        m_progress = new QLabel(&m_window);
        m_progress->setObjectName(QStringLiteral("Label_Examining"));
        m_progress->setAlignment(Qt::AlignCenter);
        m_progress->setFrameStyle(QFrame::Box | QFrame::Plain);
        m_progress->setAutoFillBackground(true);
        QPalette palette = m_progress->palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::black);
        m_progress->setPalette(palette);
        QFont font = m_window.font();
        font.setPointSize(std::max(font.pointSize(), 10) + 2);
        m_progress->setFont(font);
        // Wide enough for the largest count the text can hold, so it never changes size.
        const QString widest = displayText(pickText(lang, "проверено ", "examined ")) +
                               QString::number(total) + displayText(pickText(lang, " из ", " of ")) +
                               QString::number(total);
        const QFontMetrics metrics(font);
        const QSize size(metrics.horizontalAdvance(widest) + 4 * metrics.height(), 3 * metrics.height());
        const QRect area = m_window.grid()->isVisible() ? m_window.grid()->geometry() : m_window.rect();
        QRect place(QPoint(0, 0), size.boundedTo(m_window.size()));
        place.moveCenter(area.center());
        m_progress->setGeometry(place);
        m_progress->show();
        m_progress->raise();
    }
    m_progress->setText(text);
    // The window stays painted; clicks and keys wait in the queue until the Compare has ended, as
    // during the copy.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Commands::examiningDone()
{
    if (!m_progress)
        return;
    delete m_progress;
    m_progress = nullptr;
    QApplication::restoreOverrideCursor();
}

void Commands::refreshFooters()
{
    ComparisonGrid* grid = m_window.grid();
    grid->setFooter(5, displayText(FOOT5SIZE(m_env.table)));
    grid->setFooter(8, displayText(FOOT8ITOG(m_env.table)));
}

int Commands::MYBUTTONRUN1()
{
    CompareContext context{m_env.configuration.MYCONFIGLOAD(), m_env.table, m_pictures, m_env.boxes, *this,
                           m_window.language()};
    if (!CHECKPATHPROJECT(context))
        return 0;
    ComparisonGrid* grid = m_window.grid();
    grid->setEnabled(false);
    m_window.bar()->setVisible({"oBut_1to2", "oBut_2to1", "oBut_Zip"}, true);
    grid->resetToFirstRow();
    grid->setEnabled(true);
    refreshFooters();
    return 1;
}

void Commands::compareButton()
{
    int result = MYBUTTONRUN1();
    m_window.bar()->setLastCompare(result);
    // What the grid's focus event would do: the record counter and the menu captions follow the
    // cursor again now that the result is stored.
    m_window.grid()->CHANGETABLE();
    m_window.TBLFOCUS();
}

void Commands::buildView(int direction)
{
    ComparisonGrid* grid = m_window.grid();
    ButtonBar* bar = m_window.bar();
    grid->setEnabled(false);
    m_window.setResizable(false);
    bar->setVisible(ButtonBar::kBrowseSet, false);
    bar->setVisible({direction == 12 ? "oBut_Copy1to2" : "oBut_Copy2to1", "oBut_Cancel"}, true);
    try {
        m_env.table.buildView(direction == 12 ? CopyView::OneToTwo : CopyView::TwoToOne);
    } catch (const TableError& error) {
        if (!error.failure().failed())
            throw;
        // No view could be kept (a full disk, a folder gone): the whole table stays, and so do its
        // commands.
        bar->MYBUTT1VISIBLE();
        grid->setEnabled(true);
        m_env.boxes.stop("Stop", tableNotWrittenMessage(m_window.language(), error.failure()));
        m_window.TBLFOCUS();
        return;
    }
    int count = m_env.table.count();
    grid->resetToFirstRow();
    grid->resize(GETCLIENTWIDTH(&m_window), grid->height());
    refreshFooters();
    grid->setEnabled(true);
    if (count == 0)
        bar->setVisible({"oBut_Copy1to2", "oBut_Copy2to1"}, false);
    m_window.TBLFOCUS();
}

void Commands::MYBUTTONRUN2()
{
    buildView(12);
}

void Commands::MYBUTTONRUN3()
{
    buildView(21);
}

void Commands::MYCHECKBOX2()
{
    if (m_env.table.activeView() == CopyView::None)
        return;
    ComparisonGrid* grid = m_window.grid();
    // The table has already let a cleared row leave the view; the grid follows.
    grid->resetToFirstRow();
    if (m_env.table.count() == 0)
        m_window.bar()->setVisible({"oBut_Copy1to2", "oBut_Copy2to1"}, false);
}

void Commands::cancelView()
{
    ComparisonGrid* grid = m_window.grid();
    grid->setEnabled(false);
    m_env.table.dropView();
    grid->resetToFirstRow();
    grid->setEnabled(true);
    refreshFooters();
    m_window.bar()->MYBUTT1VISIBLE();
    m_window.TBLFOCUS();
}

void Commands::MYBUTTONRUN4()
{
    ButtonBar* bar = m_window.bar();
    bar->setVisible(ButtonBar::kBrowseSet, false);
    std::vector<std::string> files = backupFileList(m_env.table);
    // The walk over the rows leaves the work table on its last row, and the grid's cursor row is the
    // table's current row.
    ComparisonGrid* grid = m_window.grid();
    if (const int rows = grid->model()->rowCount(); rows > 0) {
        const int column = grid->currentIndex().isValid() ? grid->currentIndex().column() : 0;
        grid->setCurrentIndex(grid->model()->index(rows - 1, column));
        grid->scrollTo(grid->currentIndex());
    }
    MYBACKUPZIP(&m_window, workingFolder(), files, m_window.language(), m_env.boxes);
    bar->MYBUTT1VISIBLE();
    m_window.TBLFOCUS();
}

void Commands::showLogBox()
{
    ComparisonGrid* grid = m_window.grid();
    grid->setEnabled(false);
    grid->hide();
    m_window.bar()->setVisible(
        {"oBut_Copy1to2", "oBut_Copy2to1", "oBut_Cancel", "oBut_Comp", "oBut_1to2", "oBut_2to1", "oBut_Zip"},
        false);
    QPlainTextEdit* memo = m_window.memo();
    memo->setGeometry(0, TableWindow::kTitleHeight, GETCLIENTWIDTH(&m_window),
                      grid->frameGeometry().height());
    // The empty, see-through status strip stays where the window was made; after the window grew it
    // lies over the box's foot, paints nothing there, but would take the wheel over that part and
    // make every scroll of the box draw all of it again instead of moving the lines already drawn.
    memo->raise();
    memo->show();
    // The hidden grid had the keyboard; the log takes it, so that its keys scroll the log and the focus
    // does not fall to the author notice above it.
    memo->setFocus(Qt::OtherFocusReason);
}

void Commands::copyFiles(int direction, const std::string& title)
{
    showLogBox();
    MYBUTTONCOPYFILE(direction, title, m_env.table, m_window.language(), workingFolder(), *this);
    m_window.bar()->setVisible({"oBut_Exit"}, true);
}

void Commands::exitProgram()
{
    m_window.bar()->setEnabled({"oBut_Exit"}, false);
    m_window.close();
}

namespace {

// Adds whole lines at the end of the box and marks only them for painting. The box's layout marks
// the whole box whenever an edit ends in a line break at the very end, as every piece of the log
// does, and the box then drew every line in view again for each file, most of a copy's processor
// time. Its signals are held back during the edit; the new size is given as the layout gives it,
// and the box from the first changed line down is marked as one: the layout's mark for each new
// line made the box walk the lines in view once per line, only to find most of them below its foot
// before the scroll. Returns the first block that changed.
// The new lines keep the glyphs their layout shapes until their first paint (see
// paintedWithTheirGlyphs): a line lets go of them when it is laid out, and its paint then shaped the
// same text a second time, a sixth of what the box cost per file.
QTextBlock appendLines(QPlainTextEdit* memo, const QString& lines)
{
    QTextDocument* document = memo->document();
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    const int firstNew = document->blockCount() - 1;
    {
        const QSignalBlocker quiet(layout);
        QTextCursor end(document);
        end.movePosition(QTextCursor::End);
        end.insertText(lines);
    }
    const QTextBlock first = document->findBlockByNumber(firstNew);
    for (QTextBlock block = first; block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
    emit layout->documentSizeChanged(layout->documentSize());
    // As the box marks a changed line: from a pixel above its top, so the edge it shares with the
    // line before is drawn again too. What lies below the new lines is the box's empty ground.
    QTextCursor start(first);
    QWidget* viewport = memo->viewport();
    const int top = memo->cursorRect(start).top() - 1;
    if (top < viewport->height())
        viewport->update(0, top, viewport->width(), viewport->height() - top);
    return first;
}

// Once laid out, the new lines need their glyphs only for the paint that follows, which lets go of
// them as every line's paint does; kept for good, they would hold two kilobytes a line.
void paintedWithTheirGlyphs(QTextBlock block)
{
    for (; block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(false);
}

// What the scroll bar shows: where its slider lies, and whether it can move at all or any further.
struct ScrollBarLook
{
    QRect slider;
    bool enabled = false;
    bool atStart = false;
    bool atEnd = false;
    bool operator==(const ScrollBarLook&) const = default;
};

ScrollBarLook lookOf(const QScrollBar* bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    return {bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar),
            bar->isEnabled(), bar->value() == bar->minimum(), bar->value() == bar->maximum()};
}

// Keeps the scroll bar from painting while the box takes new lines, then paints it once if it looks
// different. Its range and position change with every file, but once the log is long the slider
// keeps its size and place at the foot, and drawing the whole bar again for every file cost more
// than the new lines themselves.
class ScrollBarPaintedWhenChanged
{
public:
    explicit ScrollBarPaintedWhenChanged(QScrollBar* bar) : m_bar(bar), m_before(lookOf(bar))
    {
        // The attribute alone, not setUpdatesEnabled, which would paint the bar anew when it is
        // switched back on.
        m_wasDisabled = bar->testAttribute(Qt::WA_UpdatesDisabled);
        bar->setAttribute(Qt::WA_UpdatesDisabled, true);
    }
    ~ScrollBarPaintedWhenChanged()
    {
        m_bar->setAttribute(Qt::WA_UpdatesDisabled, m_wasDisabled);
        if (!m_wasDisabled && !(lookOf(m_bar) == m_before))
            m_bar->update();
    }
    ScrollBarPaintedWhenChanged(const ScrollBarPaintedWhenChanged&) = delete;
    ScrollBarPaintedWhenChanged& operator=(const ScrollBarPaintedWhenChanged&) = delete;

private:
    QScrollBar* m_bar;
    ScrollBarLook m_before;
    bool m_wasDisabled = false;
};

} // namespace

void Commands::logChanged(const std::string& logText)
{
    QPlainTextEdit* memo = m_window.memo();
    // The log only grows during a copy: the box takes the new lines alone, since setting the whole
    // text again lays all of it out anew, a cost that grew with every file. A shorter text, or a box
    // emptied meanwhile, starts over.
    if (logText.size() < m_logShown || memo->document()->isEmpty())
        m_logShown = 0;
    // Up to the last complete line, so a CR LF or a character is never split between two calls.
    const std::size_t lineEnd = logText.rfind('\n');
    const std::size_t upTo =
        lineEnd == std::string::npos || lineEnd + 1 < m_logShown ? m_logShown : lineEnd + 1;
    QScrollBar* bar = memo->verticalScrollBar();
    QTextBlock firstNew;
    {
        const ScrollBarPaintedWhenChanged quietBar(bar);
        if (m_logShown == 0) {
            memo->setPlainText(displayText(logText.substr(0, upTo)));
        } else if (upTo > m_logShown) {
            firstNew = appendLines(memo, displayText(logText.substr(m_logShown, upTo - m_logShown)));
        }
        m_logShown = upTo;
        bar->setValue(bar->maximum());
        // After the scroll, so the text cursor is in view already and does not scroll the box again.
        // The box's own cursor moves along with text added where it stands, so it is mostly at the
        // end already, where moving it would only cost a walk over the lines in view; a click in the
        // box during a pause leaves it elsewhere, or with a selection, and then it is moved.
        const QTextCursor cursor = memo->textCursor();
        if (cursor.hasSelection() || !cursor.atEnd())
            memo->moveCursor(QTextCursor::End);
    }
    // The box shows each step before the file's delete and copy, which do not process messages.
    // Only what changed is painted: the lines scrolled into view, and the scroll bar when it looks
    // different; the lines already there are moved, not drawn again.
    paintedWithTheirGlyphs(firstNew);
    QCoreApplication::sendPostedEvents(memo->window(), QEvent::UpdateRequest);
}

void Commands::fileStarting()
{
    // Over the whole window, the log box included, whose text cursor would otherwise win.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void Commands::fileFinished()
{
    pauseWithEvents(kCopyPauseMilliseconds);
    QApplication::restoreOverrideCursor();
}

void Commands::logNotWritten(const FileFailure& failure)
{
    m_env.boxes.stop("Stop", copyLogNotWrittenMessage(m_window.language(), failure));
}

} // namespace twinfold
