/*
 * Makes up groups and friends from fixed word lists and one seeded generator, with photos drawn
 * pixel by pixel. The constructor renders a small pool of photos and thumbnails; `writeStore` then
 * opens a store, has `populate` insert the records and saves once, while a caller of `populate`
 * alone does the saving. Random choices for photos and records come from the same generator in
 * sequence, so adding, dropping or moving a draw changes what comes after it. A second `populate`
 * on the same object goes on in that sequence and does not repeat the first records.
 */
#include "StoreDataGenerator.h"

#include "common/AttributedText.h"
#include "store/ContactEntity.h"
#include "store/GroupEntity.h"
#include "store/ObjectContext.h"
#include "store/PersistenceController.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QStringList>
#include <vector>

namespace {

constexpr int kPhotoCount = 6;
constexpr int kPhotoSide = 200;
constexpr int kThumbnailSide = 50;
// An upper limit of 15,360 bytes, kept by choosing the JPEG quality for each photo.
constexpr qsizetype kPhotoBytes = 15 * 1024;

constexpr QStringView kGroupNames[] = {
    u"Family",
    u"Work",
    u"Book club",
    u"College friends",
    u"Neighbours",
    u"Climbing gym",
    u"Choir",
    u"Running club",
    u"School friends",
    u"Football team",
    u"Board games night",
    u"Parents at school",
    u"Yoga class",
    u"Travel buddies",
    u"Cousins",
    u"The band",
    u"Chess club",
    u"Hiking group",
    u"Knitting circle",
    u"Salsa class",
    u"Old flatmates",
    u"Volunteers",
    u"Photography walks",
    u"Gardening plot",
    u"Ex-colleagues",
};
// The colour names a group can carry; a group without one shows the default look.
constexpr QStringView kColorNames[] = {
    u"Red",    u"Orange", u"Yellow", u"Green", u"Teal",  u"Blue",
    u"Indigo", u"Purple", u"Pink",   u"Gray",  u"Brown", u"Black",
};
constexpr QStringView kFirstNames[] = {
    u"Anna",   u"Ben",   u"Chloé", u"David",  u"Elif",   u"Emma",   u"François", u"Grace", u"Hannah", u"Isaac",
    u"Jonas",  u"José",  u"Kofi",  u"Léa",    u"Liam",   u"Lucía",  u"Maja",     u"Mateo", u"Mia",    u"Noah",
    u"Olivia", u"Priya", u"Ravi",  u"Renée",  u"Sam",    u"Søren",  u"Tomás",    u"Yuki",  u"Zoë",    u"Łukasz",
    u"Björn",  u"Inês",  u"Aoife", u"Chiara", u"Dmitri", u"Nkechi", u"Wei",      u"Oscar", u"Ruth",   u"Mehmet",
};
constexpr QStringView kLastNames[] = {
    u"Schmidt", u"García",    u"Müller",   u"Nguyễn",   u"O'Brien", u"Kowalski", u"Rossi",
    u"Smith",   u"Johansson", u"Dubois",   u"Okafor",   u"Patel",   u"Tanaka",   u"Fernández",
    u"Novák",   u"Brown",     u"Williams", u"Ødegaard", u"Şahin",   u"MacLeod",  u"Kim",
    u"Silva",   u"Jensen",    u"Costa",    u"Lefèvre",  u"Wójcik",  u"Hoffmann", u"Martin",
};
// Whole names in right-to-left script, used now and then instead of the two lists above.
constexpr QStringView kRightToLeftNames[] = {
    u"ليلى حداد", u"يوسف خليل", u"مريم الأحمد", u"נועה כהן", u"אורי לוי", u"דניאל פרץ",
};
constexpr QStringView kEmoji[] = {u"🌻", u"💛", u"🎸", u"⚽", u"🐶", u"✨", u"🏔️"};
constexpr QStringView kNicknames[] = {
    u"Bear", u"Doc", u"Jojo", u"Sunny", u"Coach", u"Captain", u"Bibi", u"Shorty", u"Moose", u"Pip", u"Tex", u"Lulu",
};
constexpr QStringView kPets[] = {
    u"Biscuit", u"Luna", u"Max",   u"Pepper",  u"Mochi", u"Olive",
    u"Rex",     u"Nala", u"Simba", u"Pickles", u"Ziggy", u"Clementine",
};
constexpr QStringView kOccupations[] = {
    u"Nurse at St. Mary's",
    u"Software engineer, Acme",
    u"Teacher",
    u"Architect",
    u"Freelance illustrator",
    u"Barista",
    u"Physiotherapist",
    u"Product manager at Globex",
    u"Retired",
    u"Student",
    u"Chef",
    u"Lawyer",
};
constexpr QStringView kHobbies[] = {
    u"climbing", u"sourdough", u"jazz piano", u"birdwatching", u"marathons", u"board games",
    u"pottery",  u"chess",     u"gardening",  u"photography",  u"sailing",   u"knitting",
};
constexpr QStringView kGiftIdeas[] = {
    u"Fancy loose-leaf tea",
    u"Concert tickets",
    u"A good crime novel",
    u"Succulents",
    u"Dark chocolate (70%+)",
    u"Cooking class voucher",
    u"",
};
// The repeated blanks are weights: `pick` gives each of the nine places the same chance, so about
// 4 friends in 9 have no diet.
constexpr QStringView kDiets[] = {
    u"", u"", u"", u"", u"Vegetarian", u"Vegan", u"No nuts", u"Gluten-free", u"Lactose intolerant",
};
constexpr QStringView kPhoneFormats[] = {
    u"+49 151 ########", u"(###) ###-####", u"+44 7700 ######", u"06 ## ## ## ##", u"+55 11 9####-####",
};

// Keeps what belongs to one city together, so that a drawn address fits its country. In
// `postalFormat` each '#' becomes a digit and the letters stay: "M## #AB" can give "M14 3AB".
// `state` is empty for places written without one.
struct Place
{
    QStringView city, state, postalFormat, country;
    QStringView streets[2];
};
constexpr Place kPlaces[] = {
    {u"Berlin", u"", u"10###", u"Germany", {u"Lindenstraße", u"Kastanienallee"}},
    {u"Portland", u"OR", u"972##", u"United States", {u"SE Hawthorne Blvd", u"NW 23rd Ave"}},
    {u"Lyon", u"", u"6900#", u"France", {u"Rue de la République", u"Quai Saint-Antoine"}},
    {u"Toronto", u"ON", u"M#V #T#", u"Canada", {u"Queen Street West", u"Spadina Avenue"}},
    {u"Kraków", u"", u"3#-###", u"Poland", {u"ulica Długa", u"ulica Floriańska"}},
    {u"São Paulo", u"SP", u"01###-###", u"Brazil", {u"Rua Augusta", u"Avenida Paulista"}},
    {u"Manchester", u"", u"M## #AB", u"United Kingdom", {u"Oxford Road", u"Deansgate"}},
    {u"Tel Aviv", u"", u"6######", u"Israel", {u"Rothschild Boulevard", u"Dizengoff Street"}},
};

constexpr QStringView kNoteSentences[] = {
    u"Met at Sarah's wedding in 2016 and we have stayed in touch ever since.",
    u"Loves long walks on Sunday mornings, usually with a thermos of coffee.",
    u"Ask about the new job — they started in March and were nervous about it.",
    u"Their mother had surgery last autumn; check how she is doing.",
    u"Prefers texting over calls, but always picks up on birthdays.",
    u"Planning a trip to Lisbon next spring; promised to send restaurant tips.",
    u"Allergic to cats, so meet at their place or a café rather than ours.",
    u"Owes me a rematch at chess after the last game night.",
    u"Started learning the cello at forty and practises every evening.",
    u"Just moved into a flat near the river with a tiny balcony garden.",
    u"Remember: they really don't like surprise parties.",
    u"The kids go to the same school as ours; pick-up is at 15:30 on Thursdays.",
    u"Runs a small bakery at weekends — the cardamom buns are the best in town.",
    u"Was a huge help when we moved house; return the favour.",
};

// The array is taken by reference so that its length comes from its type. The result refers into
// that array and is valid as long as the array is.
template <class T, size_t N>
const T &pick(QRandomGenerator &random, const T (&list)[N])
{
    return list[random.bounded(int(N))];
}

// Present but empty: what the friend editor stores for a field left blank.
QString emptyText()
{
    // A default QString would be null, which Qt tells apart from empty.
    return QStringLiteral("");
}

// `count` different entries of `list`, in the order they were drawn.
template <size_t N>
QStringList distinct(QRandomGenerator &random, const QStringView (&list)[N], int count)
{
    QStringList picked;
    // A repeated entry is thrown away and drawn again, so the number of draws varies. The limit of
    // N ends the loop when more is asked for than the list holds, provided that the list has no
    // entry twice: with a duplicate, N different ones could never be found.
    while (picked.size() < qMin(count, int(N))) {
        const QString entry = pick(random, list).toString();
        if (!picked.contains(entry))
            picked.append(entry);
    }
    return picked;
}

// `count` different entries of `list` as a comma list, as people type them.
template <size_t N>
QString listOf(QRandomGenerator &random, const QStringView (&list)[N], int count)
{
    return count > 0 ? distinct(random, list, count).join(QStringLiteral(", ")) : emptyText();
}

// The draw gives 0 to 99, so a `percent` of 3 is true for 0, 1 and 2, 0 is never true and 100
// always is. A number is used up whatever the answer.
bool chance(QRandomGenerator &random, int percent)
{
    return random.bounded(100) < percent;
}

// Copies `pattern` with every '#' replaced by a random digit.
QString withDigits(QRandomGenerator &random, QStringView pattern)
{
    // Works on a copy, as the pattern is a view of a constant: "10###" with the draws 4, 0 and 7
    // gives "10407".
    QString text = pattern.toString();
    for (QChar &c : text)
        if (c == u'#')
            c = QChar(u'0' + random.bounded(10));
    return text;
}

// The letters of `name` an e-mail address would use: accents dropped, lower case,
// nothing but a-z, digits, '.' and '-'.
QString mailPart(const QString &name)
{
    QString part;
    // Form KD splits an accented letter into the plain letter and a combining mark, and the filter
    // drops the mark: "Chloé" becomes "chloe". Letters without such a split are lost whole, so
    // "Søren" becomes "sren", and the apostrophe of "O'Brien" goes too.
    for (QChar c : name.normalized(QString::NormalizationForm_KD).toLower())
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-')
            part += c;
    return part;
}

// Empty when the picture could not be encoded, for instance without a JPEG plugin; the result of
// `save` is not passed on, so callers look at the size.
QByteArray jpeg(const QImage &image, int quality)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return data;
}

