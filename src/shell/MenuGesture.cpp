#include "shell/MenuGesture.h"

#include <algorithm>

namespace {
// How long a released drag keeps going, as a phone's scroll deceleration lets it run.
constexpr qreal kCoastSeconds = 0.2;
} // namespace

QPointF MenuGesture::predictedEndTranslation(QPointF translation, QPointF velocity)
{
    return translation + velocity * kCoastSeconds;
}

bool MenuGesture::closesMenu(QPointF translation, QPointF velocity)
{
    return predictedEndTranslation(translation, velocity).x() < 0;
}

qreal MenuGesture::followedOffset(qreal translationX, qreal menuWidth)
{
    return std::clamp(translationX, -std::max(menuWidth, 0.0), 0.0);
}
