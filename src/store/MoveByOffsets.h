#pragma once

#include <QList>
#include <algorithm>

// Moves the elements at `offsets` (in their current order) so that they stand together
// just before the element that was at `destination` before the move; `destination` equal
// to the list's size moves them to the end. Offsets out of range are ignored.
template <class T>
void moveByOffsets(QList<T> &list, QList<int> offsets, int destination)
{
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    offsets.removeIf([&list](int offset) { return offset < 0 || offset >= list.size(); });
    destination = std::clamp(destination, 0, int(list.size()));

    QList<T> moved;
    int before = 0; // moved elements that stood before the destination
    for (auto it = offsets.crbegin(); it != offsets.crend(); ++it) {
        moved.prepend(list.takeAt(*it));
        if (*it < destination)
            ++before;
    }
    const int insertAt = destination - before;
    for (qsizetype i = 0; i < moved.size(); ++i)
        list.insert(insertAt + i, moved[i]);
}
