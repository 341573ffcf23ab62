#include "AddGroupViewModel.h"

#include "ColorTable.h"
#include "Log.h"
#include "PictureOps.h"

namespace {
const SystemClock kSystemClock;
} // namespace

AddGroupViewModel::AddGroupViewModel(QObject *parent) : QObject(parent), m_clock(&kSystemClock) {}

void AddGroupViewModel::setGroupName(const QString &name)
{
    if (name == m_groupName && name.isNull() == m_groupName.isNull())
        return;
    m_groupName = name;
    emit groupNameChanged();
}

void AddGroupViewModel::setColorIndex(int index)
{
    if (index < 0 || index >= colorTable::colors().size() || index == m_colorIndex)
        return;
    m_colorIndex = index;
    emit colorIndexChanged();
}

QColor AddGroupViewModel::groupColor() const
{
    return colorTable::colors()[m_colorIndex];
}

void AddGroupViewModel::load()
{
    if (!m_group)
        return;
    setGroupName(m_group->name().isNull() ? QStringLiteral("") : m_group->name());
    if (m_group->hasCover()) {
        m_selectedImage = uprightImage(m_group->groupImage());
        m_imageChanged = false;
        emit selectedImageChanged();
    }
    const int index = colorTable::indexOf(m_group->groupColor());
    setColorIndex(index < 0 ? 0 : index);
}

void AddGroupViewModel::setPickedImage(const QImage &image)
{
    if (image.isNull())
        return;
    m_selectedImage = image;
    m_imageChanged = true;
    emit selectedImageChanged();
}

bool AddGroupViewModel::save()
{
    if (!m_persistence)
        return false;
    GroupEntity *group = m_group ? m_group.data() : m_unsavedNewGroup.data();
    const bool isNew = !m_group;
    if (!group) {
        group = m_persistence->viewContext()->insertGroup();
        m_unsavedNewGroup = group;
    }
    if (group->id().isNull())
        group->setId(QUuid::createUuid());
    if (!group->createdAt().isValid())
        group->setCreatedAt(m_clock->now());
    group->setName(m_groupName);
    if (isNew)
        group->setOrder(m_nextGroupOrder);
    // Only a newly chosen picture is encoded: encoding the stored one again on every save
    // would lose a little quality each time.
    if (!m_selectedImage.isNull() && m_imageChanged) {
        const QByteArray large = jpegData(downscaledImage(m_selectedImage, 400), 0.6);
        const QByteArray thumbnail = jpegData(downscaledImage(m_selectedImage, 100), 0.7);
        group->setGroupImage(large.isEmpty() ? QByteArray() : large);
        group->setGroupThumbnailImage(thumbnail.isEmpty() ? QByteArray() : thumbnail);
    }
    group->setGroupColor(colorTable::names()[m_colorIndex]);
    if (!saveContext())
        return false;
    m_unsavedNewGroup = nullptr;
    m_imageChanged = false;
    return true;
}

bool AddGroupViewModel::deleteCover()
{
    m_selectedImage = QImage();
    m_imageChanged = false;
    emit selectedImageChanged();
    if (!m_group)
        return true;
    m_group->setGroupImage({});
    m_group->setGroupThumbnailImage({});
    return saveContext();
}

bool AddGroupViewModel::deleteGroup()
{
    if (!m_group || !m_persistence)
        return false;
    m_persistence->viewContext()->remove(m_group);
    return saveContext();
}

void AddGroupViewModel::cancel()
{
    if (m_unsavedNewGroup && m_persistence)
        m_persistence->viewContext()->remove(m_unsavedNewGroup);
    m_unsavedNewGroup = nullptr;
}

void AddGroupViewModel::clearSaveError()
{
    if (m_saveError.isEmpty())
        return;
    m_saveError.clear();
    emit saveErrorChanged();
}

// A failed save is reported and survived: the editor stays open with what was entered and
// the changes stay pending for the next save.
bool AddGroupViewModel::saveContext()
{
    const SaveResult result = m_persistence->viewContext()->save();
    if (result.ok())
        return true;
    logLine(QStringLiteral("Unresolved error ") + result.error + QStringLiteral(", {}"));
    m_saveError = result.error;
    emit saveErrorChanged();
    return false;
}
