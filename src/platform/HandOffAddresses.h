#pragma once

#include <QStringList>
#include <QUrl>

// The addresses Kithbook hands to other apps on the device. Each is built from text as the
// user typed it; an address that cannot be formed from the text is an empty (invalid) URL,
// and the control that would hand it off is not offered.
namespace handoff {

// Only the decimal digits of a phone text, in their order: "+49 (151) 123-45" -> "4915112345".
QString phoneDigits(const QString &phone);
// "tel:" and "facetime:" with the phone's digits; none without a digit. Not "tel://": after
// "//" the digits would be a host name, and a number of up to ten digits reads as an IPv4
// address ("tel://31015122" becomes "tel://1.217.64.210").
QUrl callAddress(const QString &phone);
QUrl videoCallAddress(const QString &phone);
// "mailto:" with the text unchanged; none when that is no valid address (a space in it).
QUrl mailAddress(const QString &email);
// "mailto:" with the non-empty addresses joined by "," and nothing else; none when no
// address is left or the result is no valid address.
QUrl groupMailAddress(const QStringList &emails);
// What map apps answer: "geo:0,0?q=" with the address percent-encoded. None when empty.
QUrl mapsAddress(const QString &fullAddress);
// The browser's fallback when no map app takes geo: an OpenStreetMap search for the address.
QUrl mapsSearchPage(const QString &fullAddress);
// A new e-mail with `subject` and the links as its text, one per line: "mailto:?subject=..&body=..",
// every reserved character encoded, since a "&" or "=" in a link would otherwise start a field
// of its own and mail programs read "+" as a space. No subject field when `subject` is empty.
QUrl linksMailAddress(const QString &subject, const QStringList &links);
// A configured web address as it is; none when it is no absolute address.
QUrl webAddress(const QString &address);
// One "sms:" address for all recipients, order kept, nothing dropped but empty texts;
// each number percent-encoded so that its spaces, commas or '#' cannot change the address.
QUrl messageAddress(const QStringList &phoneNumbers);

} // namespace handoff
