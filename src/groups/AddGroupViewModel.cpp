/*
 * Edits a group through copies: ready() fills name, picture and colour from it, the setters change
 * only the copies, and save() writes them to the entity and then saves the context. Without a
 * group, save() inserts one and remembers it until a save succeeds. saveChanges() records
 * failures, and cancel() uses that record and the remembered group to undo what failed saves left
 * in the context.
 */
#include "groups/AddGroupViewModel.h"

#include "groups/ColorTable.h"
#include "common/Log.h"
#include "media/PictureOps.h"

namespace {
const SystemClock kSystemClock;
} // namespace

AddGroupViewModel::AddGroupViewModel(QObject *parent) : ViewModel(parent), m_clock(&kSystemClock)
{
}

AddGroupViewModel::AddGroupViewModel(ObjectContext &context, GroupEntity *group, int nextGroupOrder, QObject *parent)
    : ViewModel(context, parent), m_group(group), m_nextGroupOrder(nextGroupOrder), m_clock(&kSystemClock)
{
    ready();
}

void AddGroupViewModel::setGroupName(const QString &name)
{
    // QString treats null and "" as equal, so the null state is compared as well.
    if (name == m_groupName && name.isNull() == m_groupName.isNull())
        return;
    m_groupName = name;
    emit groupNameChanged();
}

void AddGroupViewModel::setColorIndex(int index)
{
    // Keeping the index inside the table lets groupColor() and save() use it unchecked.
    if (index < 0 || index >= colorTable::colors().size() || index == m_colorIndex)
        return;
    m_colorIndex = index;
    emit colorIndexChanged();
}

QColor AddGroupViewModel::groupColor() const
{
    return colorTable::colors()[m_colorIndex];
}

void AddGroupViewModel::ready()
{
    if (!m_group)
        return;
    setGroupName(m_group->name().isNull() ? QStringLiteral("") : m_group->name());
    if (m_group->hasCover()) {
        m_selectedImage = uprightImage(m_group->groupImage());
        m_imageChanged = false;
        emit selectedImageChanged();
    }
    // A colour name not in the table opens as index 0, so saving then stores "Red".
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
    // A retry after a failed save reuses the group inserted the first time, so no second one is
    // made.
    GroupEntity *group = m_group ? m_group.data() : m_unsavedNewGroup.data();
    const bool isNew = !m_group;
    if (!group) {
        group = m_context->insertGroup();
        m_unsavedNewGroup = group;
    }
    // Filled in only when missing, so an existing group keeps its identity and creation time.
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
    if (!saveChanges())
        return false;
    // From here on cancel() must not remove the group, as it is stored.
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
    return saveChanges();
}

bool AddGroupViewModel::deleteGroup()
{
    if (!m_group)
        return false;
    m_context->remove(m_group);
    return saveChanges();
}

void AddGroupViewModel::cancel()
{
    if (m_unsavedNewGroup)
        m_context->remove(m_unsavedNewGroup);
    m_unsavedNewGroup = nullptr;
    // Before a failed save the existing group carries no unsaved edits from this editor, so there
    // is nothing to discard.
    if (m_saveFailed && m_group) {
        const Result<> discarded = m_context->discardChanges(m_group);
        if (!discarded.ok())
            logLine(QStringLiteral("Couldn't undo the group's changes: ") + discarded.error());
    }
    m_saveFailed = false;
}

// A failed save is reported and survived: the editor stays open with what was entered.
bool AddGroupViewModel::saveChanges()
{
    const bool saved = saveContext(QStringLiteral("Unresolved error "), QStringLiteral(", {}"));
    // One failure is remembered until cancel(), whatever later saves return.
    m_saveFailed = m_saveFailed || !saved;
    return saved;
}
