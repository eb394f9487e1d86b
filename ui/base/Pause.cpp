#include "ui/base/Pause.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QObject>
#include <QTimer>

namespace twinfold {

namespace {

// Swallows the first key press while installed and ends the loop it belongs to.
class KeyPressEndsPause : public QObject
{
public:
    explicit KeyPressEndsPause(QEventLoop& loop) : m_loop(loop) {}
    int key() const { return m_key; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            if (event->type() == QEvent::KeyPress && !m_ended) {
                m_ended = true;
                m_key = static_cast<QKeyEvent*>(event)->key();
                m_loop.quit();
            }
            return true;
        }
        return false;
    }

private:
    QEventLoop& m_loop;
    bool m_ended = false;
    int m_key = 0;
};

} // namespace

int pauseWithEvents(int milliseconds)
{
    if (milliseconds <= 0 || QCoreApplication::instance() == nullptr)
        return 0;
    QEventLoop loop;
    KeyPressEndsPause filter(loop);
    QCoreApplication::instance()->installEventFilter(&filter);
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::instance()->removeEventFilter(&filter);
    return filter.key();
}

} // namespace twinfold
