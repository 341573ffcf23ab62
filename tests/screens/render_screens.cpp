// Renders the app's screens with sample data to PNG files, in light and dark appearance,
// so anyone can look at what the user sees: `kithbook-screens <folder>`.
#include "common/Clock.h"
#include "media/CropGeometry.h"
#include "platform/notifications/FreedesktopNotifications.h"
#include "store/BackupService.h"
#include "store/ContactEntity.h"
#include "store/GroupEntity.h"
#include "shell/Kithbook_2App.h"
#include "platform/notifications/NotificationCenter.h"
#include "reminders/NotificationDelegate.h"
#include "store/PersistenceController.h"
#include "store/StoreOwner.h"
#include "media/PictureOps.h"
#include "media/StoredPhoto.h"
#include "support/TestPictures.h"
#include "common/Settings.h"
#include "common/UserDefaults.h"
#include "platform/HandOffs.h"
#include "store/ContactEntity.h"
#include "support/MapFixture.h"
#include "support/RecordingUrlHandOff.h"
#include "support/ShownTypes.h"
#include "shell/AppEnvironment.h"
#include "sync/KeptValues.h"
#include "sync/PasswordVault.h"
#include "sync/SyncService.h"
#include "settings/SyncSettingsViewModel.h"
#include "support/RadicaleServer.h"
#include "support/TestHttpServer.h"
#include "SampleAddressBook.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>
#include <functional>

// Fills throwaway stores, settings and local servers with sample data, then loads one QML scene
// after another, waits for it to come to rest and grabs its window into a PNG. The main function
// builds the stores and the environments, and the Renderer makes a new QML engine for each scene,
// so scenes have in common just what lies behind the environment: stores, settings and services.
// The Renderer keeps that environment by pointer, so code that switches to a local one must switch
// back before it goes out of scope. Scenes that change a shared setting or the notification status
// put it back for those that follow. Problems are gathered during the run and decide the exit code
// at its end.
Q_IMPORT_QML_PLUGIN(KithbookPlugin)

namespace {

// Whether a picture or a lazily made part of the scene is still on its way.
bool anythingLoading(const QQuickItem *item)
{
    constexpr int kLoading = 2; // Image.Loading and Loader.Loading alike
    // Both are private classes of Qt Quick without a public header, so they are recognised by
    // class name through the meta-object. The check accepts derived classes too, which covers
    // Image, AnimatedImage and BorderImage with one name.
    if ((item->inherits("QQuickImageBase") || item->inherits("QQuickLoader"))
        && item->property("status").toInt() == kLoading)
        return true;
    // This walks the visual tree, hidden items included, so a picture loading inside an invisible
    // part also counts. The search stops at the first hit, and an item without children ends the
    // recursion with false.
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(children.cbegin(), children.cend(),
                       [](const QQuickItem *child) { return anythingLoading(child); });
}

// Waits until the window shows what it will keep showing: it has drawn, no picture is still
// loading and no frame came for a while (a running animation keeps drawing). A scene that
// never comes to rest (a busy indicator) is taken as it is after a few seconds.
void settle(QQuickWindow *window)
{
    // The wait below looks every 10 ms, so a still scene is accepted about 150 to 160 ms after its
    // last frame. An animation drawing every 16 ms keeps restarting the quiet time and runs into
    // the limit of 2000 ms instead.
    constexpr qint64 kQuietMs = 150;
    constexpr qint64 kLongestMs = 2000;
    QElapsedTimer sinceFrame;
    QElapsedTimer waited;
    sinceFrame.start();
    waited.start();
    bool drawn = false;
    // The window as context object has the handler run in the window's own thread even when frames
    // are swapped on a render thread, so the two locals it captures by reference are not touched
    // from two threads.
    const QMetaObject::Connection frames = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        drawn = true;
        sinceFrame.restart();
    });
    // A scene at rest draws nothing by itself. Without this request the second call for the same
    // window could wait for a frame that never comes and use up the whole time limit.
    window->requestUpdate();
    // The cheap tests come first, so the walk through all items happens only once the window has
    // drawn and been quiet for long enough.
    while (waited.elapsed() < kLongestMs
           && !(drawn && sinceFrame.elapsed() >= kQuietMs && !anythingLoading(window->contentItem()))) {
        // A nested event loop lets rendering, loading and bindings go on while this function
        // waits. The 10 ms timer ends it even when no event arrives, so the conditions are looked
        // at again.
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The window outlives this call, and the handler refers to local variables. A frame swapped
    // after the return would otherwise write to variables that no longer exist.
    QObject::disconnect(frames);
}

// A cover picture: a sky, hills and a sun in the given colours.
QByteArray samplePicture(QColor sky, QColor hills)
{
    // A format without an alpha channel, since the picture ends up as JPEG, which has no
    // transparency. The gradient below covers every pixel, so the uninitialised image never shows
    // through.
    QImage image(800, 420, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, image.height());
    gradient.setColorAt(0, sky.lighter(140));
    gradient.setColorAt(1, sky);
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor(255, 220, 120));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(620, 120), 60, 60);
    painter.setBrush(hills);
    // The hills are ellipses reaching past the edges of the picture. This one spans x from -200 to
    // 500 and y from 250 to 650, so only its upper part, above the bottom edge at 420, can be seen
    // as a rounded slope.
    painter.drawEllipse(QRectF(-200, 250, 700, 400));
    painter.setBrush(hills.darker(130));
    painter.drawEllipse(QRectF(300, 280, 800, 400));
    // Painting must be finished before the image is encoded, as the painter would otherwise stay
    // active on it until the end of the function.
    painter.end();
    return jpegData(image, 0.8);
}

// Inserts six groups and stores them with one save. Family comes first in the table and gets order
// 0, and main depends on that: it takes the first group by order as the one for its editor scenes.
void addSampleGroups(PersistenceController &persistence)
{
    ObjectContext *context = persistence.viewContext();
    struct Sample
    {
        const char *name;
        const char *color;
        QByteArray cover;
    };
    // The gaps are deliberate variety: a group with an empty cover gets no image at all, and the
    // one whose colour is null keeps whatever colour a newly inserted group has. The last name is
    // long, to show how a row copes with it.
    const Sample samples[] = {
        {"Family", "Red", samplePicture(QColor(90, 150, 220), QColor(80, 160, 90))},
        {"Work", "Blue", {}},
        {"Book club", "Green", {}},
        {"Climbing crew", "Orange", samplePicture(QColor(240, 150, 90), QColor(120, 90, 70))},
        {"Neighbours", nullptr, {}},
        {"Old school friends from Hamburg and Kiel", "Purple", {}},
    };
    int order = 0;
    for (const Sample &sample : samples) {
        GroupEntity *group = context->insertGroup();
        group->setName(QString::fromUtf8(sample.name));
        if (sample.color)
            group->setGroupColor(QString::fromLatin1(sample.color));
        // Counts up with the table, from 0 for the first group to 5 for the last, so a fetch
        // sorted by order returns the groups as they are listed above.
        group->setOrder(order++);
        group->setId(QUuid::createUuid());
        if (!sample.cover.isEmpty()) {
            // The same bytes serve as cover and as thumbnail; no smaller picture is made for the
            // sample groups.
            group->setGroupImage(sample.cover);
            group->setGroupThumbnailImage(sample.cover);
        }
    }
    // A failure ends the program at once, because the scenes that follow, and the group main
    // fetches, need these records.
    if (!persistence.save().ok())
        qFatal("The sample groups could not be saved");
}

// A friend's photo as the friend editor stores it: a square picture, 200 points.
QByteArray samplePhoto(QColor sky, QColor hills)
{
    // The 800 by 420 picture is decoded again and cut to a square of its full height, x from 200
    // up to 620. The sun is centred at 620 with a radius of 60, so its left half remains at the
    // right edge of the photo.
    const QImage scene = QImage::fromData(samplePicture(sky, hills));
    return storedphoto::jpeg(scene.copy(QRect(200, 0, 420, 420)), storedphoto::kFriendPhoto);
}

