#pragma once

#include "tablefold/engine/Progress.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// One piece of work off the window's thread at a time (a comparison, an export), with its progress
// and a cancel. The window polls the progress on its own timer: the worker never waits on the window,
// and the window is never flooded with a signal per step.
namespace twinfold::tablefold {

class BackgroundRun : public QObject
{
    Q_OBJECT
public:
    using Cancelled = std::shared_ptr<const std::atomic<bool>>;
    // The work runs on the worker thread; it tells its progress and looks at the flag now and then.
    using Work = std::function<void(Progress& progress, const Cancelled& cancelled)>;

    explicit BackgroundRun(QObject* parent = nullptr);
    // Cancels what still runs and waits for it, so nothing outlives the window.
    ~BackgroundRun() override;

    // Starts the work; false when one is running still.
    bool start(Work work);
    // Cancels the running work; nothing when none runs.
    void cancel();
    bool running() const { return m_running; }
    // Whether the last work started was cancelled, also after it returned: a cancel that came while
    // its end was on its way to the window still counts.
    bool cancelRequested() const { return m_cancelled && m_cancelled->load(); }
    // The part done, 0 to 1; -1 while the work cannot say (a key being looked for).
    double fraction() const;

signals:
    // On the window's thread, once the work has returned (cancelled or not).
    void finished();

private:
    class Counter : public Progress
    {
    public:
        void advanced(std::uint64_t done, std::uint64_t total) override
        {
            m_done.store(done, std::memory_order_relaxed);
            m_total.store(total, std::memory_order_relaxed);
        }
        std::atomic<std::uint64_t> m_done{0}, m_total{0};
    };

    void join();

    std::thread m_thread;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    std::shared_ptr<Counter> m_counter;
    bool m_running = false;
};

} // namespace twinfold::tablefold
