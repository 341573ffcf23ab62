/*
 * Carries out what QML tests ask for: arranging stored records, writing files, making notes and
 * steering the map server, then reading back what the screens did with them. The store helper
 * works in the persistence controller's view context and saves as it adds, so a test starts from
 * saved records. Pictures and notes cross to QML inside variants, so the readers accept any
 * variant and give an empty or false answer for a wrong type. Failures mostly come back as a
 * return value or a warning, leaving the QML test to notice them.
 */
#include "support/QuickTestObjects.h"
#include "support/ShownTypes.h"

#include "common/AttributedText.h"
#include "notes/NoteTextStyle.h"
#include "store/ContactEntity.h"
#include "store/GroupEntity.h"
#include "store/ObjectContext.h"
#include "support/KeptValuesFixture.h"
#include "support/TestPictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

void TestStoreHelper::reset()
{
    // The lock goes first: while it is held every save fails, and so would the one that empties
    // the store below.
    m_lock.reset();
    ObjectContext *context = m_persistence.viewContext();
    for (const FetchRequest &all : {FetchRequest::all<ContactEntity>(), FetchRequest::all<GroupEntity>()})
        for (ManagedObject *record : context->fetch(all))
            context->remove(record);
    // QVERIFY marks the running test as failed, so no test goes on unnoticed with records left
    // over from the one before.
    QVERIFY(m_persistence.save().ok());
}

GroupEntity *TestStoreHelper::addGroup(const QString &name, const QString &color, int order)
{
    GroupEntity *group = m_persistence.viewContext()->insertGroup();
    group->setName(name);
    group->setGroupColor(color);
    group->setOrder(order);
    group->setId(QUuid::createUuid());
    // A failed save only warns. The group is still returned, unsaved in the context, so callers
    // can't take a non-null result as proof that it was stored.
    if (!m_persistence.save().ok())
        qWarning("The test group could not be saved");
    return group;
}

int TestStoreHelper::groupCount() const
{
    return int(m_persistence.viewContext()->fetch(FetchRequest::all<GroupEntity>()).size());
}

ContactEntity *TestStoreHelper::addFriendNamed(const QString &name, const QDateTime &birthday)
{
    ContactEntity *contact = m_persistence.viewContext()->insertContact();
    contact->setName(name);
    contact->setId(QUuid::createUuid());
    // An invalid date, such as QML passes for a missing one, is never handed to the setter, so the
    // birthday keeps the state of a new record.
    if (birthday.isValid())
        contact->setBirthday(birthday);
    if (!m_persistence.save().ok())
        qWarning("The test friend could not be saved");
    return contact;
}

ContactEntity *TestStoreHelper::addFriend(GroupEntity *group, const QString &name)
{
    ContactEntity *contact = m_persistence.viewContext()->insertContact();
    contact->setName(name);
    // A null group is passed on as it is and stands for a friend in no group.
    contact->setGroup(group);
    contact->setId(QUuid::createUuid());
    if (!m_persistence.save().ok())
        qWarning("The test friend could not be saved");
    return contact;
}

bool TestStoreHelper::save()
{
    return m_persistence.save().ok();
}

// Builds the conflicts a merge would report, one for each entry of the map and in key order, since
// QVariantMap is sorted. An empty map gives a save with no conflicts.
bool TestStoreHelper::keepFromAnotherDevice(ContactEntity *contact, const QVariantMap &theirs)
{
    QList<FieldConflict> conflicts;
    for (auto it = theirs.cbegin(); it != theirs.cend(); ++it)
        conflicts.append({it.key(), it.value()});
    // Saves through the context rather than the controller because the kept values travel as extra
    // writes of that same save. Other pending changes in the context go with them.
    return m_persistence.viewContext()->save(keptValuesFixture::keeping(contact, conflicts)).ok();
}

void TestStoreHelper::setLocked(bool locked)
{
    // Destroying the StoreLock is what unlocks the store, so the lock lasts exactly as long as
    // this pointer holds it.
    m_lock = locked ? std::make_unique<StoreLock>(m_persistence) : nullptr;
}

QVariantList TestStoreHelper::friends() const
{
    QVariantList friends;
    for (ContactEntity *contact :
         m_persistence.viewContext()->fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>()))
        friends.append(QVariant::fromValue(contact));
    return friends;
}

QStringList TestNotifications::pendingIdentifiers() const
{
    // The optional tells "no answer yet" from "nothing pending", which would both be an empty list
    // otherwise.
    std::optional<QStringList> identifiers;
    m_center.getPendingNotificationRequests([&](const QList<NotificationRequest> &pending) {
        QStringList answer;
        for (const NotificationRequest &request : pending)
            answer.append(request.identifier);
        answer.sort();
        identifiers = answer;
    });
    // Runs the event loop for up to 5 seconds, so an answer that comes later than the call is
    // still received. After a timeout the result is an empty list, told from a real one only by
    // the warning.
    if (!QTest::qWaitFor([&] { return identifiers.has_value(); }, 5000))
        qWarning("The notification centre did not list its pending requests");
    return identifiers.value_or(QStringList());
}

void TestNotifications::setAuthorization(const QString &status) const
{
    // A QSettings of its own that writes the file out when it is destroyed, so the status is on
    // disk once this returns.
    QSettings file(m_settingsFile, QSettings::IniFormat);
    file.setValue(QStringLiteral("authorizationStatus"), status);
}