// Friends across the groups, some with photos, most with birthdays (one today).
void addSampleFriends(PersistenceController &persistence)
{
    // Inserts nine friends without putting them in a group and saves them together. Birthdays are
    // counted from the current day, so the pictures show the same distances, such as today or in
    // three days, whenever the program runs.
    ObjectContext *context = persistence.viewContext();
    // Read once for the whole table, so a run that passes midnight still counts every birthday
    // from the same day.
    const QDate today = QDate::currentDate();
    struct Sample
    {
        const char *name;
        int daysToBirthday; // -1: none
        int bornYear;
        bool photo;
    };
    const Sample samples[] = {
        {"Anna Bergmann", 0, 1990, true},
        {"Annette Okafor", 3, 1985, false},
        {"Jos\u00e9 Garc\u00eda", 12, 1979, true},
        {"Bob Lindqvist", 40, 1992, true},
        {"Hannah Schmidt", 95, 1988, false},
        {"Chen Wei", 150, 1995, true},
        {"Mar\u00eda L\u00f3pez", 220, 1983, false},
        {"Tom\u00e1\u0161 Nov\u00e1k", -1, 0, false},
        {"Zo\u00eb Williams", 300, 2001, true},
    };
    int index = 0;
    for (const Sample &sample : samples) {
        ContactEntity *contact = context->insertContact();
        contact->setName(QString::fromUtf8(sample.name));
        contact->setId(QUuid::createUuid());
        // A value of -1 leaves the birthday unset, and the year 0 beside it in the table is then
        // never read. Zero is a real value here and means a birthday today.
        if (sample.daysToBirthday >= 0) {
            const QDate next = today.addDays(sample.daysToBirthday);
            // The month and day come from the coming birthday, the year from the table. With 12
            // days to go from the first of a month, a friend born in 1979 gets the 13th of that
            // month in 1979.
            QDate born(sample.bornYear, next.month(), next.day());
            // A date such as 29 February 1990 does not exist and makes an invalid QDate. 1992 was
            // a leap year, so the same day is valid there and the friend still has a birthday on
            // the intended day.
            if (!born.isValid()) // 29 February
                born = QDate(1992, next.month(), next.day());
            contact->setBirthday(QDateTime(born, QTime(0, 0)));
        }
        if (sample.photo) {
            // The position in the table picks two hues, so each photo looks different. The fourth
            // friend has index 3 and gets 141 for the sky and 249 for the hills; the remainder
            // keeps larger products, such as 8 * 83 = 664, within the hue circle at 304.
            const QByteArray photo =
                samplePhoto(QColor::fromHsv(index * 47 % 360, 120, 220), QColor::fromHsv(index * 83 % 360, 140, 120));
            contact->setProfileImageData(photo);
            // The thumbnail is made from the stored photo, not from the original drawing, so it
            // has the same crop and colours as the large picture.
            contact->setThumbnailImageData(storedphoto::jpeg(QImage::fromData(photo), storedphoto::kFriendThumbnail));
        }
        // Counts friends without a photo too, so giving one a photo or taking it away leaves the
        // colours of the others as they are.
        ++index;
    }
    if (!persistence.save().ok())
        qFatal("The sample friends could not be saved");
}

// The narrowest phone the window allows.
void narrow(QQuickWindow *window)
{
    // The width of 320 is also the one the Renderer tests to count a screen as shown on a narrow
    // phone. A larger number here would take such scenes out of that count.
    window->resize(320, 568);
}

// Turns one named scene at a time into a picture and remembers which QML types appeared on the
// way. An environment must be set with use() before the first render(), which dereferences the
// pointer without a test. Failures are noted and the run goes on, so one broken scene does not
// cost the others; ok() and showedEverything() are meant to be asked once at the end.
class Renderer
{
public:
    // Renders only the screens whose names contain `only` (every screen when it is empty).
    Renderer(QString folder, QString only) : m_folder(std::move(folder)), m_only(std::move(only)) {}

    // What the screens rendered next read as their environment.
    void use(AppEnvironment &environment) { m_environment = &environment; }
    // Whether the screen `name` is among those to render.
    bool wants(const QString &name) const { return name.contains(m_only); }

    // Loads `file` with `properties`, lets `prepare` set the scene up, and saves a picture
    // of the window as `name` (with "-dark" in dark appearance).
    void render(const QString &name, bool dark, const char *file, const QVariantMap &properties,
                const std::function<void(QQuickWindow *)> &prepare = {})
    {
        // A scene left out by the name filter costs nothing and counts as no failure: neither its
        // QML is loaded nor its preparation run.
        if (!wants(name))
            return;
        // Set before the engine exists, so the appearance is already decided when the scene's
        // first objects are made.
        qputenv("KITHBOOK_APPEARANCE", dark ? "dark" : "light");
        // A new engine for each scene means that no QML object or singleton of an earlier scene
        // carries over. It is destroyed on return together with the window, so nothing may keep
        // pointers into the scene after this call.
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The environment has to be in place before loading, because bindings in the scene are
        // evaluated while its objects are being made.
        AppEnvironment::publish(engine, *m_environment);
        // Initial properties are applied while the root object is created, which lets a scene
        // declare them as required. Setting them after loading would be too late.
        engine.setInitialProperties(properties);
        // The app's own windows, or one of the frames kept beside this program.
        const QString frame = QStringLiteral(KITHBOOK_SCREENS_DIR "/") + QLatin1String(file);
        // A file of that name in the screens folder wins over the one in the app's resources. So a
        // name like Main.qml comes from the app as long as no frame with the same name lies in
        // that folder.
        engine.load(QFile::exists(frame) ? QUrl::fromLocalFile(frame)
                                         : QUrl(QStringLiteral("qrc:/qt/qml/Kithbook/") + QLatin1String(file)));
        // A load that fails leaves no root object, and a root that is not a window fails the cast.
        // Both end as null and are reported in the same way.
        auto *window =
            engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().constLast());
        if (!window) {
            std::fprintf(stderr, "could not load %s\n", file);
            m_ok = false;
            return;
        }
        // The scene is laid out and loaded before the preparation looks for objects in it or
        // measures positions. The second wait then lets the changes it made, such as an opening
        // sheet, come to an end before the picture is taken.
        settle(window);
        if (prepare) {
            prepare(window);
            settle(window);
        }
        const QString path =
            QDir(m_folder).filePath(name + (dark ? QStringLiteral("-dark.png") : QStringLiteral(".png")));
        // The suffix of the path decides the picture format. Saving fails when the folder does not
        // exist, which is why main creates it before the first scene.
        if (!window->grabWindow().save(path)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            m_ok = false;
            return;
        }
        // Written pictures are listed on standard output and problems go to standard error, so the
        // list of files can be passed on by itself.
        std::printf("%s\n", qPrintable(path));
        // Types are counted only once the picture has been written, so a scene that failed to load
        // or to be saved does not count towards the coverage.
        m_made += showntypes::typesUnder(window, showntypes::Made::Any);
        const QSet<QString> shown = showntypes::typesUnder(window, showntypes::Made::Shown);
        m_shown += shown;
        // The width is read after the preparation, so a window resized there is counted by its
        // final size. A scene at 320 goes into both sets, one at 390 only into the general one.
        if (window->width() <= 320)
            m_shownNarrow += shown;
    }
    bool ok() const { return m_ok; }

    // After a whole run: every QML file of the app was made in some scene, and every screen
    // shown in one at 390 and in one at 320 wide. Says which were not.
    bool showedEverything() const
    {
        // A run narrowed to some names leaves out most scenes on purpose, so missing types would
        // say nothing about the program and the check is passed over.
        if (!m_only.isEmpty())
            return true;
        // All three comparisons are made and printed before the result is returned, so a single
        // run names every gap instead of stopping at the first kind.
        const QStringList unmade = showntypes::missing(showntypes::moduleTypes(), m_made);
        const QStringList unshown = showntypes::missing(showntypes::screenTypes(), m_shown);
        const QStringList narrow = showntypes::missing(showntypes::screenTypes(), m_shownNarrow);
        for (const QString &type : unmade)
            std::fprintf(stderr, "%s.qml is in no scene: add one that uses it\n", qPrintable(type));
        for (const QString &type : unshown)
            std::fprintf(stderr, "%s.qml is shown in no scene: add one\n", qPrintable(type));
        for (const QString &type : narrow)
            std::fprintf(stderr, "%s.qml is shown in no scene at 320 wide: add one\n", qPrintable(type));
        return unmade.isEmpty() && unshown.isEmpty() && narrow.isEmpty();
    }

private:
    QString m_folder;
    // An empty text is contained in every name, so the filter needs no special case for a full
    // run.
    QString m_only;
    // Borrowed, not owned, and null until the first use(). Whoever passes an environment keeps it
    // alive for as long as scenes are rendered with it.
    AppEnvironment *m_environment = nullptr;
    // Turns false at the first scene that cannot be loaded or written and is never set back, so a
    // later success cannot hide it.
    bool m_ok = true;
    // These three sets grow over the whole run, since no single scene has to contain everything.
    QSet<QString> m_made;
    QSet<QString> m_shown;
    QSet<QString> m_shownNarrow;
};

// Set when a screen lacks an object the renderer looks for: the picture would show the
// wrong scene, so the run fails.
bool objectMissing = false;

// Looks up an object below the window by its objectName, at any depth. A missing one gives null,
// and the callers then leave out their step; the picture is still taken, but the flag set here
// makes the program end with 1.
QObject *child(QQuickWindow *window, const char *name)
{
    QObject *found = window->findChild<QObject *>(QLatin1String(name));
    if (!found) {
        std::fprintf(stderr, "no %s on screen\n", name);
        objectMissing = true;
    }
    return found;
}

// Groups and friends for the group page and the profile: an empty group, a group of one,
// a crew of many with photos, a friend with every detail, and one whose phone and
// occupation another device changed too.
struct People
{
    // The pointers are the objects inserted into the store's context, kept so that main can hand
    // the records to its scenes. They are not owned here, and the store they come from has to stay
    // open while those scenes run.
    GroupEntity *empty = nullptr;
    GroupEntity *solo = nullptr;
    GroupEntity *crew = nullptr;
    ContactEntity *full = nullptr;
    ContactEntity *bare = nullptr;
    ContactEntity *changedElsewhere = nullptr;
};