// The best-quality JPEG of `image` that stays within `limit` bytes.
QByteArray jpegWithin(const QImage &image, qsizetype limit)
{
    // A binary search over the qualities 1 to 100, at most seven encodings, which relies on the
    // size growing with the quality. It tries 50 first; if that fits, 75; if 75 is too large, 62.
    // `best` holds the highest quality that has fitted so far and stays empty when even quality 1
    // is too large.
    QByteArray best;
    int low = 1;
    int high = 100;
    while (low <= high) {
        const int quality = (low + high) / 2;
        QByteArray data = jpeg(image, quality);
        // An empty result is a failed encoding, which would otherwise pass as small enough.
        if (data.isEmpty())
            return {};
        if (data.size() <= limit) {
            best = std::move(data);
            low = quality + 1;
        } else {
            high = quality - 1;
        }
    }
    return best;
}

// A portrait-like picture: a head and shoulders over a coloured gradient, with the grain
// of a phone camera in low light so that it compresses like a real photo.
QImage portrait(QRandomGenerator &random)
{
    const QColor top = QColor::fromHsv(random.bounded(360), 60 + random.bounded(80), 220);
    const QColor bottom = QColor::fromHsv(random.bounded(360), 80 + random.bounded(80), 90);
    const QColor skin = QColor::fromHsv(15 + random.bounded(25), 60 + random.bounded(100), 110 + random.bounded(140));
    const QColor shirt = QColor::fromHsv(random.bounded(360), 120 + random.bounded(120), 60 + random.bounded(160));
    constexpr int grain = 18;

    QImage image(kPhotoSide, kPhotoSide, QImage::Format_RGB32);
    for (int y = 0; y < kPhotoSide; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Dividing by 199 rather than 200 makes `t` run from 0 in the top row to exactly 1 in the
        // bottom one.
        const double t = double(y) / (kPhotoSide - 1);
        for (int x = 0; x < kPhotoSide; ++x) {
            // Distances from the centres of two ellipses, in units of their radii, so that a sum
            // of squares up to 1 is inside. The head is centred on (100, 85) and ends at y 140.
            // The shoulders are centred on y 235, below the picture, so only their top shows, from
            // y 145 down. These numbers fit a side of 200 and do not follow `kPhotoSide`.
            const double hx = (x - 100) / 45.0, hy = (y - 85) / 55.0;
            const double sx = (x - 100) / 95.0, sy = (y - 235) / 90.0;
            QColor base;
            if (hx * hx + hy * hy <= 1)
                base = skin;
            else if (sx * sx + sy * sy <= 1)
                base = shirt;
            else
                base = QColor::fromRgbF(float(top.redF() * (1 - t) + bottom.redF() * t),
                                        float(top.greenF() * (1 - t) + bottom.greenF() * t),
                                        float(top.blueF() * (1 - t) + bottom.blueF() * t));
            // From -18 to 18, added alike to the three channels so that the grain changes
            // brightness more than colour. The sums are bounded because `qRgb` keeps just the low
            // eight bits: 250 + 18 = 268 would wrap round to 12.
            const int noise = random.bounded(2 * grain + 1) - grain;
            line[x] = qRgb(qBound(0, base.red() + noise, 255), qBound(0, base.green() + noise, 255),
                           qBound(0, base.blue() + noise, 255));
        }
    }
    return image;
}

} // namespace