QUrl TestPictureFiles::writeJpeg(const QString &name, int width, int height, int orientation) const
{
    // The pixels are turned first and the orientation tag is added after encoding; a reader that
    // honours the tag undoes the turn. For orientation 6, a picture shown as 40 x 20 is stored as
    // 20 x 40.
    const QImage stored = testpictures::storedForOrientation(testpictures::quadrants({width, height}), orientation);
    return write(name, testpictures::withOrientation(testpictures::jpeg(stored), orientation));
}

QImage TestPictureFiles::quadrants(int width, int height) const
{
    return testpictures::quadrants({width, height});
}

QUrl TestPictureFiles::writeText(const QString &name, const QString &text) const
{
    return write(name, text.toUtf8());
}

QUrl TestPictureFiles::writePngDeclaring(const QString &name, int width, int height) const
{
    return write(name, testpictures::pngDeclaring({width, height}));
}

bool TestPictureFiles::isPicture(const QVariant &value) const
{
    // A null QImage also converts, so the type alone doesn't prove there is a picture.
    return value.canConvert<QImage>() && !value.value<QImage>().isNull();
}

QSize TestPictureFiles::sizeOf(const QVariant &image) const
{
    // A variant without an image gives a null QImage, and so 0 x 0.
    return image.value<QImage>().size();
}

int TestPictureFiles::alphaAt(const QVariant &image, int x, int y) const
{
    return qAlpha(image.value<QImage>().pixel(x, y));
}

QString TestPictureFiles::quadrantAt(const QVariant &image, int x, int y) const
{
    const QColor colour = image.value<QImage>().pixelColor(x, y);
    const std::pair<QColor, const char *> quadrants[] = {{testpictures::kTopLeft, "top left"},
                                                         {testpictures::kTopRight, "top right"},
                                                         {testpictures::kBottomLeft, "bottom left"},
                                                         {testpictures::kBottomRight, "bottom right"}};
    // The differences of the three channels are summed, leaving room for JPEG loss and scaling.
    // Off by 20, 20 and 10 makes 50 and matches; 20 on each makes 60 and does not. The first match
    // wins.
    for (const auto &[expected, name] : quadrants)
        if (qAbs(colour.red() - expected.red()) + qAbs(colour.green() - expected.green())
                + qAbs(colour.blue() - expected.blue())
            < 60)
            return QLatin1String(name);
    return {};
}

QUrl TestPictureFiles::write(const QString &name, const QByteArray &bytes) const
{
    // A name may hold folders ("trip/sea.jpg"), made as needed.
    const QString path = QDir(m_folder).filePath(name);
    QFile file(path);
    // The folders must exist before the file is opened. A short write counts as a failure too, and
    // each failure gives an empty URL.
    if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return QUrl::fromLocalFile(path);
}

QVariant TestNotes::plainNote(const QString &text) const
{
    return QVariant::fromValue(AttributedText(text));
}

QVariant TestNotes::styledNote(const QString &text) const
{
    TextRun bold;
    // Integer division, with the second run starting where the first ends, so the two cover the
    // text without gap or overlap. "Hello" has 5 characters: bold takes 0 to 1, the other run 2 to
    // 4.
    bold.length = text.size() / 2;
    bold.weight = 700;
    TextRun other;
    other.start = bold.length;
    other.length = text.size() - bold.length;
    other.fontFamily = QStringLiteral("DejaVu Serif");
    other.pointSize = 11;
    other.italic = true;
    other.underline = true;
    other.color = QColor(0x34, 0x78, 0xF6);
    return QVariant::fromValue(AttributedText(text, {bold, other}));
}

QString TestNotes::textOf(const QVariant &note) const
{
    return note.canConvert<AttributedText>() ? note.value<AttributedText>().text() : QString();
}

bool TestNotes::isUniform(const QVariant &note) const
{
    // Styles the note's own characters afresh and compares, so only a difference in styling can
    // make this false for a note.
    return note.canConvert<AttributedText>() && note.value<AttributedText>() == NoteTextStyle::styled(textOf(note));
}

void TestMaps::setGeocoderFails(bool fails)
{
    // NoPlace is a well-formed answer with an empty list, so a lookup fails at once instead of
    // waiting for a timeout.
    m_maps.geocoderFault = fails ? MapFixture::Fault::NoPlace : MapFixture::Fault::None;
}

int TestMaps::searchCount() const
{
    const QList<TestHttpServer::Request> &requests = m_maps.server.requests();
    // Tile requests go to other paths and aren't counted. Nothing in reset() clears the list, so
    // compare the count before and after a step.
    return int(std::count_if(requests.begin(), requests.end(), [](const TestHttpServer::Request &request) {
        return request.path().endsWith(QLatin1String("/search"));
    }));
}

void TestMaps::reset()
{
    setGeocoderFails(false);
    setTileDelay(0);
    m_maps.settings().setShowMaps(true);
}

QStringList TestApps::opened() const
{
    QStringList addresses;
    // The encoded form is pure ASCII, so Latin-1 loses nothing; a space shows as %20.
    for (const QUrl &url : handOff.opened)
        addresses.append(QString::fromLatin1(url.toEncoded()));
    return addresses;
}

QStringList TestScreens::screensInTheWindow() const
{
    QStringList screens = showntypes::screenTypes();
    // Goes by the name's ending, so a new top-level window must end in "Window" to be left out
    // here.
    screens.removeIf([](const QString &type) { return type.endsWith(QLatin1String("Window")); });
    return screens;
}

QStringList TestScreens::typesUnder(QObject *root) const
{
    return showntypes::typesUnder(root, showntypes::Made::Shown).values();
}
