#include "tablefold/window/ProgressStrip.h"

#include "tablefold/window/BackgroundRun.h"
#include "tablefold/window/WindowLanguage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace twinfold::tablefold {

namespace {

// Often enough for the bar to move smoothly, seldom enough to cost nothing.
constexpr int kPollMilliseconds = 100;

} // namespace

ProgressStrip::ProgressStrip(BackgroundRun& run, QWidget* parent)
    : QWidget(parent), m_run(run), m_task(new QLabel(this)), m_bar(new QProgressBar(this)),
      m_cancel(new QPushButton(say("Отмена", "Cancel"), this))
{
    setObjectName(QStringLiteral("ProgressStrip"));
    m_bar->setObjectName(QStringLiteral("ComparisonProgress"));
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    m_bar->setRange(0, 1000);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_task);
    layout->addWidget(m_bar, 1);
    layout->addWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_run.cancel(); });
    connect(&m_timer, &QTimer::timeout, this, &ProgressStrip::poll);
    connect(&m_run, &BackgroundRun::finished, this, [this] {
        m_timer.stop();
        hide();
    });
    hide();
}

void ProgressStrip::follow(const QString& task)
{
    m_task->setText(task);
    m_since.start();
    m_timer.start(kPollMilliseconds);
}

void ProgressStrip::poll()
{
    if (!m_run.running()) {
        m_timer.stop();
        hide();
        return;
    }
    if (m_since.elapsed() < kQuietMilliseconds)
        return;
    const double fraction = m_run.fraction();
    if (fraction < 0) {
        m_bar->setRange(0, 0); // busy: the work cannot say how far it is
    } else {
        m_bar->setRange(0, 1000);
        m_bar->setValue(static_cast<int>(fraction * 1000));
    }
    if (isHidden())
        show();
}

} // namespace twinfold::tablefold
