#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

// Where a sync may connect. Passwords and friends travel only over HTTPS; plain HTTP is
// allowed to this machine alone (a server on loopback, as the tests and some desktop
// set-ups run), where nothing crosses a network.
namespace ServerAddress {

// The address the user typed as the address to ask: "cloud.example.com" becomes
// "https://cloud.example.com/". Fails, in words, on what is no address or not safe to use.
Result<QUrl> fromText(const QString &text);

// Whether a request may go to `url`: https anywhere, http only to a loopback host.
bool isAllowed(const QUrl &url);

// A certificate's SHA-256 fingerprint as people compare them: "AB:CD:…", upper case.
QString fingerprintText(const QByteArray &sha256);

} // namespace ServerAddress
