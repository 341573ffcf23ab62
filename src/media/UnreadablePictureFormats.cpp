/*
 * Matches a file's first bytes against known signatures and answers with a translated sentence, or
 * an empty string when none fits. formatOf() tries the ISO media brands first, then fixed
 * signatures at the start. The file name patterns come from the same Format records, but through
 * kAll rather than through the signatures.
 */
#include "media/UnreadablePictureFormats.h"

#include <QCoreApplication>
#include <QtEndian>

namespace {

struct Format
{
    // Only marked for translation here; unreadableFormatProblem() looks it up at run time, so both
    // must use the context "PictureOps".
    const char *problem;
    const char *suffixes; // space-separated
};

// Each sentence whole, so that it translates whole.
const Format kHeic = {QT_TRANSLATE_NOOP("PictureOps", "This is a HEIC picture, which Kithbook can't open yet."),
                      "heic heics"};
const Format kHeif = {QT_TRANSLATE_NOOP("PictureOps", "This is a HEIF picture, which Kithbook can't open yet."),
                      "heif heifs hif"};
const Format kAvif = {QT_TRANSLATE_NOOP("PictureOps", "This is an AVIF picture, which Kithbook can't open yet."),
                      "avif"};
const Format kJpegXl = {QT_TRANSLATE_NOOP("PictureOps", "This is a JPEG XL picture, which Kithbook can't open yet."),
                        "jxl"};
const Format kJpeg2000 = {
    QT_TRANSLATE_NOOP("PictureOps", "This is a JPEG 2000 picture, which Kithbook can't open yet."), "jp2 j2k jpf jpx"};
// Read by Qt's image format plugins where they are installed.
const Format kWebp = {QT_TRANSLATE_NOOP("PictureOps", "This is a WebP picture, which Kithbook can't open yet."),
                      "webp"};
const Format kTiff = {QT_TRANSLATE_NOOP("PictureOps", "This is a TIFF picture, which Kithbook can't open yet."),
                      "tif tiff"};

// Read only for the patterns: a format missing here could still be recognised by its bytes, but
// its files would not be listed.
const Format *const kAll[] = {&kHeic, &kHeif, &kAvif, &kJpegXl, &kJpeg2000, &kWebp, &kTiff};

// An ISO base media file (HEIF and AVIF are such files) names its kinds in its first box,
// "ftyp": a major brand, then compatible ones.
const Format *isoMediaFormat(const QByteArray &head)
{
    if (head.size() < 12 || head.mid(4, 4) != "ftyp")
        return nullptr;
    // The box's first four bytes are its big-endian length, capped here to the bytes at hand. The
    // major brand is at 8, a version at 12 and the compatible brands from 16, so a length of 24
    // gives two of those, at 16 and 20.
    const qsizetype boxEnd = qMin<qsizetype>(head.size(), qFromBigEndian<quint32>(head.constData()));
    QList<QByteArray> brands{head.mid(8, 4)};
    for (qsizetype at = 16; at + 4 <= boxEnd; at += 4)
        brands.append(head.mid(at, 4));
    const auto names = [&brands](std::initializer_list<const char *> wanted) {
        for (const char *brand : wanted)
            if (brands.contains(QByteArray(brand)))
                return true;
        return false;
    };
    // The specific brands go before the general mif1 and msf1, which AVIF and HEIC files often
    // name too.
    if (names({"avif", "avis"}))
        return &kAvif;
    if (names({"heic", "heix", "heim", "heis", "hevc", "hevx", "hevm", "hevs"}))
        return &kHeic;
    if (names({"mif1", "msf1"}))
        return &kHeif;
    return nullptr; // a video, or a camera's raw file
}

const Format *formatOf(const QByteArray &head)
{
    if (const Format *format = isoMediaFormat(head))
        return format;
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return &kWebp;
    // The explicit length keeps the zero byte, at which a plain C string would end.
    if (head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)))
        return &kTiff;
    // Either the bare codestream or the container's 12-byte signature box; JPEG 2000 below has the
    // same two forms.
    if (head.startsWith("\xFF\x0A") || head.startsWith(QByteArray("\0\0\0\x0CJXL \r\n\x87\n", 12)))
        return &kJpegXl;
    if (head.startsWith("\xFF\x4F\xFF\x51") || head.startsWith(QByteArray("\0\0\0\x0CjP  \r\n\x87\n", 12)))
        return &kJpeg2000;
    return nullptr;
}

} // namespace

QString unreadableFormatProblem(const QByteArray &head)
{
    const Format *format = formatOf(head);
    return format ? QCoreApplication::translate("PictureOps", format->problem) : QString();
}

QStringList unreadableFormatPatterns()
{
    QStringList patterns;
    for (const Format *format : kAll)
        for (const QString &suffix : QString::fromLatin1(format->suffixes).split(QLatin1Char(' ')))
            patterns << QStringLiteral("*.") + suffix << QStringLiteral("*.") + suffix.toUpper();
    return patterns;
}