// Works from `seed` alone and draws nothing from the generator, which is why switching covers on
// leaves the other records as they were. Seed 10 gives the hues 370 % 360 = 10 and 530 % 360 =
// 170. The seed must not be negative, since % keeps the sign and hues run from 0 to 359. The
// circle's centre stays between x 80 and 279, so it is never cut off.
QByteArray StoreDataGenerator::coverPicture(int seed)
{
    QImage image(400, 210, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 400, 210);
    gradient.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 160, 230));
    gradient.setColorAt(1, QColor::fromHsv(seed * 53 % 360, 200, 120));
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(80 + seed % 200, 90), 40, 40);
    painter.end();
    return jpeg(image, 60);
}

StoreDataGenerator::StoreDataGenerator(quint32 seed) : m_random(seed)
{
    for (int i = 0; i < kPhotoCount; ++i) {
        const QImage picture = portrait(m_random);
        m_photos.append(jpegWithin(picture, kPhotoBytes));
        // Scaled from the drawn picture, not from the compressed photo, so the JPEG losses do not
        // add up.
        m_thumbnails.append(
            jpeg(picture.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation), 70));
    }
}

QString StoreDataGenerator::writeStore(const QString &folder, int groupCount, int friendCount)
{
    // The constructor cannot report a failed encoding and leaves an empty entry instead. It is
    // caught here, before the store is opened.
    if (m_photos.contains(QByteArray()))
        return QStringLiteral("No JPEG writer is available for the photos.");
    PersistenceController controller(folder);
    if (!controller.isLoaded())
        return controller.loadError();
    populate(*controller.viewContext(), groupCount, friendCount);
    return controller.viewContext()->save().error();
}

