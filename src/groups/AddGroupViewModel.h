#pragma once

#include "common/Clock.h"
#include "ui/ViewModel.h"
#include "store/GroupEntity.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The group editor's state and actions. It copies the group's name, colour and cover when
// it opens and writes them back only on save; the one exception is deleting the cover of
// an existing group, which is saved at once. A save that fails keeps everything entered
// and says why in `saveError`; "Cancel" then puts the group back as it is stored.
class AddGroupViewModel : public ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(GroupEntity *group MEMBER m_group NOTIFY setupChanged)
    Q_PROPERTY(int nextGroupOrder MEMBER m_nextGroupOrder NOTIFY setupChanged)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY setupChanged)
    Q_PROPERTY(QString groupName READ groupName WRITE setGroupName NOTIFY groupNameChanged)
    Q_PROPERTY(int colorIndex READ colorIndex WRITE setColorIndex NOTIFY colorIndexChanged)
    Q_PROPERTY(QColor groupColor READ groupColor NOTIFY colorIndexChanged)
    Q_PROPERTY(QImage selectedImage READ selectedImage NOTIFY selectedImageChanged)
    Q_PROPERTY(bool hasSelectedImage READ hasSelectedImage NOTIFY selectedImageChanged)
    Q_PROPERTY(QSize selectedImageSize READ selectedImageSize NOTIFY selectedImageChanged)

public:
    explicit AddGroupViewModel(QObject *parent = nullptr);
    // The editor for `group`, or for a new group (null) that gets `nextGroupOrder`.
    AddGroupViewModel(ObjectContext &context, GroupEntity *group, int nextGroupOrder, QObject *parent = nullptr);

    bool isEditing() const { return m_group != nullptr; }
    QString groupName() const { return m_groupName; }
    void setGroupName(const QString &name);
    int colorIndex() const { return m_colorIndex; }
    void setColorIndex(int index);
    QColor groupColor() const;
    QImage selectedImage() const { return m_selectedImage; }
    QSize selectedImageSize() const { return m_selectedImage.size(); }
    bool hasSelectedImage() const { return !m_selectedImage.isNull(); }
    // Where "now" comes from for a new group's creation time.
    void setClock(const Clock *clock) { m_clock = clock; }

    // A picture chosen and cropped in the picker.
    Q_INVOKABLE void setPickedImage(const QImage &image);
    // Writes the group; false when the store could not save (see `saveError`).
    Q_INVOKABLE bool save();
    // Removes the cover; for an existing group also from the store, at once.
    Q_INVOKABLE bool deleteCover();
    Q_INVOKABLE bool deleteGroup();
    // The editor is closed without saving. After a failed save nothing of it remains: a
    // new group is dropped, an existing one is put back as it is stored.
    Q_INVOKABLE void cancel();

signals:
    void setupChanged();
    void groupNameChanged();
    void colorIndexChanged();
    void selectedImageChanged();

protected:
    // Takes the group's name, colour and cover.
    void ready() override;

private:
    bool saveChanges();

    QPointer<GroupEntity> m_group;
    QPointer<GroupEntity> m_unsavedNewGroup; // made by a save that failed
    int m_nextGroupOrder = 0;
    QString m_groupName = QStringLiteral("");
    int m_colorIndex = 0;
    QImage m_selectedImage;
    bool m_imageChanged = false;
    bool m_saveFailed = false;
    const Clock *m_clock = nullptr;
};