// Two small helpers insert a record with its basic fields, and the rest of the function adds what
// a scene needs on top. Nothing is stored until the single save at the end, which also carries the
// values kept from another device.
People addSamplePeople(PersistenceController &persistence)
{
    ObjectContext *context = persistence.viewContext();
    People people;
    const auto group = [&](const char *name, const char *color) {
        GroupEntity *group = context->insertGroup();
        group->setName(QLatin1String(name));
        group->setGroupColor(QLatin1String(color));
        group->setId(QUuid::createUuid());
        return group;
    };
    // A negative seed means no photo, and the group may be null for a friend outside any group.
    // Any other seed tints the shared sample picture, so members can be told apart.
    const auto person = [&](GroupEntity *group, const QString &name, int photoSeed) {
        ContactEntity *contact = context->insertContact();
        contact->setName(name);
        contact->setGroup(group);
        contact->setId(QUuid::createUuid());
        if (photoSeed >= 0) {
            QImage photo = testpictures::scene({400, 400});
            QPainter painter(&photo);
            // The colour is laid over the picture with an opacity of 110 out of 255, so the
            // drawing stays visible beneath. Seed 7, for example, gives the hue 329, and seed 8
            // wraps around from 376 to 16.
            painter.fillRect(photo.rect(), QColor::fromHsv((photoSeed * 47) % 360, 90, 200, 110));
            painter.end();
            contact->setProfileImageData(storedphoto::jpeg(photo, storedphoto::kFriendPhoto, 1));
            contact->setThumbnailImageData(storedphoto::jpeg(photo, storedphoto::kFriendThumbnail, 1));
        }
        return contact;
    };
    people.empty = group("Book club", "Green");
    people.solo = group("Neighbours", "Orange");
    person(people.solo, QStringLiteral("Walter"), -1);
    people.crew = group("Climbing crew", "Blue");
    people.crew->setGroupImage(samplePicture(QColor(240, 150, 90), QColor(120, 90, 70)));
    const char *names[] = {"Anna", "Ben", "Chiara", "Dmitri", "Elif", "Farid", "Greta", "Hiro", "Ines", "Jonas"};
    int seed = 0;
    for (const char *name : names) {
        // The seed goes up before the phone number below uses it. The first member therefore has
        // the tint of seed 0 but a number ending in 0001, and the tenth has the tint of seed 9 and
        // a number ending in 00010.
        ContactEntity *member = person(people.crew, QLatin1String(name), seed++);
        member->setPhone(QStringLiteral("+49 151 000%1").arg(seed));
        member->setEmail(QStringLiteral("%1@example.org").arg(QString::fromLatin1(name).toLower()));
    }
    // A member of the crew like the ten before, but with nearly every detail, so the group page
    // and the profile scenes can share one record. Seed 3 gives the same tint as the fourth
    // member.
    people.full = person(people.crew, QStringLiteral("Robert Lindqvist"), 3);
    ContactEntity *full = people.full;
    full->setNickname(QStringLiteral("Bob"));
    full->setSpouse(QStringLiteral("Maja"));
    full->setKids(QStringLiteral("Lina, Oskar"));
    full->setPets(QStringLiteral("Pixel the cat"));
    full->setPhone(QStringLiteral("+1 (555) 123-4567"));
    full->setEmail(QStringLiteral("bob@example.org"));
    full->setBirthday(QDateTime(QDate(1988, 12, 2), QTime(0, 0)));
    full->setOccupation(QStringLiteral("Boat builder"));
    full->setHobbies(QStringLiteral("Bouldering, jazz piano"));
    full->setGiftIdeas(QStringLiteral("Chalk bag"));
    full->setDietaryRestrictions(QStringLiteral("No nuts"));
    full->setReminderFrequency(3);
    full->setAddressLine1(QStringLiteral("742 Evergreen Terrace"));
    full->setCity(QStringLiteral("Springfield"));
    full->setState(QStringLiteral("IL"));
    full->setPostalCode(QStringLiteral("62704"));
    full->setCountry(QStringLiteral("USA"));
    full->setNotes(
        AttributedText(QStringLiteral("Met at the climbing gym.\n• Loves strong coffee\n• Ask about the boat")));
    // Has a name, a group and an id and nothing else, so the profile shows what it does with empty
    // fields.
    people.bare = person(people.solo, QStringLiteral("Ada"), -1);
    ContactEntity *changed = people.changedElsewhere = person(nullptr, QStringLiteral("Sofia Marin"), 7);
    changed->setPhone(QStringLiteral("+46 70 555 0142"));
    changed->setEmail(QStringLiteral("sofia@example.org"));
    changed->setOccupation(QStringLiteral("Architect"));
    changed->setHobbies(QStringLiteral("Sailing"));
    MergedCard merged;
    // The conflicts hold the values that came from elsewhere, while the card below repeats what
    // the friend has here. For the phone, the number ending in 0142 is the friend's own and the
    // one ending in 0199 is the differing one.
    merged.conflicts = {{QStringLiteral("phone"), QStringLiteral("+46 70 555 0199")},
                        {QStringLiteral("occupation"), QStringLiteral("Landscape architect at Nordic Gardens")}};
    merged.card.phone = changed->phone();
    merged.card.occupation = changed->occupation();
    KeptValueWrites kept;
    kept.merged(changed, merged, merged.card);
    // The kept values are passed into the save of the context itself, so the friends and the
    // differing values recorded for one of them go into the store in the same step.
    if (!persistence.viewContext()->save(kept).ok())
        qFatal("The sample friends could not be saved");
    return people;
}

// A friend with every field filled, a photo, a note with a list, a birthday and a
// keep-in-touch interval.
ContactEntity *addSampleFriend(PersistenceController &persistence, GroupEntity *group)
{
    // Inserts one richly filled friend into the given group and returns the record for the editor
    // scenes. It belongs to the store passed in, so these scenes must run with that store's
    // environment.
    ContactEntity *anna = persistence.viewContext()->insertContact();
    anna->setId(QUuid::createUuid());
    anna->setGroup(group);
    anna->setName(QStringLiteral("Anna Lindqvist"));
    anna->setNickname(QStringLiteral("Annie"));
    anna->setSpouse(QStringLiteral("Samuel"));
    anna->setKids(QStringLiteral("Tom, Eva"));
    anna->setParents(QStringLiteral("Ruth, Karl"));
    anna->setPets(QStringLiteral("Rex"));
    anna->setPhone(QStringLiteral("+49 171 5550123"));
    anna->setEmail(QStringLiteral("anna.lindqvist@example.org"));
    anna->setAddressLine1(QStringLiteral("Kastanienallee 12"));
    anna->setAddressLine2(QStringLiteral("Hinterhaus, 3. OG"));
    anna->setCity(QStringLiteral("Berlin"));
    anna->setState(QStringLiteral("Berlin"));
    anna->setPostalCode(QStringLiteral("10435"));
    anna->setCountry(QStringLiteral("Germany"));
    anna->setOccupation(QStringLiteral("Paediatric nurse, Charité"));
    anna->setHobbies(QStringLiteral("Jazz piano, bouldering"));
    anna->setGiftIdeas(QStringLiteral("Vinyl records, climbing chalk"));
    anna->setDietaryRestrictions(QStringLiteral("Vegetarian"));
    anna->setNotes(
        AttributedText(QStringLiteral("Met at the climbing gym in 2019.\n• Loves Nina Simone\n• Allergic to cats")));
    anna->setBirthday(QDateTime(QDate(1990, 6, 14), QTime(0, 0)));
    anna->setReminderFrequency(4);
    const QImage photo = testpictures::scene({800, 800});
    // Photo and thumbnail are both encoded straight from the 800 by 800 original, each with its
    // own measurements, so the small one does not suffer from a second compression.
    anna->setProfileImageData(storedphoto::jpeg(photo, storedphoto::kFriendPhoto, 1));
    anna->setThumbnailImageData(storedphoto::jpeg(photo, storedphoto::kFriendThumbnail, 1));
    // A failed save is only reported here. The friend is still returned, since the editor is
    // handed the object itself and not an id to look up.
    if (!persistence.save().ok())
        std::fprintf(stderr, "the sample friend could not be saved\n");
    return anna;
}

// The friend editor's view model on screen.
QObject *friendEditor(QQuickWindow *window)
{
    // Gives null when the view is not there, and every caller tests for that before invoking
    // anything on the result.
    QObject *view = child(window, "createNewMemberView");
    return view ? view->property("viewModel").value<QObject *>() : nullptr;
}

// Scrolls the form so that `name` is near the top, or to the end without a name.
void scrollForm(QQuickWindow *window, const char *name = nullptr)
{
    auto *scroller = qobject_cast<QQuickItem *>(child(window, "formScroller"));
    if (!scroller)
        return;
    // The furthest the form can scroll. It is negative when the whole form fits into the window,
    // which the last line of this function turns into 0.
    const qreal end = scroller->property("contentHeight").toReal() - scroller->height();
    qreal y = end;
    // With an end of 500, an item at 300 puts the form at 240, leaving 60 above the item, while an
    // item at 900 would give 840 and is held at 500. The position is mapped into the scrolled
    // content, so it does not depend on how far the form is scrolled already.
    if (auto *item = name ? qobject_cast<QQuickItem *>(child(window, name)) : nullptr)
        y = std::min(end,
                     item->mapToItem(scroller->property("contentItem").value<QQuickItem *>(), QPointF(0, 0)).y() - 60);
    scroller->setProperty("contentY", std::max<qreal>(0, y));
}

// The contact picker over the friend editor: listing an export, searching it, an empty and a
// missing file, a reading still under way, and the form after picking someone.
// `count` friends with a photo each, for an export that takes long enough to show its progress.
void addManyFriends(PersistenceController &persistence, int count)
{
    ObjectContext *context = persistence.viewContext();
    // Encoded once and handed to every friend, so even hundreds of records need only one drawing
    // and one compression.
    const QByteArray photo = samplePicture(QColor(200, 120, 160), QColor(90, 60, 120));
    for (int i = 0; i < count; ++i) {
        ContactEntity *contact = context->insertContact();
        contact->setId(QUuid::createUuid());
        contact->setName(QStringLiteral("Friend %1").arg(i + 1));
        contact->setProfileImageData(photo);
    }
    if (!persistence.save().ok())
        std::fprintf(stderr, "the friends to export could not be saved\n");
}

