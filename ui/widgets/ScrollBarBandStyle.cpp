#include "ui/widgets/ScrollBarBandStyle.h"

#include <QCoreApplication>
#include <QHashFunctions>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionComplex>
#include <algorithm>

namespace twinfold {

namespace {

// Below the height at which the raster engine starts to share a fill out: it slices by 64 spans and
// keeps a fill of up to 96 together.
constexpr int kBandLength = 64;

} // namespace

void ScrollBarBandStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                            QPainter* painter, const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // Styles that draw the bar from a picture of the system's theme blit it, with no fill to share
    // out; cut into bands they would only draw it once for each.
    const bool fillsTheGroove = baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
    // A horizontal bar's fills are as short as the bar is high. A bar that fades in and out is not
    // filled opaque, nor is anything painted through a painter made translucent.
    if (control != CC_ScrollBar || !bar || !painter || !fillsTheGroove || bar->orientation != Qt::Vertical ||
        styleHint(SH_ScrollBar_Transient, option, widget) || painter->opacity() < 1.0) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Each band is drawn into a picture of its own and put in place. A clip would not hold the style
    // in: it sets clips of its own, and a translucent edge drawn over the whole length would be laid
    // on once for every band. The groove is filled opaque first, so the picture's pixels are the
    // ones the style would have left on the screen.
    const QRect whole = bar->rect;
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // The slider's frame reaches a pixel past its rectangle; two keep a band it only touches apart.
    const QRect slider = proxy()->subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    const QRect sliderReach = slider.adjusted(-2, -2, 2, 2);
    BandKey key;
    key.bar = whole;
    key.state = int(bar->state);
    key.active = int(bar->activeSubControls);
    key.subControls = int(bar->subControls);
    key.direction = int(bar->direction);
    key.palette = bar->palette.cacheKey();
    key.ratio = ratio;
    for (int start = 0; start < whole.height(); start += kBandLength) {
        const QRect band(whole.left(), whole.top() + start, whole.width(),
                         std::min(kBandLength, whole.height() - start));
        key.top = band.top();
        key.slider = (bar->subControls & SC_ScrollBarSlider) && sliderReach.intersects(band) ? slider : QRect();
        if (const QImage* kept = m_bands.object(key)) {
            painter->drawImage(band.topLeft(), *kept);
            continue;
        }
        auto* picture = new QImage(band.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        picture->setDevicePixelRatio(ratio);
        picture->fill(Qt::transparent);
        {
            QPainter bandPainter(picture);
            bandPainter.setRenderHints(painter->renderHints());
            bandPainter.translate(-band.topLeft());
            QProxyStyle::drawComplexControl(control, option, &bandPainter, widget);
        }
        painter->drawImage(band.topLeft(), *picture);
        m_bands.insert(key, picture);
    }
}

size_t qHash(const ScrollBarBandStyle::BandKey& key, size_t seed)
{
    return qHashMulti(seed, key.bar.x(), key.bar.y(), key.bar.width(), key.bar.height(), key.top, key.state,
                      key.active, key.subControls, key.direction, key.palette, key.ratio, key.slider.y(),
                      key.slider.height(), key.slider.isNull());
}

QStyle* scrollBarBandStyle()
{
    static QPointer<ScrollBarBandStyle> style;
    if (style.isNull()) {
        style = new ScrollBarBandStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

} // namespace twinfold
