#pragma once

#include <QApplication>
#include <QMenu>
#include <QObject>
#include <QTimer>
#include <functional>

namespace twinfold::test {

// Answers the next popup menu as soon as it is open, from inside its modal loop.
class PopupAnswer : public QObject
{
public:
    explicit PopupAnswer(std::function<void(QMenu&)> answer) : m_answer(std::move(answer))
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                m_timer.stop();
                m_answered = true;
                m_answer(*menu);
            } else if (++m_ticks > 400) {
                m_timer.stop();
            }
        });
        m_timer.start();
    }
    bool answered() const { return m_answered; }

private:
    std::function<void(QMenu&)> m_answer;
    QTimer m_timer;
    int m_ticks = 0;
    bool m_answered = false;
};

} // namespace twinfold::test