// The settings page scrolled to its export section, with an export of every friend stopped a
// third of the way (its batches no longer run), or let run to its end.
void exportFriends(QQuickWindow *window, const QString &file, bool toTheEnd)
{
    QObject *section = child(window, "exportSettingsSection");
    auto *scroller = qobject_cast<QQuickItem *>(child(window, "settingsScroller"));
    if (!section || !scroller)
        return;
    auto *exporter = section->property("viewModel").value<QObject *>();
    // The slot is called by name with a QUrl, and the argument's type has to match its declaration
    // exactly, or the call finds nothing to invoke.
    QMetaObject::invokeMethod(exporter, "exportFriends", Q_ARG(QUrl, QUrl::fromLocalFile(file)));
    const auto written = [exporter] { return exporter->property("written").toInt(); };
    const auto total = [exporter] { return exporter->property("total").toInt(); };
    QElapsedTimer waited;
    waited.start();
    // With 600 friends the partial export leaves the loop at 200 written, the full one when it is
    // no longer busy. The total must be known when the call above returns: with a total of 0 the
    // partial case would leave at once. Twenty seconds bound both cases.
    while (exporter->property("busy").toBool() && (toTheEnd || written() < total() / 3) && waited.elapsed() < 20000)
        QCoreApplication::processEvents();
    // The export proceeds in steps driven by a timer below the view model. Stopping it holds the
    // progress where it is, so it does not move on during the waits before the picture.
    if (QTimer *batches = exporter->findChild<QTimer *>(); batches && !toTheEnd)
        batches->stop();
    // Showing the progress or the result can change the height of the page, so positions are
    // measured only after the layout has come to rest.
    settle(window);
    auto *content = scroller->property("contentItem").value<QQuickItem *>();
    const qreal top = qobject_cast<QQuickItem *>(section)->mapToItem(content, QPointF()).y() - 16;
    // Puts the section 16 below the top edge, or scrolls to the end of the page when too little
    // content follows it to get that far.
    scroller->setProperty("contentY", std::min(top, scroller->property("contentHeight").toReal() - scroller->height()));
}

void renderContactPicker(Renderer &renderer, Settings &settings, const QString &folder,
                         const std::function<void(const char *)> &setAuthorization)
{
    // Prepares the address books the scenes choose from, then goes through the sizes and
    // appearances, changing the chosen source between scenes. All passes use the same settings
    // object, so each group of scenes sets its source first and the function leaves it empty.
    QDir().mkpath(folder);
    const QString contacts = QDir(folder).filePath(QStringLiteral("contacts.vcf"));
    const QString empty = QDir(folder).filePath(QStringLiteral("empty.vcf"));
    // Never written, so choosing it gives the scene a file that cannot be read.
    const QString missing = QDir(folder).filePath(QStringLiteral("old-contacts.vcf"));
    QSaveFile file(contacts);
    QSaveFile emptyFile(empty);
    // A QSaveFile appears under its real name only with the commit. Committing the second one
    // without writing anything is what makes an existing but empty address book.
    if (!file.open(QIODevice::WriteOnly) || file.write(sampleAddressBook()) < 0 || !file.commit()
        || !emptyFile.open(QIODevice::WriteOnly) || !emptyFile.commit()) {
        std::fprintf(stderr, "the sample address books could not be written\n");
        return;
    }
    const auto openPicker = [](QQuickWindow *window) {
        if (QObject *view = child(window, "createNewMemberView"))
            QMetaObject::invokeMethod(view, "contactPickerRequested");
    };
    const auto pickFirst = [openPicker](QQuickWindow *window) {
        // The list and its rows exist only after the picker has opened, hence the wait in between.
        // The row is null when the list has no first item, and then nothing is picked.
        openPicker(window);
        settle(window);
        QQuickItem *row = nullptr;
        if (QObject *list = child(window, "contactList"))
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, 0));
        if (row)
            QMetaObject::invokeMethod(row, "clicked");
    };
    for (const QSize size : {QSize(390, 844), QSize(320, 568)}) {
        const QString suffix = QStringLiteral("-%1").arg(size.width());
        const QVariantMap window{{QStringLiteral("windowWidth"), size.width()},
                                 {QStringLiteral("windowHeight"), size.height()}};
        for (const bool dark : {false, true}) {
            // Set again in every pass, because the last scene of the pass before left the source
            // empty.
            settings.setAddressBookSource(contacts);
            renderer.render(QStringLiteral("contact-picker") + suffix, dark, "FriendEditorWindow.qml", window,
                            openPicker);
            renderer.render(QStringLiteral("contact-picker-search") + suffix, dark, "FriendEditorWindow.qml", window,
                            [openPicker](QQuickWindow *w) {
                                openPicker(w);
                                settle(w);
                                if (QObject *field = child(w, "searchField"))
                                    field->setProperty("text", QStringLiteral("an"));
                            });
            // Holds for the two scenes after picking someone. The status goes back right after
            // them, so the other scenes of every pass run with permission undecided.
            setAuthorization("authorized");
            renderer.render(QStringLiteral("friend-editor-imported") + suffix, dark, "FriendEditorWindow.qml", window,
                            pickFirst);
            renderer.render(QStringLiteral("friend-editor-imported-details") + suffix, dark, "FriendEditorWindow.qml",
                            window, [pickFirst](QQuickWindow *w) {
                                pickFirst(w);
                                settle(w);
                                scrollForm(w, "memberPhoneRow");
                            });
            setAuthorization("notDetermined");
            settings.setAddressBookSource(empty);
            renderer.render(QStringLiteral("contact-picker-empty") + suffix, dark, "FriendEditorWindow.qml", window,
                            openPicker);
            settings.setAddressBookSource(missing);
            renderer.render(QStringLiteral("contact-picker-unreadable") + suffix, dark, "FriendEditorWindow.qml",
                            window, openPicker);
            settings.setAddressBookSource(QString());
            renderer.render(QStringLiteral("contact-picker-unchosen") + suffix, dark, "FriendEditorWindow.qml", window,
                            openPicker);
        }
    }
    settings.setAddressBookSource(QString());
}

