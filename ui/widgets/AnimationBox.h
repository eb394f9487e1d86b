#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QTimer>
#include <QWidget>

namespace twinfold {

// The animation control: plays an RLE8 AVI clip in a loop, without a border. It is created at any
// size and takes the size of the clip's frames when the clip opens. With a transparent background the
// colour of the first frame's top-left pixel is not drawn, so the parent's background shows through.
class AnimationBox : public QWidget
{
    Q_OBJECT
public:
    explicit AnimationBox(QWidget* parent = nullptr);

    // False, and nothing shown, when the bytes hold no RLE8 clip.
    bool open(const QByteArray& avi, bool transparent);
    // From the first frame, over and over.
    void play();
    void stop();

    bool isPlaying() const { return m_timer.isActive(); }
    int frameCount() const { return static_cast<int>(m_frames.size()); }
    int currentFrame() const { return m_current; }
    // Milliseconds between frames, from the clip's frame rate.
    int frameInterval() const { return m_timer.interval(); }
    // The frame as drawn (transparent pixels have alpha 0).
    QImage frame(int index) const { return m_frames.value(index); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void nextFrame();

    QList<QImage> m_frames;
    QTimer m_timer;
    int m_current = 0;
};

} // namespace twinfold
