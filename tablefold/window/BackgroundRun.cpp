#include "tablefold/window/BackgroundRun.h"

#include <QMetaObject>
#include <QPointer>

namespace twinfold::tablefold {

BackgroundRun::BackgroundRun(QObject* parent) : QObject(parent) {}

BackgroundRun::~BackgroundRun()
{
    cancel();
    join();
}

bool BackgroundRun::start(Work work)
{
    if (m_running)
        return false;
    join();
    m_cancelled = std::make_shared<std::atomic<bool>>(false);
    m_counter = std::make_shared<Counter>();
    m_running = true;
    m_thread = std::thread([this, work = std::move(work), cancelled = Cancelled(m_cancelled),
                            counter = m_counter] {
        work(*counter, cancelled);
        // Queued to the window's thread; the destructor joins this thread before the object goes,
        // so the call always finds it.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_running = false;
                join();
                emit finished();
            },
            Qt::QueuedConnection);
    });
    return true;
}

void BackgroundRun::cancel()
{
    if (m_running && m_cancelled)
        m_cancelled->store(true);
}

double BackgroundRun::fraction() const
{
    if (!m_counter)
        return 0;
    const std::uint64_t total = m_counter->m_total.load(std::memory_order_relaxed);
    if (total == 0)
        return -1;
    return static_cast<double>(m_counter->m_done.load(std::memory_order_relaxed)) / static_cast<double>(total);
}

void BackgroundRun::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace twinfold::tablefold
