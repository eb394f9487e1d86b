#include "ui/widgets/AnimationBox.h"

#include "ui/base/ResourceDecoders.h"

#include <QPainter>

namespace twinfold {

namespace {

QImage withoutColour(const QImage& frame, QRgb transparent)
{
    QImage image = frame.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & RGB_MASK) == (transparent & RGB_MASK))
                line[x] = 0;
    }
    return image;
}

} // namespace

AnimationBox::AnimationBox(QWidget* parent) : QWidget(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &AnimationBox::nextFrame);
}

bool AnimationBox::open(const QByteArray& avi, bool transparent)
{
    stop();
    const Animation clip = decodeRle8Avi(avi);
    m_frames.clear();
    m_current = 0;
    if (clip.frames.isEmpty() || clip.framesPerSecond <= 0) {
        update();
        return false;
    }
    const QRgb background = clip.frames.first().pixel(0, 0);
    for (const QImage& frame : clip.frames)
        m_frames.append(transparent ? withoutColour(frame, background) : frame.convertToFormat(QImage::Format_ARGB32));
    m_timer.setInterval(1000 / clip.framesPerSecond);
    resize(m_frames.first().size());
    update();
    return true;
}

void AnimationBox::play()
{
    if (m_frames.isEmpty())
        return;
    m_current = 0;
    update();
    m_timer.start();
}

void AnimationBox::stop()
{
    m_timer.stop();
}

void AnimationBox::nextFrame()
{
    m_current = (m_current + 1) % frameCount();
    update();
}

void AnimationBox::paintEvent(QPaintEvent*)
{
    if (m_frames.isEmpty())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, m_frames[m_current]);
}

} // namespace twinfold
