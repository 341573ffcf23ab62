#pragma once

#include <QAbstractListModel>
#include <QList>

class ManagedObject;

// A list of records as a list model. A new list is reported as the row inserts, removals
// and moves that turn the old list into it (not as a reset), so lists animate and keep
// their scroll position.
class RecordListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { RecordRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_records.size()); }
    Q_INVOKABLE ManagedObject *recordAt(int row) const;
    const QList<ManagedObject *> &records() const { return m_records; }
    void setRecords(const QList<ManagedObject *> &records);

signals:
    void countChanged();

private:
    void applyDifference(const QList<ManagedObject *> &next);

    QList<ManagedObject *> m_records;
};
