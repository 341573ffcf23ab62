#pragma once

#include "Clock.h"
#include "GroupEntity.h"
#include "PersistenceController.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The group editor's state and actions. It copies the group's name, colour and cover when
// it opens and writes them back only on save; the one exception is deleting the cover of
// an existing group, which is saved at once. A save that fails keeps everything entered
// and every pending change, and says why in `saveError`.
class AddGroupViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PersistenceController *persistence MEMBER m_persistence NOTIFY setupChanged)
    Q_PROPERTY(GroupEntity *group MEMBER m_group NOTIFY setupChanged)
    Q_PROPERTY(int nextGroupOrder MEMBER m_nextGroupOrder NOTIFY setupChanged)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY setupChanged)
    Q_PROPERTY(QString groupName READ groupName WRITE setGroupName NOTIFY groupNameChanged)
    Q_PROPERTY(int colorIndex READ colorIndex WRITE setColorIndex NOTIFY colorIndexChanged)
    Q_PROPERTY(QColor groupColor READ groupColor NOTIFY colorIndexChanged)
    Q_PROPERTY(QImage selectedImage READ selectedImage NOTIFY selectedImageChanged)
    Q_PROPERTY(bool hasSelectedImage READ hasSelectedImage NOTIFY selectedImageChanged)
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveErrorChanged)

public:
    explicit AddGroupViewModel(QObject *parent = nullptr);

    bool isEditing() const { return m_group != nullptr; }
    QString groupName() const { return m_groupName; }
    void setGroupName(const QString &name);
    int colorIndex() const { return m_colorIndex; }
    void setColorIndex(int index);
    QColor groupColor() const;
    QImage selectedImage() const { return m_selectedImage; }
    bool hasSelectedImage() const { return !m_selectedImage.isNull(); }
    QString saveError() const { return m_saveError; }
    // Where "now" comes from for a new group's creation time.
    void setClock(const Clock *clock) { m_clock = clock; }

    // The editor came on screen: takes the group's name, colour and cover.
    Q_INVOKABLE void load();
    // A picture chosen and cropped in the picker.
    Q_INVOKABLE void setPickedImage(const QImage &image);
    // Writes the group; false when the store could not save (see `saveError`).
    Q_INVOKABLE bool save();
    // Removes the cover; for an existing group also from the store, at once.
    Q_INVOKABLE bool deleteCover();
    Q_INVOKABLE bool deleteGroup();
    // The editor is closed without saving: a new group that a failed save left behind is
    // dropped, so nothing of it remains.
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void clearSaveError();

signals:
    void setupChanged();
    void groupNameChanged();
    void colorIndexChanged();
    void selectedImageChanged();
    void saveErrorChanged();

private:
    bool saveContext();

    QPointer<PersistenceController> m_persistence;
    QPointer<GroupEntity> m_group;
    QPointer<GroupEntity> m_unsavedNewGroup; // made by a save that failed
    int m_nextGroupOrder = 0;
    QString m_groupName = QStringLiteral("");
    int m_colorIndex = 0;
    QImage m_selectedImage;
    bool m_imageChanged = false;
    QString m_saveError;
    const Clock *m_clock = nullptr;
};