// Runs the event loop until `done` holds, for up to ten seconds.
bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer waited;
    waited.start();
    // The 50 ms limit how long one round may handle events; they are no sleep, and a round with
    // nothing to do returns at once. The condition is asked once more after the loop, so something
    // that came true in the last round still counts.
    while (!done() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

// The settings' sync section signed out, with a problem in what was entered, signing in
// (and waiting there for a server slow to answer), choosing one of the server's address
// books, signed in and synced two minutes ago, syncing with a server slow to answer, and
// offline with three changes waiting. The servers asked are this machine's own: a local
// Radicale with two address books, one that takes a minute to answer, and a port nothing
// listens on.
// The renderer goes back to `after` at the end.
void renderSyncSection(Renderer &renderer, PersistenceController &sample, NotificationService &reminders,
                       const QString &folder, AppEnvironment &after)
{
    // The section gets its own settings file, so signing in and out here leaves the settings of
    // all the other scenes alone.
    UserDefaults defaults(QDir(folder).filePath(QStringLiteral("sync-settings.ini")));
    Settings settings(defaults);
    PasswordVault vault;
    // The clock stands still at noon and the last sync is set two minutes earlier, to 11:58. The
    // pictures therefore show the same age in every run, however long the scenes before took.
    const FixedClock clock(QDateTime(QDate(2026, 3, 1), QTime(12, 0)));
    const SyncAccount account{QUrl(QStringLiteral("https://cloud.example.com/")),
                              QStringLiteral("anna"),
                              QUrl(QStringLiteral("https://cloud.example.com/dav/anna/kithbook/")),
                              QStringLiteral("Kithbook"),
                              {}};
    // A port with no listener refuses the connection at once, which gives the offline state
    // without waiting for a network timeout.
    const QUrl nowhere(QStringLiteral("http://127.0.0.1:%1/").arg(TestHttpServer::closedPort()));
    const SyncAccount offlineAccount{nowhere,
                                     QStringLiteral("anna"),
                                     nowhere.resolved(QUrl(QStringLiteral("anna/kithbook/"))),
                                     QStringLiteral("Kithbook"),
                                     {}};

    // Three friends never sent, for the offline scene.
    PersistenceController unsent(QDir(folder).filePath(QStringLiteral("sync-unsent")));
    // A store of its own, so that exactly these three friends are the changes waiting in the
    // offline scene, whatever the shared sample store contains.
    for (const char *name : {"Anna Bergmann", "Bob Lindqvist", "Chen Wei"}) {
        ContactEntity *contact = unsent.viewContext()->insertContact();
        contact->setName(QString::fromLatin1(name));
        contact->setId(QUuid::createUuid());
    }
    if (!unsent.save().ok())
        qFatal("The friends to send could not be saved");

    // A server that takes its time, so signing in is still busy when the picture is taken.
    TestHttpServer slow([](const TestHttpServer::Request &) {
        TestHttpServer::Response response = TestHttpServer::Response::withStatus(207);
        // Far longer than the ten seconds waitFor allows and the two waits of at most two seconds
        // around a preparation, so the request is still open when the picture is taken.
        response.delay = std::chrono::seconds(60);
        return response;
    });
    RadicaleServer radicale;
    // The two servers are started only for a run that includes a scene talking to them, so other
    // runs do not need Radicale at all. A new scene that uses either server has to be added to
    // this list.
    const bool wantsServers = renderer.wants(QStringLiteral("sync-signing-in"))
        || renderer.wants(QStringLiteral("sync-signing-in-waiting"))
        || renderer.wants(QStringLiteral("sync-choosing-book")) || renderer.wants(QStringLiteral("sync-waiting"));
    if (wantsServers) {
        // Radicale's own port when it is free, so the address looks as a user would type it.
        if (!slow.listen(5232) && !slow.listen())
            qFatal("No port for the slow server");
        if (!radicale.start())
            qFatal("Radicale did not start: %s", qPrintable(radicale.error()));
        for (const QString &book : {QStringLiteral("Contacts"), QStringLiteral("Family & Friends")})
            if (!radicale.makeAddressBook(book).ok())
                qFatal("Radicale's address books could not be made");
    }

    // Signed in to the slow server, whose sync waits for its answer.
    const SyncAccount slowAccount{slow.url(QStringLiteral("/")),
                                  QStringLiteral("anna"),
                                  slow.url(QStringLiteral("/anna/kithbook/")),
                                  QStringLiteral("Kithbook"),
                                  {}};

    const auto viewModelIn = [](QQuickWindow *window) -> QObject * {
        QObject *section = child(window, "syncSettingsSection");
        return section ? section->property("viewModel").value<QObject *>() : nullptr;
    };
    // Returns the action for one scene instead of running it. The inner function copies what it
    // captures, since it is called later, when the scene's window exists; the fields are filled
    // before signIn is invoked, as a person would do it.
    const auto signInTo = [viewModelIn](const QString &server, const char *password) {
        return [=](QQuickWindow *window) {
            QObject *viewModel = viewModelIn(window);
            if (!viewModel)
                return;
            viewModel->setProperty("server", server);
            viewModel->setProperty("user", QString::fromLatin1(RadicaleServer::kUser));
            viewModel->setProperty("password", QString::fromLatin1(password));
            QMetaObject::invokeMethod(viewModel, "signIn");
        };
    };
    const auto choosing = [&](QQuickWindow *window) {
        // Signing in runs in the background, so its steps need the event loop. Without the wait
        // for the right stage the picture could be taken before the server has named its address
        // books.
        signInTo(radicale.root().toString(), RadicaleServer::kPassword)(window);
        QObject *viewModel = viewModelIn(window);
        if (viewModel && !waitFor([viewModel] {
                return viewModel->property("stage").value<SyncSettingsViewModel::Stage>()
                    == SyncSettingsViewModel::Stage::ChoosingBook;
            }))
            qFatal("Radicale's address books were not listed");
    };
    // The service reads the account as it starts, as the program's does.
    const auto render = [&](const QString &name, bool dark, const SyncAccount *signedIn, ObjectContext &context,
                            const QVariantMap &window,
                            const std::function<void(QQuickWindow *, SyncService &)> &action) {
        // The Renderer applies the same filter, but asking here first saves setting up an account
        // and a service for a scene that will not be drawn.
        if (!renderer.wants(name))
            return;
        if (signedIn) {
            settings.setSyncAccount(*signedIn);
            // Goes with the account, so a signed-in scene starts out as synced two minutes ago,
            // until its action changes that.
            settings.setLastSyncAt(clock.now().addSecs(-2 * 60));
        } else {
            // The settings are shared by all scenes of this section, so a scene that is to be
            // signed out has to remove the account an earlier one left behind.
            settings.clearSyncAccount();
        }
        // A new service for each scene also means that a request still open in one scene does not
        // reach the next. It lives until the end of this function, longer than the window that
        // shows it.
        SyncService sync(context, reminders, settings, vault, clock, [](const QByteArray &) { return QByteArray(); });
        AppEnvironment environment(
            {.viewContext = &context, .settings = &settings, .reminders = &reminders, .sync = &sync});
        renderer.use(environment);
        std::function<void(QQuickWindow *)> prepare;
        // The wrapper is made only for a real action. An empty one leaves the preparation empty
        // too, and the Renderer then waits just once before it takes the picture.
        if (action)
            prepare = [&](QQuickWindow *w) { action(w, sync); };
        renderer.render(name, dark, "SettingsSectionWindow.qml", window, prepare);
        // The environment and the service are local to this function, so the Renderer must let go
        // of them before they are destroyed on return.
        renderer.use(after);
    };
    const auto windowAction = [](const std::function<void(QQuickWindow *)> &action) {
        return [action](QQuickWindow *window, SyncService &) { action(window); };
    };
    const auto signInWaiting = [&](QQuickWindow *window, SyncService &sync) {
        // The limit is shortened before the request goes out, so the notice about a waiting server
        // comes after a tenth of a second of silence and well within waitFor's ten seconds.
        sync.setServerLimits({.quiet = std::chrono::milliseconds(100)});
        signInTo(slow.url().toString(), RadicaleServer::kPassword)(window);
        QObject *viewModel = viewModelIn(window);
        if (!viewModel || !waitFor([viewModel] { return viewModel->property("serverWaiting").toBool(); }))
            qFatal("Signing in did not wait for the server");
    };
    const auto waiting = [&](QQuickWindow *, SyncService &sync) {
        sync.setServerLimits({.quiet = std::chrono::milliseconds(100)});
        sync.syncWithPassword(QStringLiteral("the password entered"));
        // Waits on the service's own status, not on the view model, because here the sync itself
        // is waiting and no sign-in is under way.
        if (!waitFor([&] { return sync.status().unanswered; }))
            qFatal("The sync did not wait for the server");
    };
    const auto offline = [&](QQuickWindow *, SyncService &sync) {
        sync.syncWithPassword(QStringLiteral("the password entered"));
        if (!waitFor([&] { return sync.status().kind == SyncStatus::Kind::Offline; }))
            qFatal("The sync did not go offline");
    };
    ObjectContext &notebook = *sample.viewContext();
    for (const QSize size : {QSize(390, 844), QSize(320, 568)}) {
        const QString suffix = QStringLiteral("-%1").arg(size.width());
        const QVariantMap window{{QStringLiteral("width"), size.width()},
                                 {QStringLiteral("height"), size.height()},
                                 {QStringLiteral("section"), QStringLiteral("SyncSettingsSection")}};
        for (const bool dark : {false, true}) {
            render(QStringLiteral("sync-signed-out") + suffix, dark, nullptr, notebook, window, {});
            render(QStringLiteral("sync-error") + suffix, dark, nullptr, notebook, window,
                   windowAction(signInTo(QStringLiteral("http://cloud.example.com"), "secret")));
            // The same sign-in as in the scene after it, but with the service's usual limits and
            // no wait for the notice.
            render(QStringLiteral("sync-signing-in") + suffix, dark, nullptr, notebook, window,
                   windowAction(signInTo(slow.url().toString(), RadicaleServer::kPassword)));
            render(QStringLiteral("sync-signing-in-waiting") + suffix, dark, nullptr, notebook, window, signInWaiting);
            render(QStringLiteral("sync-choosing-book") + suffix, dark, nullptr, notebook, window,
                   windowAction(choosing));
            render(QStringLiteral("sync-synced") + suffix, dark, &account, notebook, window, {});
            render(QStringLiteral("sync-waiting") + suffix, dark, &slowAccount, notebook, window, waiting);
            // The one scene given another store than the sample: its friends that were never sent
            // are the changes it counts.
            render(QStringLiteral("sync-offline") + suffix, dark, &offlineAccount, *unsent.viewContext(), window,
                   offline);
        }
    }
    settings.clearSyncAccount();
}

// The restore question over the settings' backups section, with the longest title it asks:
// the notebook kept before an earlier restore, on a long weekday and month. The renderer goes
// back to `after` at the end.
void renderRestoreQuestion(Renderer &renderer, const QString &folder, AppEnvironment::Services services,
                           AppEnvironment &after)
{
    // Builds a folder with two backups, offers it through an environment of its own and opens the
    // question on top of the section.
    const QDir backupsFolder(QDir(folder).filePath(QStringLiteral("backups")));
    backupsFolder.mkpath(QStringLiteral("."));
    for (const char *name : {"Kithbook_2-2026-09-30-143000.sqlite", "Kithbook_2-2026-09-23.sqlite"}) {
        QFile file(backupsFolder.filePath(QLatin1String(name)));
        // The files hold 180 KB of zeros and are no databases. That is enough for this scene,
        // which only opens the question about a backup and never answers it.
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(180 * 1024, '\0')) < 0)
            std::fprintf(stderr, "the sample backups could not be written\n");
    }
    const QString asked = backupsFolder.filePath(QStringLiteral("Kithbook_2-2026-09-30-143000.sqlite"));
    BackupService backups(QDir(folder).filePath(QStringLiteral("Kithbook_2.sqlite")));
    // The services were passed by value, so adding the backups here does not change what the
    // caller holds. The pointer is valid only while this function runs.
    services.backups = &backups;
    AppEnvironment environment(services);
    renderer.use(environment);
    for (const QSize size : {QSize(390, 844), QSize(320, 568)})
        for (const bool dark : {false, true})
            renderer.render(QStringLiteral("restore-question-%1").arg(size.width()), dark, "SettingsSectionWindow.qml",
                            {{QStringLiteral("width"), size.width()},
                             {QStringLiteral("height"), size.height()},
                             {QStringLiteral("section"), QStringLiteral("BackupSettingsSection")}},
                            [&asked](QQuickWindow *window) {
                                // Functions written in QML take their parameters as QVariant when
                                // called by name, so the path is wrapped as one.
                                if (QObject *question = child(window, "confirmRestore"))
                                    QMetaObject::invokeMethod(question, "ask", Q_ARG(QVariant, asked));
                            });
    // Needed before the return, since both the environment and the backup service end with this
    // function.
    renderer.use(after);
}

} // namespace