void StoreDataGenerator::populate(ObjectContext &context, int groupCount, int friendCount)
{
    // The groups are made first, because each friend is put into one that already exists.
    std::vector<GroupEntity *> groups;
    for (int i = 0; i < groupCount; ++i) {
        groups.push_back(context.insertGroup());
        fillGroup(*groups.back(), i, groupCount);
    }
    for (int i = 0; i < friendCount; ++i) {
        ContactEntity *contact = context.insertContact();
        fillFriend(*contact, i);
        // A draw needs a range above 0, so without groups the friends get none. That also skips a
        // draw for each friend, so the later ones differ from those made with groups.
        if (!groups.empty())
            contact->setGroup(groups[size_t(m_random.bounded(int(groups.size())))]);
    }
}

void StoreDataGenerator::fillGroup(GroupEntity &group, int index, int groupCount)
{
    // The base names come round again with a number, as people name a second book club.
    constexpr int baseCount = int(std::size(kGroupNames));
    // With 25 base names, index 1 is "Work", index 26 "Work 2" and index 51 "Work 3".
    QString name = kGroupNames[index % baseCount].toString();
    if (index >= baseCount)
        name += QStringLiteral(" %1").arg(index / baseCount + 1);
    group.setName(name);
    // Counted from a fixed date instead of the current time, so that runs repeat. Groups are seven
    // hours apart: index 3 is 21 hours on, at 06:00 on 2 March. The 64-bit product keeps a large
    // index from overflowing.
    group.setCreatedAt(QDateTime(QDate(2021, 3, 1), QTime(9, 0)).addSecs(qint64(index) * 7 * 3600));
    group.setId(uuid());
    // Runs against the creation time: of 10 groups the oldest gets 9 and the newest 0.
    group.setOrder(groupCount - 1 - index);
    if (chance(m_random, 80))
        group.setGroupColor(pick(m_random, kColorNames).toString());
    if (m_groupCovers)
        group.setGroupImage(coverPicture(index));
}

