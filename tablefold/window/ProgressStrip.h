#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// What the window says while a comparison or an export runs: nothing for the first half second,
// which most comparisons do not outlast, then what is being done, a progress bar and Cancel.
namespace twinfold::tablefold {

class BackgroundRun;

class ProgressStrip : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kQuietMilliseconds = 500;

    ProgressStrip(BackgroundRun& run, QWidget* parent = nullptr);

    // The run has started with that task; the strip shows once it has run for half a second.
    void follow(const QString& task);
    QProgressBar* bar() const { return m_bar; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void poll();

    BackgroundRun& m_run;
    QLabel* m_task;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    QTimer m_timer;
    QElapsedTimer m_since;
};

} // namespace twinfold::tablefold
