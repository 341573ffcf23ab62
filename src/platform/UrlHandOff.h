#pragma once

#include <QUrl>
#include <functional>

// Gives an address to whatever app on the device answers its scheme (a dialler for tel:,
// a mail app for mailto:, a map app for geo:, the browser for https:).
class UrlHandOff
{
public:
    virtual ~UrlHandOff() = default;
    // `done` learns, once, whether an app took the address.
    virtual void open(const QUrl &url, std::function<void(bool taken)> done) = 0;
};

// The desktop's way: an app that declares the scheme (xdg-mime's default handler) opens it
// through QDesktopServices. Without a declared handler nothing is started and the address
// is reported as not taken, rather than xdg-open failing where nobody sees it.
class DesktopUrlHandOff final : public UrlHandOff
{
public:
    void open(const QUrl &url, std::function<void(bool taken)> done) override;
};
