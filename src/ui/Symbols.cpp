/*
 * Turns the symbol names used by the screens into resource paths of SVG icons. One constant hash,
 * built on first use, is behind both functions: iconPath() looks a single name up in it and
 * names() lists its keys. A name without an entry gives an empty string, which Symbols::has()
 * relies on to answer QML.
 */
#include "ui/Symbols.h"

#include <QHash>

namespace {
// Keys must be unique, since a repeated key would keep just one of its entries. Values may repeat:
// "phone.fill" and "phone.circle.fill" both lead to "telephone-fill".
const QHash<QString, QString> &table()
{
    // A local static is built on the first call, so code that runs during static initialisation
    // elsewhere can use it too. C++ makes that first construction happen once even when threads
    // race for it.
    static const QHash<QString, QString> icons = {
        {QStringLiteral("arrow.up.right"), QStringLiteral("arrow-up-right")},
        {QStringLiteral("bell.fill"), QStringLiteral("bell-fill")},
        {QStringLiteral("birthday.cake.fill"), QStringLiteral("cake-fill")},
        {QStringLiteral("briefcase.fill"), QStringLiteral("briefcase-fill")},
        {QStringLiteral("chevron.left"), QStringLiteral("chevron-left")},
        {QStringLiteral("doc.on.doc.fill"), QStringLiteral("copy-fill")},
        {QStringLiteral("envelope.circle.fill"), QStringLiteral("envelope-fill")},
        {QStringLiteral("envelope.fill"), QStringLiteral("envelope-fill")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("exclamation-triangle-fill")},
        {QStringLiteral("figure.and.child.holdinghands"), QStringLiteral("balloon-fill")},
        {QStringLiteral("folder.fill"), QStringLiteral("folder-fill")},
        {QStringLiteral("gearshape.fill"), QStringLiteral("gear-fill")},
        {QStringLiteral("gift"), QStringLiteral("gift")},
        {QStringLiteral("gift.fill"), QStringLiteral("gift-fill")},
        {QStringLiteral("heart.fill"), QStringLiteral("heart-fill")},
        {QStringLiteral("line.horizontal.3"), QStringLiteral("list")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("search")},
        {QStringLiteral("mappin"), QStringLiteral("geo-alt")},
        {QStringLiteral("mappin.and.ellipse"), QStringLiteral("geo-alt-fill")},
        {QStringLiteral("message.circle.fill"), QStringLiteral("chat-fill")},
        {QStringLiteral("message.fill"), QStringLiteral("chat-fill")},
        {QStringLiteral("minus.circle.fill"), QStringLiteral("dash-circle-fill")},
        {QStringLiteral("note.text"), QStringLiteral("journal-text")},
        {QStringLiteral("paintpalette.fill"), QStringLiteral("palette-fill")},
        {QStringLiteral("pawprint.fill"), QStringLiteral("pawprint-fill")},
        {QStringLiteral("pencil.circle.fill"), QStringLiteral("pencil-fill")},
        {QStringLiteral("person.2.fill"), QStringLiteral("people-fill")},
        {QStringLiteral("person.3"), QStringLiteral("people")},
        {QStringLiteral("person.crop.circle.badge.plus"), QStringLiteral("person-plus-fill")},
        {QStringLiteral("person.crop.circle.fill"), QStringLiteral("person-circle")},
        {QStringLiteral("person.fill"), QStringLiteral("person-fill")},
        {QStringLiteral("phone.circle.fill"), QStringLiteral("telephone-fill")},
        {QStringLiteral("phone.fill"), QStringLiteral("telephone-fill")},
        {QStringLiteral("photo"), QStringLiteral("image")},
        {QStringLiteral("camera.fill"), QStringLiteral("camera-fill")},
        {QStringLiteral("plus"), QStringLiteral("plus-lg")},
        {QStringLiteral("line.3.horizontal"), QStringLiteral("grip-horizontal")},
        {QStringLiteral("square.and.arrow.up"), QStringLiteral("box-arrow-up")},
        {QStringLiteral("star.fill"), QStringLiteral("star-fill")},
        {QStringLiteral("staroflife.fill"), QStringLiteral("asterisk")},
        {QStringLiteral("takeoutbag.and.cup.and.straw.fill"), QStringLiteral("cup-straw")},
        {QStringLiteral("text.bubble.fill"), QStringLiteral("chat-text-fill")},
        {QStringLiteral("trash.fill"), QStringLiteral("trash-fill")},
        {QStringLiteral("video.circle.fill"), QStringLiteral("camera-video-fill")},
        {QStringLiteral("xmark.circle.fill"), QStringLiteral("x-circle-fill")},
    };
    return icons;
}
} // namespace

// The lookup is exact and case-sensitive. For example, "person.3" finds "people" and gives
// ":/icons/people.svg", while "Person.3" gives an empty string.
QString symbols::iconPath(const QString &name)
{
    // value() returns an empty string for a missing key and adds nothing to the hash. Without the
    // check below, an unknown name would become ":/icons/.svg", and has() would report it as
    // present.
    const QString file = table().value(name);
    return file.isEmpty() ? QString() : QStringLiteral(":/icons/%1.svg").arg(file);
}

QStringList symbols::names()
{
    // A QHash keeps no order, so callers that show or compare the names must sort them first.
    return table().keys();
}
