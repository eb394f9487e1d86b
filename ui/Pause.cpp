#include "ui/Pause.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

namespace twinfold {

namespace {

// Swallows the first key press while installed and ends the loop it belongs to.
class KeyPressEndsPause : public QObject
{
public:
    explicit KeyPressEndsPause(QEventLoop& loop) : m_loop(loop) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            if (event->type() == QEvent::KeyPress)
                m_loop.quit();
            return true;
        }
        return false;
    }

private:
    QEventLoop& m_loop;
};

} // namespace

void pauseWithEvents(int milliseconds)
{
    if (milliseconds <= 0 || QCoreApplication::instance() == nullptr)
        return;
    QEventLoop loop;
    KeyPressEndsPause filter(loop);
    QCoreApplication::instance()->installEventFilter(&filter);
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::instance()->removeEventFilter(&filter);
}

} // namespace twinfold