void StoreDataGenerator::fillFriend(ContactEntity &contact, int index)
{
    QString name;
    QString mailName;
    // About 3 in 100. These names have no letters from a to z, so `mailPart` would leave nothing
    // of them; the address is made from the index instead.
    if (chance(m_random, 3)) {
        name = pick(m_random, kRightToLeftNames).toString();
        mailName = QStringLiteral("friend%1").arg(index);
    } else {
        const QString first = pick(m_random, kFirstNames).toString();
        const QString last = pick(m_random, kLastNames).toString();
        name = first + u' ' + last;
        mailName = mailPart(first) + u'.' + mailPart(last);
    }
    if (chance(m_random, 4))
        name += u' ' + pick(m_random, kEmoji).toString();
    contact.setName(name);
    contact.setNickname(chance(m_random, 40) ? pick(m_random, kNicknames).toString() : emptyText());
    contact.setPhone(chance(m_random, 90) ? withDigits(m_random, pick(m_random, kPhoneFormats)) : emptyText());
    contact.setEmail(chance(m_random, 85) ? mailName + QStringLiteral("@mail.example") : emptyText());

    // This one answer decides all the address fields, so they are filled together or left blank
    // together. The place and street are drawn even when they go unused, while the numbers in the
    // address are drawn only when there is one.
    const bool hasAddress = chance(m_random, 75);
    const Place &place = pick(m_random, kPlaces);
    const QStringView street = place.streets[m_random.bounded(2)];
    contact.setAddressLine1(hasAddress ? QStringLiteral("%1 %2").arg(street).arg(1 + m_random.bounded(180))
                                       : emptyText());
    // The second line needs an address first, which leaves about 22 friends in 100 with one.
    const bool hasSecondLine = hasAddress && chance(m_random, 30);
    contact.setAddressLine2(hasSecondLine ? QStringLiteral("Apt %1").arg(1 + m_random.bounded(40)) : emptyText());
    contact.setCity(hasAddress ? place.city.toString() : emptyText());
    contact.setState(hasAddress ? place.state.toString() : emptyText());
    contact.setPostalCode(hasAddress ? withDigits(m_random, place.postalFormat) : emptyText());
    contact.setCountry(hasAddress ? place.country.toString() : emptyText());

    // Years from 1948 to 2012. Adding 0 to 364 days to 1 January stays within the year: 364 gives
    // 31 December, or 30 December in a leap year. The other friends have no birthday set at all,
    // rather than an empty one.
    if (chance(m_random, 88))
        contact.setBirthday(
            QDateTime(QDate(1948 + m_random.bounded(65), 1, 1).addDays(m_random.bounded(365)), QTime(0, 0)));
    contact.setReminderFrequency(m_random.bounded(7));
    contact.setSpouse(chance(m_random, 45) ? pick(m_random, kFirstNames).toString() : emptyText());
    // A count of 0 stands for no kids and gives an empty text; otherwise there are one to three
    // different names. Parents and pets work the same way, with one or two.
    contact.setKids(listOf(m_random, kFirstNames, chance(m_random, 40) ? 1 + m_random.bounded(3) : 0));
    contact.setParents(listOf(m_random, kFirstNames, chance(m_random, 30) ? 1 + m_random.bounded(2) : 0));
    contact.setPets(listOf(m_random, kPets, chance(m_random, 35) ? 1 + m_random.bounded(2) : 0));
    contact.setOccupation(chance(m_random, 70) ? pick(m_random, kOccupations).toString() : emptyText());
    // From 0 to 3 hobbies, so about a quarter of the friends have none.
    contact.setHobbies(listOf(m_random, kHobbies, m_random.bounded(4)));
    contact.setGiftIdeas(pick(m_random, kGiftIdeas).toString());
    contact.setDietaryRestrictions(pick(m_random, kDiets).toString());
    // Kept by the friend editor but shown nowhere: saved as empty text.
    for (void (ContactEntity::*setter)(const QString &) :
         {&ContactEntity::setContactPreference, &ContactEntity::setReligion, &ContactEntity::setFavDrink,
          &ContactEntity::setFavFood, &ContactEntity::setBoundaries, &ContactEntity::setVenmo})
        (contact.*setter)(emptyText());

    // Four to six different sentences: the first in bold, the last in red italics, as the
    // note editor makes them.
    const QStringList sentences = distinct(m_random, kNoteSentences, 4 + m_random.bounded(3));
    const QString text = sentences.join(u' ');
    // The two runs give a start and a length within `text`, so they must come from the same list
    // that it was joined from. Sentences of 70, 60, 50 and 40 characters make 223 with the three
    // spaces, and the last one starts at 223 - 40 = 183. With at least four sentences the runs
    // cannot overlap.
    const TextRun bold{0, sentences.constFirst().size(), {}, 0, 700, false, false, {}};
    const TextRun italic{text.size() - sentences.constLast().size(),
                         sentences.constLast().size(),
                         QStringLiteral("Georgia"),
                         17,
                         400,
                         true,
                         false,
                         QColor(255, 79, 80)};
    contact.setNotes(AttributedText(text, {bold, italic}));

    contact.setId(uuid());
    // One index for both lists, which the constructor fills in step, so the thumbnail shows the
    // same picture as the photo.
    const int photo = m_random.bounded(int(m_photos.size()));
    contact.setProfileImageData(m_photos[photo]);
    contact.setThumbnailImageData(m_thumbnails[photo]);
}

QUuid StoreDataGenerator::uuid()
{
    // Drawn in statements of their own, because C++ leaves open the order in which the arguments
    // of a call are evaluated, and the same seed has to give the same ids. The masks below
    // overwrite the fixed bits and keep the rest random: 0xabcd becomes 0x4bcd, and the first byte
    // taken from `rest` lies between 0x80 and 0xbf.
    const quint32 first = m_random.generate();
    const quint32 second = m_random.generate();
    const quint64 rest = m_random.generate64();
    // Version 4 (random), variant 1, like QUuid::createUuid but from the seeded generator.
    return QUuid(first, ushort(second), ushort(((second >> 16) & 0x0fff) | 0x4000), uchar((rest & 0x3f) | 0x80),
                 uchar(rest >> 8), uchar(rest >> 16), uchar(rest >> 24), uchar(rest >> 32), uchar(rest >> 40),
                 uchar(rest >> 48), uchar(rest >> 56));
}