int main(int argc, char *argv[])
{
    // Declared before everything that keeps files in it, so it is destroyed after the stores and
    // services, and the folder is removed once they are gone.
    QTemporaryDir home;
    // Both variables are set before the application object exists, so paths looked up from then on
    // lead into the temporary folder and not to the data of the person running the program.
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    QGuiApplication application(argc, argv);
    // The style has to be chosen before any QML that uses Qt Quick Controls is loaded; later calls
    // have no effect.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // Tested only after the application object was made, because that takes Qt's own options such
    // as -platform out of the arguments. What remains is the folder and, if given, the filter.
    if (argc < 2) {
        std::fprintf(stderr, "usage: kithbook-screens <output folder> [part of the screens' names]\n");
        return 2;
    }
    Renderer renderer(QString::fromLocal8Bit(argv[1]), argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    QDir().mkpath(QString::fromLocal8Bit(argv[1]));

    UserDefaults defaults(home.filePath(QStringLiteral("settings.ini")));
    Settings settings(defaults);
    settings.setOnboardingShown(true);
    NotificationDelegate notificationDelegate;
    Kithbook_2App app(settings, notificationDelegate);
    SystemClock clock;
    FreedesktopNotifications presenter;
    // The center is given the same configuration file that setAuthorization below writes, which is
    // how a scene gets its permission status without anyone being asked.
    NotificationCenter center(clock, presenter,
                              {home.filePath(QStringLiteral("notifications/notifications.sqlite")),
                               home.filePath(QStringLiteral("Notifications.conf"))});
    NotificationService reminders(clock, center);
    PersistenceController empty(home.filePath(QStringLiteral("empty")));
    PersistenceController sample(home.filePath(QStringLiteral("sample")));
    addSampleGroups(sample);
    addSampleFriends(sample);
    // The fetch is sorted by order, so the first entry is the group with order 0, Family. Taking
    // it without a test relies on addSampleGroups having ended the program if its save failed.
    GroupEntity *family = static_cast<GroupEntity *>(
        sample.viewContext()->fetch(FetchRequest::all<GroupEntity>(GroupEntity::Order)).first());
    ContactEntity *anna = addSampleFriend(sample, family);
    const auto setAuthorization = [&home](const char *status) {
        // The file is written when this object is destroyed at the end of the function, so the
        // status is on disk before the next scene is loaded.
        QSettings file(home.filePath(QStringLiteral("Notifications.conf")), QSettings::IniFormat);
        file.setValue(QStringLiteral("authorizationStatus"), QLatin1String(status));
    };
    // Services not named here stay unset. The two environments differ only in their store and have
    // settings, notifications and reminders in common.
    AppEnvironment emptyEnvironment({.viewContext = empty.viewContext(),
                                     .settings = &settings,
                                     .notificationCenter = &center,
                                     .app = &app,
                                     .reminders = &reminders});
    AppEnvironment sampleEnvironment({.viewContext = sample.viewContext(),
                                      .settings = &settings,
                                      .notificationCenter = &center,
                                      .app = &app,
                                      .reminders = &reminders});

    for (const bool dark : {false, true}) {
        // Set anew in each pass, because the first pass ends with the sample environment.
        renderer.use(emptyEnvironment);
        renderer.render(QStringLiteral("groups-empty"), dark, "Main.qml", {});
        // The first launch's callout beside the title on the narrowest phone.
        renderer.render(QStringLiteral("groups-empty-320"), dark, "Main.qml", {},
                        [](QQuickWindow *window) { window->resize(320, 568); });
        renderer.use(sampleEnvironment);
        renderer.render(QStringLiteral("groups-list"), dark, "Main.qml", {});
        renderer.render(QStringLiteral("groups-edit-mode"), dark, "Main.qml", {}, [](QQuickWindow *window) {
            if (QObject *list = child(window, "groupListView"))
                list->setProperty("editing", true);
        });
        renderer.render(QStringLiteral("group-editor-new"), dark, "Main.qml", {}, [](QQuickWindow *window) {
            if (QObject *button = child(window, "addGroupButton"))
                QMetaObject::invokeMethod(button, "clicked");
        });
        renderer.render(QStringLiteral("group-editor-new-320"), dark, "Main.qml", {}, [](QQuickWindow *window) {
            narrow(window);
            if (QObject *button = child(window, "addGroupButton"))
                QMetaObject::invokeMethod(button, "clicked");
        });
        // The stored cover, and a picture just picked in its place.
        const QImage picked = QImage::fromData(samplePicture(QColor(240, 150, 90), QColor(120, 90, 70)));
        for (const QSize size : {QSize(390, 844), QSize(320, 568)}) {
            const QString suffix = size.width() == 320 ? QStringLiteral("-320") : QString();
            // The editor's window is brought to its size after loading, since this scene is not
            // given a size through its properties.
            const auto sized = [size](QQuickWindow *window) { window->resize(size); };
            renderer.render(QStringLiteral("group-editor-cover") + suffix, dark, "GroupEditorWindow.qml",
                            {{QStringLiteral("group"), QVariant::fromValue(family)}}, sized);
            renderer.render(
                QStringLiteral("group-editor-picked") + suffix, dark, "GroupEditorWindow.qml",
                {{QStringLiteral("group"), QVariant::fromValue(family)}}, [sized, &picked](QQuickWindow *window) {
                    sized(window);
                    QObject *editor = child(window, "groupEditor");
                    if (auto *viewModel = editor ? editor->property("viewModel").value<QObject *>() : nullptr)
                        QMetaObject::invokeMethod(viewModel, "setPickedImage", Q_ARG(QImage, picked));
                });
        }
        // Where the keyboard is: the ring on a row of the list, and on a sheet's button.
        renderer.render(QStringLiteral("keyboard-focus-row"), dark, "Main.qml", {}, [](QQuickWindow *window) {
            // Items only get active focus in an active window. The reason matters as well:
            // controls draw their focus ring for focus that came by the keyboard, and
            // TabFocusReason stands in for the Tab key.
            window->requestActivate();
            QObject *list = child(window, "groupList");
            if (auto *row = list ? qvariant_cast<QQuickItem *>(list->property("currentItem")) : nullptr)
                row->forceActiveFocus(Qt::TabFocusReason);
        });
        renderer.render(QStringLiteral("keyboard-focus-sheet"), dark, "Main.qml", {}, [](QQuickWindow *window) {
            window->requestActivate();
            if (QObject *button = child(window, "addGroupButton"))
                QMetaObject::invokeMethod(button, "clicked");
            // The button belongs to the sheet that the click has just opened, so it is looked up
            // only after the sheet has come to rest.
            settle(window);
            if (auto *save = qobject_cast<QQuickItem *>(child(window, "confirmButton")))
                save->forceActiveFocus(Qt::TabFocusReason);
        });
    }
    // The walkthrough, the side menu and what it opens, on a tall and a small phone.
    const std::pair<QSize, const char *> phones[] = {
        {QSize(390, 844), ""}, {QSize(375, 667), "-667"}, {QSize(320, 568), "-320x568"}};
    // Emits the clicked signal of the named row, which runs the same handlers as a real tap
    // without needing a position on screen.
    const auto tap = [](const char *name) {
        return [name](QQuickWindow *window) {
            if (QObject *row = child(window, name))
                QMetaObject::invokeMethod(row, "clicked");
        };
    };
    for (const bool dark : {false, true}) {
        for (const auto &[size, suffix] : phones) {
            const QVariantMap frame{{QStringLiteral("width"), size.width()}, {QStringLiteral("height"), size.height()}};
            // The property counts pages from 0 and the file names from 1: page 0 gives
            // walkthrough-1 on the tall phone and walkthrough-1-667 on the middle one.
            for (int page = 0; page < 3; ++page) {
                QVariantMap properties = frame;
                properties.insert(QStringLiteral("page"), page);
                renderer.render(QStringLiteral("walkthrough-%1%2").arg(page + 1).arg(QLatin1String(suffix)), dark,
                                "OnboardingWindow.qml", properties);
            }
            if (size.height() == 667)
                continue; // the rest is drawn on the tall and the small phone
            // Repeated for every phone, because the last scene below leaves the empty store in
            // place.
            renderer.use(sampleEnvironment);
            renderer.render(QStringLiteral("side-menu%1").arg(QLatin1String(suffix)), dark, "FindingWindow.qml", frame);
            renderer.render(QStringLiteral("share-sheet%1").arg(QLatin1String(suffix)), dark, "FindingWindow.qml",
                            frame, tap("shareRow"));
            renderer.render(QStringLiteral("search%1").arg(QLatin1String(suffix)), dark, "FindingWindow.qml", frame,
                            tap("searchFriendsRow"));
            for (const auto &[typed, name] : {std::pair("Ann", "search-typed"), std::pair("Zz", "search-no-match")})
                renderer.render(QStringLiteral("%1%2").arg(QLatin1String(name), QLatin1String(suffix)), dark,
                                "FindingWindow.qml", frame, [&tap, typed](QQuickWindow *window) {
                                    // The search field exists only once the search has opened, so
                                    // the text is set after another wait.
                                    tap("searchFriendsRow")(window);
                                    settle(window);
                                    if (QObject *field = child(window, "searchField"))
                                        field->setProperty("text", QString::fromUtf8(typed));
                                });
            renderer.render(QStringLiteral("birthdays%1").arg(QLatin1String(suffix)), dark, "FindingWindow.qml", frame,
                            tap("upcomingBirthdaysRow"));
            renderer.use(emptyEnvironment);
            renderer.render(QStringLiteral("birthdays-empty%1").arg(QLatin1String(suffix)), dark, "FindingWindow.qml",
                            frame, tap("upcomingBirthdaysRow"));
        }
    }
    renderer.use(sampleEnvironment);
    // The group page and the friend's profile, with maps from a local stand-in service that
    // draws, fails, or takes its time.
    PersistenceController peopleStore(home.filePath(QStringLiteral("people")));
    // The conflict, the photos and all groups are saved by this call, so the environments below
    // can all read the same finished store.
    const People people = addSamplePeople(peopleStore);
    RecordingUrlHandOff noApps; // nothing on this machine takes a message
    HandOffs handOffs(noApps);
    MapFixture drawnMaps, failedMaps, offlineMaps, slowMaps(std::chrono::milliseconds(8000));
    failedMaps.geocoderFault = MapFixture::Fault::NoPlace;
    offlineMaps.pointAt(TestHttpServer::closedPort()); // nothing answers, as with no network
    // The picture is taken after at most two waits of two seconds each, so tiles that take six
    // seconds are still missing and the loading state is what gets drawn.
    slowMaps.tileDelay = std::chrono::milliseconds(6000);
    // The services are given by position here, not by name, so their order must follow the
    // declaration. The four environments differ only in the maps they use, and the map fixtures
    // have to outlive them.
    AppEnvironment peopleEnvironment(
        {peopleStore.viewContext(), &settings, &center, &app, drawnMaps.services.get(), &handOffs});
    AppEnvironment failedMapEnvironment(
        {peopleStore.viewContext(), &settings, &center, &app, failedMaps.services.get(), &handOffs});
    AppEnvironment offlineMapEnvironment(
        {peopleStore.viewContext(), &settings, &center, &app, offlineMaps.services.get(), &handOffs});
    AppEnvironment slowMapEnvironment(
        {peopleStore.viewContext(), &settings, &center, &app, slowMaps.services.get(), &handOffs});
    // The page and the property carrying its record go together: a group page takes its record as
    // group, a profile as contact.
    const auto page = [](const char *kind, QObject *record, const char *property, QSize size) {
        return QVariantMap{{QStringLiteral("page"), QLatin1String(kind)},
                           {QLatin1String(property), QVariant::fromValue(record)},
                           {QStringLiteral("width"), size.width()},
                           {QStringLiteral("height"), size.height()}};
    };
    const auto press = [](const char *name) {
        return [name](QQuickWindow *window) {
            if (QObject *button = child(window, name))
                QMetaObject::invokeMethod(button, "clicked");
        };
    };
    const auto scrollTo = [](const char *name) {
        return [name](QQuickWindow *window) {
            auto *scroller = qobject_cast<QQuickItem *>(child(window, "profileScroller"));
            auto *target = qobject_cast<QQuickItem *>(child(window, name));
            if (!scroller || !target)
                return;
            auto *content = scroller->property("contentItem").value<QQuickItem *>();
            // Measured in the coordinates of the scrolled content, so the result is the same
            // wherever the page stands. The 40 leave some space above the target.
            scroller->setProperty("contentY", target->mapToItem(content, QPointF()).y() - 40);
        };
    };
    for (const QSize size : {QSize(390, 844), QSize(320, 568)}) {
        const QString suffix = size.width() == 320 ? QStringLiteral("-320") : QString();
        for (const bool dark : {false, true}) {
            // Needed at the start of each pass, because the one before ended with the slow maps.
            renderer.use(peopleEnvironment);
            renderer.render(QStringLiteral("group-page-empty") + suffix, dark, "PageWindow.qml",
                            page("group", people.empty, "group", size));
            renderer.render(QStringLiteral("group-page-one") + suffix, dark, "PageWindow.qml",
                            page("group", people.solo, "group", size));
            renderer.render(QStringLiteral("group-page-many") + suffix, dark, "PageWindow.qml",
                            page("group", people.crew, "group", size));
            // The end of the list (the member with family lines), in edit mode.
            renderer.render(QStringLiteral("group-page-many-editing") + suffix, dark, "PageWindow.qml",
                            page("group", people.crew, "group", size), [](QQuickWindow *window) {
                                if (QObject *shown = child(window, "shownPage"))
                                    shown->setProperty("editing", true);
                                if (QObject *list = child(window, "memberList"))
                                    QMetaObject::invokeMethod(list, "positionViewAtEnd");
                            });
            renderer.render(QStringLiteral("profile-full") + suffix, dark, "PageWindow.qml",
                            page("profile", people.full, "contact", size));
            renderer.render(QStringLiteral("profile-cards") + suffix, dark, "PageWindow.qml",
                            page("profile", people.full, "contact", size), scrollTo("cardGrid"));
            renderer.render(QStringLiteral("profile-full-map") + suffix, dark, "PageWindow.qml",
                            page("profile", people.full, "contact", size), scrollTo("addressCard"));
            renderer.render(QStringLiteral("profile-bare") + suffix, dark, "PageWindow.qml",
                            page("profile", people.bare, "contact", size));
            renderer.render(QStringLiteral("profile-shared") + suffix, dark, "PageWindow.qml",
                            page("profile", people.full, "contact", size), [&home](QQuickWindow *window) {
                                QObject *profile = child(window, "shownPage");
                                auto *viewModel = profile ? profile->property("viewModel").value<QObject *>() : nullptr;
                                if (viewModel) {
                                    const QString file = viewModel->property("shareFileName").toString();
                                    // The file goes into the temporary home under the name the
                                    // view model suggests, so the scene shows the profile after a
                                    // real export to a file.
                                    QMetaObject::invokeMethod(viewModel, "shareTo",
                                                              Q_ARG(QUrl, QUrl::fromLocalFile(home.filePath(file))));
                                }
                            });
            renderer.render(QStringLiteral("profile-changed-elsewhere") + suffix, dark, "PageWindow.qml",
                            page("profile", people.changedElsewhere, "contact", size));
            renderer.render(QStringLiteral("note-sheet") + suffix, dark, "PageWindow.qml",
                            page("profile", people.full, "contact", size), press("editNoteButton"));
            renderer.render(QStringLiteral("profile-delete-confirmation") + suffix, dark, "PageWindow.qml",
                            page("profile", people.bare, "contact", size), press("deleteFriendButton"));
            renderer.render(QStringLiteral("composer-fallback") + suffix, dark, "PageWindow.qml",
                            page("profile", people.full, "contact", size), [](QQuickWindow *window) {
                                // The action goes to the page directly. The hand-offs of this
                                // environment take no message, which is what brings up the
                                // fallback.
                                if (QObject *profile = child(window, "shownPage"))
                                    QMetaObject::invokeMethod(profile, "runAction",
                                                              Q_ARG(QVariant, QStringLiteral("message")));
                            });
            // No section is named here, unlike in the sync and backup scenes, so the frame shows
            // its own default.
            renderer.render(QStringLiteral("maps-settings") + suffix, dark, "SettingsSectionWindow.qml",
                            {{QStringLiteral("width"), size.width()}, {QStringLiteral("height"), size.height()}});
            renderer.use(failedMapEnvironment);
            renderer.render(QStringLiteral("profile-map-failed") + suffix, dark, "PageWindow.qml",
                            page("profile", people.full, "contact", size), scrollTo("addressCard"));
            renderer.use(offlineMapEnvironment);
            renderer.render(QStringLiteral("profile-map-offline") + suffix, dark, "PageWindow.qml",
                            page("profile", people.full, "contact", size), scrollTo("addressCard"));
            renderer.use(slowMapEnvironment);
            renderer.render(QStringLiteral("profile-map-loading") + suffix, dark, "PageWindow.qml",
                            page("profile", people.full, "contact", size), scrollTo("addressCard"));
        }
    }
    renderer.use(peopleEnvironment);
    // A freshly made id belongs to no stored friend, so the page has to show what it does when the
    // lookup finds nothing.
    renderer.render(QStringLiteral("profile-missing-friend"), false, "PageWindow.qml",
                    {{QStringLiteral("page"), QStringLiteral("wrapper")},
                     {QStringLiteral("contactId"), QUuid::createUuid().toString(QUuid::WithoutBraces)}});
    renderer.use(sampleEnvironment);
    PersistenceController exportStore(home.filePath(QStringLiteral("export")));
    // Enough friends that the export can be caught on its way: the progress scene stops it at a
    // third, which is 200.
    addManyFriends(exportStore, 600);
    AppEnvironment exportEnvironment({.viewContext = exportStore.viewContext(),
                                      .settings = &settings,
                                      .notificationCenter = &center,
                                      .app = &app,
                                      .reminders = &reminders});
    // Both export scenes write to this one path, so each later export replaces the file of the one
    // before.
    const QString exported = home.filePath(QStringLiteral("Kithbook friends.vcf"));
    // The friend comes from the sample store, so the scenes using these properties run while the
    // sample environment is in place.
    const QVariantMap filled{{QStringLiteral("contact"), QVariant::fromValue(anna)}};
    for (const QSize size : {QSize(390, 844), QSize(320, 568)}) {
        const QString suffix = QStringLiteral("-%1").arg(size.width());
        const QVariantMap window{{QStringLiteral("windowWidth"), size.width()},
                                 {QStringLiteral("windowHeight"), size.height()}};
        // Takes its properties by value and adds the window's size to the copy, so the shared maps
        // stay unchanged.
        const auto with = [&window](QVariantMap properties) {
            properties.insert(window);
            return properties;
        };
        for (const bool dark : {false, true}) {
            renderer.render(QStringLiteral("friend-editor-empty") + suffix, dark, "FriendEditorWindow.qml",
                            with({{QStringLiteral("group"), QVariant::fromValue(family)}}));
            renderer.render(QStringLiteral("friend-editor-filled") + suffix, dark, "FriendEditorWindow.qml",
                            with(filled));
            renderer.render(QStringLiteral("friend-editor-filled-details") + suffix, dark, "FriendEditorWindow.qml",
                            with(filled), [](QQuickWindow *w) { scrollForm(w, "memberPhoneRow"); });
            renderer.render(QStringLiteral("friend-editor-filled-end") + suffix, dark, "FriendEditorWindow.qml",
                            with(filled), [](QQuickWindow *w) { scrollForm(w); });
            renderer.render(QStringLiteral("friend-editor-wheels") + suffix, dark, "FriendEditorWindow.qml",
                            with(filled), [](QQuickWindow *w) {
                                if (QObject *editor = friendEditor(w))
                                    QMetaObject::invokeMethod(editor, "showDatePicker");
                                // Opening the wheels makes the form longer, so the row's position
                                // and the end of the form are right only after this wait.
                                settle(w);
                                scrollForm(w, "birthdayRow");
                            });
            renderer.render(QStringLiteral("settings") + suffix, dark, "SettingsWindow.qml", window);
            // Only the two export scenes use the large store; the sample environment comes back
            // right after them, before the next pass opens the editor.
            renderer.use(exportEnvironment);
            renderer.render(QStringLiteral("settings-export-progress") + suffix, dark, "SettingsWindow.qml", window,
                            [&exported](QQuickWindow *w) { exportFriends(w, exported, false); });
            renderer.render(QStringLiteral("settings-export-done") + suffix, dark, "SettingsWindow.qml", window,
                            [&exported](QQuickWindow *w) { exportFriends(w, exported, true); });
            renderer.use(sampleEnvironment);
        }
        // The three prompts: notifications never asked for, then declined.
        setAuthorization("notDetermined");
        renderer.render(QStringLiteral("prompt-birthday") + suffix, false, "FriendEditorWindow.qml", with({}),
                        [](QQuickWindow *w) {
                            if (QObject *editor = friendEditor(w)) {
                                QMetaObject::invokeMethod(editor, "showDatePicker");
                                QMetaObject::invokeMethod(editor, "confirmBirthday");
                            }
                        });
        renderer.render(QStringLiteral("prompt-keep-in-touch") + suffix, true, "FriendEditorWindow.qml", with({}),
                        [](QQuickWindow *w) {
                            if (QObject *editor = friendEditor(w))
                                editor->setProperty("selectedFrequency", 2);
                        });
        setAuthorization("denied");
        // A birthday set once notifications were declined: the prompt says where to allow them.
        const auto declinedPrompt = [](QQuickWindow *w) {
            QObject *editor = friendEditor(w);
            if (!editor)
                return;
            // The steps build on each other: confirming the birthday raises the first prompt, the
            // wait lets it appear, and accepting it while the status is denied leads to the one
            // that names the settings.
            QMetaObject::invokeMethod(editor, "confirmBirthday");
            settle(w);
            if (auto *prompt = editor->property("prompt").value<QObject *>())
                QMetaObject::invokeMethod(prompt, "accept");
        };
        renderer.render(QStringLiteral("prompt-declined-before") + suffix, false, "FriendEditorWindow.qml", with({}),
                        declinedPrompt);
        // The prompt's way to the settings: they go over the editor.
        renderer.render(QStringLiteral("friend-editor-settings") + suffix, true, "FriendEditorWindow.qml", with({}),
                        [&declinedPrompt](QQuickWindow *w) {
                            declinedPrompt(w);
                            settle(w);
                            if (QObject *button = child(w, "promptSettings"))
                                QMetaObject::invokeMethod(button, "clicked");
                        });
        // Puts the status back to undecided, which the scenes of the address book picker and the
        // permission question at the end start from.
        setAuthorization("notDetermined");
    }
    renderContactPicker(renderer, settings, home.filePath(QStringLiteral("addressbooks")), setAuthorization);
    renderSyncSection(renderer, sample, reminders, home.path(), sampleEnvironment);
    renderRestoreQuestion(renderer, home.filePath(QStringLiteral("restore")),
                          {.viewContext = sample.viewContext(), .settings = &settings, .reminders = &reminders},
                          sampleEnvironment);
    renderer.render(QStringLiteral("side-menu-open"), false, "Main.qml", {}, [](QQuickWindow *window) {
        if (QObject *contentView = child(window, "contentView"))
            contentView->setProperty("isShowingMenu", true);
    });
    // Last, since the question stays open once asked.
    renderer.render(QStringLiteral("notification-permission"), false, "Main.qml", {}, [&center](QQuickWindow *) {
        // The callback does nothing, because no scene depends on the answer and the question is
        // never answered here.
        center.requestAuthorization(AuthorizationOption::alert, [](bool, const QString &) {});
    });
    // The windows and covers shown without the app's page, at 390 and at 320 wide.
    for (const bool onNarrow : {false, true}) {
        const QString suffix = onNarrow ? QStringLiteral("-320") : QString();
        // Resizes only for the narrow pass. Otherwise the window keeps the size it was loaded
        // with.
        const auto size = [onNarrow](QQuickWindow *window) {
            if (onNarrow)
                narrow(window);
        };
        renderer.render(
            QStringLiteral("store-error") + suffix, false, "StoreErrorWindow.qml",
            {{QStringLiteral("problem"),
              QStringLiteral("The store file is damaged (database disk image is malformed)")},
             {QStringLiteral("storePath"), QStringLiteral("/home/alex/.local/share/Kithbook/Kithbook_2.sqlite")}},
            size);
        renderer.render(QStringLiteral("store-in-use") + suffix, false, "StoreInUseWindow.qml",
                        {{QStringLiteral("holder"), StoreOwner(home.path()).holder()}}, size);
        // The holder is worked out for the temporary home and passed on as a property, so the
        // window can be drawn without a second program holding the store.
        const QImage photo = testpictures::scene({1600, 1200});
        for (const auto &[shape, name] :
             {std::pair(CropGeometry::Circle, "crop-friend-photo"), std::pair(CropGeometry::Cover, "crop-group-cover")})
            renderer.render(
                QLatin1String(name) + suffix, false, "CropViewWindow.qml",
                {{QStringLiteral("picture"), QVariant::fromValue(photo)}, {QStringLiteral("shape"), int(shape)}}, size);
        renderer.render(QStringLiteral("picker-camera") + suffix, false, "PickerCameraWindow.qml", {}, size);
    }
    // The photo library over a folder of made-up pictures, two folders among them.
    QTemporaryDir picturesHome;
    const QDir pictures(picturesHome.filePath(QStringLiteral("Pictures")));
    // Creating the first folder also creates the Pictures folder above it, so the pictures below
    // can be written there directly.
    for (const char *folder : {"Birthdays", "Holidays"})
        pictures.mkpath(QLatin1String(folder));
    for (int i = 0; i < 14; ++i) {
        // Width and height change in opposite directions, so the grid gets every kind of
        // proportion: the first picture is 400 by 703 and upright, the last 1089 by 300 and wide.
        const QSize size(400 + 53 * i, 300 + 31 * (13 - i));
        QFile file(pictures.filePath(QStringLiteral("IMG_%1.jpg").arg(2041 + i)));
        // Every third picture, starting with the second, shows quadrants and the others the scene,
        // so neighbouring cells can be told apart.
        if (file.open(QIODevice::WriteOnly))
            file.write(testpictures::jpeg(i % 3 == 1 ? testpictures::quadrants(size) : testpictures::scene(size), 80));
    }
    // One that doesn't decode, shown as a plain cell with its name.
    if (QFile damaged(pictures.filePath(QStringLiteral("IMG_2040.jpg"))); damaged.open(QIODevice::WriteOnly))
        damaged.write("not a picture");
    for (const bool dark : {false, true})
        for (const QSize size : {QSize(390, 844), QSize(320, 568)})
            renderer.render(QStringLiteral("picker-grid") + (size.width() == 320 ? QStringLiteral("-320") : QString()),
                            dark, "PickerGridWindow.qml",
                            {{QStringLiteral("folder"), QUrl::fromLocalFile(pictures.path())}},
                            [size](QQuickWindow *window) { window->resize(size); });
    // Asked before the return and kept in a variable, so the missing screens are printed even when
    // an earlier failure already decides the result.
    const bool everything = renderer.showedEverything();
    // The program ends with 0 only if every scene was loaded and written, every object looked for
    // was found and the coverage is complete. Anything else gives 1, while 2 is kept for a call
    // without a folder.
    return renderer.ok() && !objectMissing && everything ? 0 : 1;
}
