#include "store/RecordListModel.h"

#include "store/ManagedObject.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <vector>

namespace {
// Above this many moves one reset is cheaper and looks no worse than a storm of moves.
constexpr qsizetype kMaxMoves = 64;

// Positions (in `sequence`) of a longest strictly increasing subsequence of `sequence`:
// the rows that may stay where they are while the others move around them.
std::vector<char> longestIncreasingRun(const QList<qsizetype> &sequence)
{
    QList<qsizetype> tailIndex; // index into sequence of the smallest tail of each length
    std::vector<qsizetype> previous(size_t(sequence.size()), -1);
    for (qsizetype i = 0; i < sequence.size(); ++i) {
        const auto it = std::lower_bound(tailIndex.begin(), tailIndex.end(), sequence[i],
                                         [&](qsizetype index, qsizetype value) { return sequence[index] < value; });
        const qsizetype length = it - tailIndex.begin();
        if (length > 0)
            previous[size_t(i)] = tailIndex[length - 1];
        if (it == tailIndex.end())
            tailIndex.append(i);
        else
            *it = i;
    }
    std::vector<char> stays(size_t(sequence.size()), 0);
    for (qsizetype i = tailIndex.isEmpty() ? -1 : tailIndex.last(); i >= 0; i = previous[size_t(i)])
        stays[size_t(i)] = 1;
    return stays;
}
} // namespace

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_records.size());
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_records.size() || role != RecordRole)
        return {};
    return QVariant::fromValue(static_cast<QObject *>(m_records[index.row()]));
}

QHash<int, QByteArray> RecordListModel::roleNames() const
{
    return {{RecordRole, "record"}};
}

ManagedObject *RecordListModel::recordAt(int row) const
{
    return row >= 0 && row < m_records.size() ? m_records[row] : nullptr;
}

void RecordListModel::setRecords(const QList<ManagedObject *> &next)
{
    // Not QList's ==: Qt 6.4's hands memcmp a null pointer when both lists are empty.
    if (std::equal(next.cbegin(), next.cend(), m_records.cbegin(), m_records.cend()))
        return;
    const int countBefore = count();
    applyDifference(next);
    if (count() != countBefore)
        emit countChanged();
}

void RecordListModel::applyDifference(const QList<ManagedObject *> &next)
{

    // 1. Rows that are gone, removed in runs from the end.
    const QSet<ManagedObject *> nextSet(next.begin(), next.end());
    for (qsizetype row = m_records.size() - 1; row >= 0;) {
        if (nextSet.contains(m_records[row])) {
            --row;
            continue;
        }
        qsizetype first = row;
        while (first > 0 && !nextSet.contains(m_records[first - 1]))
            --first;
        beginRemoveRows({}, int(first), int(row));
        m_records.remove(first, row - first + 1);
        endRemoveRows();
        row = first - 1;
    }

    // 2. Rows that stay but change place. The longest run already in order stays put;
    // each other row moves to just after the row that precedes it in the new order.
    QHash<ManagedObject *, qsizetype> oldPosition;
    for (qsizetype i = 0; i < m_records.size(); ++i)
        oldPosition.insert(m_records[i], i);
    QList<ManagedObject *> kept; // `next` without the new rows
    QList<qsizetype> keptOldPositions;
    for (ManagedObject *record : next) {
        const auto it = oldPosition.constFind(record);
        if (it != oldPosition.cend()) {
            kept.append(record);
            keptOldPositions.append(*it);
        }
    }
    const std::vector<char> stays = longestIncreasingRun(keptOldPositions);
    const qsizetype moves = std::count(stays.begin(), stays.end(), false);
    if (moves > kMaxMoves) {
        beginResetModel();
        m_records = next;
        endResetModel();
        return;
    }
    for (qsizetype k = 0; k < kept.size(); ++k) {
        if (stays[size_t(k)])
            continue;
        const qsizetype from = m_records.indexOf(kept[k]);
        const qsizetype after = k == 0 ? -1 : m_records.indexOf(kept[k - 1]);
        const qsizetype to = after + 1; // destination row before the move
        if (to == from || to == from + 1)
            continue;
        beginMoveRows({}, int(from), int(from), {}, int(to));
        m_records.move(from, from < to ? to - 1 : to);
        endMoveRows();
    }

    // 3. New rows, at their places in the new order.
    for (qsizetype row = 0; row < next.size(); ++row) {
        if (row < m_records.size() && m_records[row] == next[row])
            continue;
        qsizetype last = row;
        while (last + 1 < next.size() && !oldPosition.contains(next[last + 1]))
            ++last;
        beginInsertRows({}, int(row), int(last));
        for (qsizetype i = row; i <= last; ++i)
            m_records.insert(i, next[i]);
        endInsertRows();
        row = last;
    }
}
