#pragma once

#include <QProxyStyle>

namespace twinfold {

// The application's style for one scroll bar, painted in bands a few dozen pixels long.
//
// Qt's raster engine hands every gradient fill taller than about a hundred rows to its global thread
// pool in slices, and waits for them. A scroll bar's groove is such a fill: in the log box, which
// grows by a few lines for each file copied and moves its slider as often, most of a repaint went to
// waking pool threads for a strip 16 pixels wide. Painted band by band through a clip, each fill stays
// under that height and is done at once on the painting thread; every pixel comes out as before.
// Only the Fusion style, the one that fills its groove so, is painted in bands.
class ScrollBarBandStyle : public QProxyStyle
{
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

// The one instance, which lives as long as the application: a style must outlive its widgets.
QStyle* scrollBarBandStyle();

} // namespace twinfold
