// The copy's log box as the window shows it while a real copy runs: the box paints only what changed
// for each file (the new lines, the scroll bar when its slider moved), so what stands on the screen
// must at every step be what a fresh paint of the box draws, and the box must follow the last line,
// also when long paths wrap.
#include "WindowFixture.h"

#include "core/FileCopy.h"
#include "ui/base/QtMessageBoxes.h"
#include "ui/window/Commands.h"
#include "ui/window/TableWindow.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>

#include <functional>
#include <string>
#include <vector>

using namespace twinfold;
using twinfold::test::WindowFixture;

namespace {

constexpr std::int64_t kOld = 1459500000;

// The table window's own log box; after each file the events that arrived are processed at once
// where the window would pause, and each step of the log is checked as it stands on the screen.
class CheckedProgress : public CopyProgress
{
public:
    CheckedProgress(TableWindow& window, const std::function<void()>& check)
        : m_window(window), m_check(check)
    {
    }
    void logChanged(const std::string& text) override
    {
        m_window.commands()->logChanged(text);
        m_check();
    }
    void fileStarting() override { m_window.commands()->fileStarting(); }
    void fileFinished() override
    {
        QApplication::processEvents();
        if (pause)
            pause();
        QApplication::restoreOverrideCursor();
    }
    void logNotWritten(const FileFailure& failure) override { m_window.commands()->logNotWritten(failure); }
    // What the user does during the pause after a file, if anything.
    std::function<void()> pause;

private:
    TableWindow& m_window;
    std::function<void()> m_check;
};

// The box as the screen holds it now, and as a paint of it from scratch draws it.
QImage onScreen(QPlainTextEdit* memo)
{
    QWidget* window = memo->window();
    const QRect place(memo->mapTo(window, QPoint(0, 0)), memo->size());
    return window->screen()
        ->grabWindow(window->winId(), place.x(), place.y(), place.width(), place.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage freshPaint(QPlainTextEdit* memo)
{
    return memo->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class CopyLogBoxTest : public QObject
{
    Q_OBJECT

private slots:
    // A message box would wait for a click no one gives.
    void initTestCase() { QtMessageBoxes::setRecording(true, false); }
    void screenShowsTheWholeBoxAtEveryStep_data();
    void screenShowsTheWholeBoxAtEveryStep();
};

void CopyLogBoxTest::screenShowsTheWholeBoxAtEveryStep_data()
{
    // Window size, file count, and a folder name that makes the log's lines wrap or not. The counts
    // take the log from fewer lines than the box holds, past the moment it fills, to where the
    // slider has shrunk to its smallest and stays.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("files");
    QTest::addColumn<std::string>("folder");
    QTest::newRow("small window, short lines") << QSize(800, 520) << 60 << std::string("src");
    QTest::newRow("small window, wrapped lines")
        << QSize(800, 520) << 40 << "src/" + std::string(70, 'w') + "/very long folder name";
    QTest::newRow("large window, short lines") << QSize(1344, 950) << 200 << std::string("src");
    QTest::newRow("large window, wrapped lines")
        << QSize(1344, 950) << 40 << "src/" + std::string(150, 'w') + "/very long folder name";
}

void CopyLogBoxTest::screenShowsTheWholeBoxAtEveryStep()
{
    QFETCH(QSize, size);
    QFETCH(int, files);
    QFETCH(std::string, folder);
    WindowFixture f;
    std::vector<std::string> entries;
    for (int i = 0; i < files; ++i) {
        const std::string name = folder + "/модуль" + std::to_string(i) + ".prg";
        entries.push_back(name);
        f.writeFile("p1/" + name, "function main" + std::to_string(i), kOld + 3600);
        f.writeFile("p2/" + name, "old", kOld);
    }
    f.writeProject(entries);
    QDir().mkpath(QString::fromStdString(f.path("work/BACKUP")));
    f.configure(f.folder1(), f.folder2(), f.path("p1/demo.hbp"));

    int steps = 0, firstDifferent = -1, firstNotAtEnd = -1, stepsScrolled = 0, sliderMoves = 0;
    int clickedAt = -1, firstCursorAway = -1;
    std::string log;
    int code = f.runMain([&](TableWindow& w) {
        w.resize(size);
        QApplication::processEvents();
        w.commands()->compareButton();
        w.commands()->MYBUTTONRUN2();
        w.commands()->showLogBox();
        QApplication::processEvents();
        QPlainTextEdit* memo = w.memo();
        QScrollBar* bar = memo->verticalScrollBar();
        int lastSlider = -1;
        CheckedProgress progress(w, [&] {
            ++steps;
            if (firstDifferent < 0) {
                const QImage shown = onScreen(memo), fresh = freshPaint(memo);
                if (shown != fresh) {
                    firstDifferent = steps;
                    shown.save(QDir::temp().filePath(QStringLiteral("copy-log-box-on-screen.png")));
                    fresh.save(QDir::temp().filePath(QStringLiteral("copy-log-box-fresh.png")));
                }
            }
            // The last line of the log (the box's last, empty line follows its line end) is in view.
            QTextCursor end(memo->document());
            end.movePosition(QTextCursor::End);
            const QRect endLine = memo->cursorRect(end);
            if (firstNotAtEnd < 0 &&
                (bar->value() != bar->maximum() || endLine.bottom() > memo->viewport()->height() ||
                 endLine.top() < 0))
                firstNotAtEnd = steps;
            if (bar->value() > 0)
                ++stepsScrolled;
            if (bar->sliderPosition() != lastSlider) {
                ++sliderMoves;
                lastSlider = bar->sliderPosition();
            }
            // The text cursor ends each step at the end, without a selection, also after the user
            // clicked into the box and selected some of the text during a pause.
            const QTextCursor cursor = memo->textCursor();
            if (firstCursorAway < 0 && (cursor.hasSelection() || !cursor.atEnd()))
                firstCursorAway = steps;
        });
        progress.pause = [&] {
            if (steps % 7 != 3)
                return;
            QTextCursor selection(memo->document());
            selection.setPosition(2);
            selection.setPosition(9, QTextCursor::KeepAnchor);
            memo->setTextCursor(selection);
            clickedAt = steps;
        };
        memo->clear();
        log = MYBUTTONCOPYFILE(12, "Copy", w.table(), 2, w.commands()->workingFolder(), progress);
        w.close();
    });
    QCOMPARE(code, 0);
    // The head, one step a file, the end.
    QCOMPARE(steps, files + 2);
    QVERIFY2(firstDifferent < 0, qPrintable(QStringLiteral("the screen differs from a fresh paint at step %1 "
                                                           "(pictures in the temporary folder)")
                                                .arg(firstDifferent)));
    QVERIFY2(firstNotAtEnd < 0, qPrintable(QStringLiteral("not at the end at step %1").arg(firstNotAtEnd)));
    QVERIFY(clickedAt > 0);
    QVERIFY2(firstCursorAway < 0,
             qPrintable(QStringLiteral("the text cursor is not at the end at step %1").arg(firstCursorAway)));
    // The fixture did take the box past what it holds, with the slider moving.
    QVERIFY(stepsScrolled > steps / 2);
    QVERIFY(sliderMoves > 5);
    QVERIFY(log.find(" >> End of processing <<") != std::string::npos);
}

QTEST_MAIN(CopyLogBoxTest)
#include "CopyLogBoxTest.moc"
