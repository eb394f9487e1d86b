#pragma once

#include <QCache>
#include <QImage>
#include <QProxyStyle>
#include <QRect>

namespace twinfold {

// The application's style for the log box's scroll bar, painted in bands a few dozen pixels long
// that are kept for the next paint.
//
// Qt's raster engine hands every gradient fill taller than about a hundred rows to its global thread
// pool in slices, and waits for them. A scroll bar's groove is such a fill: in the log box, which
// grows by a few lines for each file copied and moves its slider as often, most of a repaint went to
// waking pool threads for a strip 16 pixels wide. Painted band by band, each fill stays under that
// height and is done at once on the painting thread, and every pixel comes out as before. When the
// slider moves, only the bands it leaves and enters are painted again; the others are the same
// pictures as before.
// Only a vertical bar of the Fusion style, the one that fills its groove so, is painted in bands.
class ScrollBarBandStyle : public QProxyStyle
{
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

    // Everything a band's pixels depend on.
    struct BandKey
    {
        QRect bar;
        int top = 0;
        int state = 0;
        int active = 0;
        int subControls = 0;
        int direction = 0;
        qint64 palette = 0;
        qreal ratio = 1;
        // The slider, where it reaches into the band; empty elsewhere, where the band shows groove
        // and arrows alone.
        QRect slider;
        bool operator==(const BandKey&) const = default;
    };

private:
    mutable QCache<BandKey, QImage> m_bands{256};
};

size_t qHash(const ScrollBarBandStyle::BandKey& key, size_t seed = 0);

// The one instance, which lives as long as the application: a style must outlive its widgets.
QStyle* scrollBarBandStyle();

} // namespace twinfold
