/*
 * Computes edge scrolling without keeping state: speed() turns a pointer position into a velocity,
 * and scrolled() applies it.
 */
#include "groups/DragScroll.h"

#include <algorithm>

qreal DragScroll::speed(qreal y, qreal height)
{
    if (!(height > 0))
        return 0;
    const qreal band = std::min(kEdgeBand, height / 3);
    // For y 14 in a list 600 high the band is 56 and intoTop 0.75, giving -675.
    const qreal intoTop = (band - y) / band;
    const qreal intoBottom = (y - (height - band)) / band;
    if (intoTop > 0)
        return -kFastest * std::min(intoTop, 1.0);
    if (intoBottom > 0)
        return kFastest * std::min(intoBottom, 1.0);
    return 0;
}

qreal DragScroll::scrolled(qreal contentY, qreal speed, qreal seconds, qreal top, qreal bottom)
{
    return std::clamp(contentY + speed * seconds, top, std::max(top, bottom));
}
