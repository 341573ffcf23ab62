/*
 * Maps typed settings onto text keys in the user defaults. No value is cached: getters read the
 * store and setters write to it. The change signals are raised by a single handler on the store's
 * own signal, not by the setters, so a write made directly through the store is announced in the
 * same way. Defaults are applied on reading, which lets them change without touching what is
 * stored.
 */
#include "common/Settings.h"

namespace {
// These texts are the stored names: after a rename, a value saved under the old name is no longer
// found.
const QString kOnboardingShown = QStringLiteral("onboardingShown");
const QString kSortOrderPreference = QStringLiteral("sortOrderPreference");
// Only a prefix: the group's URI is appended, which gives each group a key of its own.
const QString kContactSortOrderPreference = QStringLiteral("contactSortOrderPreference");
const QString kLaunchContactId = QStringLiteral("launchContactId");
const QString kShowMaps = QStringLiteral("showMaps");
const QString kMapGeocoderAddress = QStringLiteral("mapGeocoderAddress");
const QString kMapTileAddress = QStringLiteral("mapTileAddress");
const QString kMapAttribution = QStringLiteral("mapAttribution");
const QString kFeedbackFormAddress = QStringLiteral("feedbackFormAddress");
const QString kStorePageAddress = QStringLiteral("storePageAddress");
const QString kAddressBookSource = QStringLiteral("addressBookSource");
// The account keys must begin with "sync", since the constructor's handler recognises them by that
// prefix.
const QString kSyncServer = QStringLiteral("syncServer");
const QString kSyncUser = QStringLiteral("syncUser");
const QString kSyncAddressBook = QStringLiteral("syncAddressBook");
const QString kSyncAddressBookName = QStringLiteral("syncAddressBookName");
const QString kSyncTrustedCertificate = QStringLiteral("syncTrustedCertificate");
const QString kSyncLastSynced = QStringLiteral("syncLastSynced");
const QString kDefault = QStringLiteral("default");
const QString kCustom = QStringLiteral("custom");
} // namespace

Settings::Settings(UserDefaults &defaults, QObject *parent) : QObject(parent), m_defaults(defaults)
{
    // Passing `this` as context ends the connection with this object, which the lambda captures. A
    // new key needs a branch here to be announced. Orders of single groups match no branch, as
    // their keys carry a URI, and the time of the last sync is left out so that finishing a sync
    // does not look like a change of account.
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString &key) {
        if (key == kOnboardingShown)
            emit onboardingShownChanged();
        else if (key == kSortOrderPreference)
            emit sortOrderPreferenceChanged();
        else if (key == kShowMaps || key == kMapGeocoderAddress || key == kMapTileAddress || key == kMapAttribution)
            emit mapSettingsChanged();
        else if (key == kFeedbackFormAddress || key == kStorePageAddress)
            emit webAddressesChanged();
        else if (key == kAddressBookSource)
            emit addressBookSourceChanged();
        else if (key.startsWith(QStringLiteral("sync")) && key != kSyncLastSynced)
            emit syncAccountChanged();
    });
}

bool Settings::onboardingShown() const
{
    return m_defaults.boolForKey(kOnboardingShown);
}

void Settings::setOnboardingShown(bool shown)
{
    // An unchanged value is skipped only if the key exists, so the first call stores its value
    // even when it equals what an absent key reads as.
    if (shown != onboardingShown() || !m_defaults.contains(kOnboardingShown))
        m_defaults.setBool(kOnboardingShown, shown);
}

Settings::SortOrder Settings::sortOrderPreference() const
{
    return sortOrderFor(kSortOrderPreference);
}

void Settings::setSortOrderPreference(SortOrder order)
{
    setSortOrderFor(kSortOrderPreference, order);
}

Settings::SortOrder Settings::contactSortOrderPreference(const QString &groupUri) const
{
    return sortOrderFor(kContactSortOrderPreference + groupUri);
}

void Settings::setContactSortOrderPreference(const QString &groupUri, SortOrder order)
{
    setSortOrderFor(kContactSortOrderPreference + groupUri, order);
}

std::optional<QString> Settings::takeLaunchContactId()
{
    // Copied out before the key is removed; the next call finds nothing until the key is written
    // again.
    std::optional<QString> id = m_defaults.stringForKey(kLaunchContactId);
    if (id)
        m_defaults.remove(kLaunchContactId);
    return id;
}

// Anything but "custom" (absent included) is the default order.
Settings::SortOrder Settings::sortOrderFor(const QString &key) const
{
    // An optional that holds nothing is unequal to any text, so an absent key needs no test of its
    // own.
    return m_defaults.stringForKey(key) == kCustom ? SortOrder::Custom : SortOrder::Default;
}

void Settings::setSortOrderFor(const QString &key, SortOrder order)
{
    const QString text = order == SortOrder::Custom ? kCustom : kDefault;
    // For the same reason, choosing the default order for the first time does store "default",
    // while repeating a choice writes nothing.
    if (m_defaults.stringForKey(key) != text)
        m_defaults.setString(key, text);
}

bool Settings::showMaps() const
{
    // Maps are shown until they are turned off: the stored value counts only once the key exists.
    return !m_defaults.contains(kShowMaps) || m_defaults.boolForKey(kShowMaps);
}

void Settings::setShowMaps(bool show)
{
    // Written without comparing first, unlike the onboarding and sort order setters; whether an
    // unchanged value raises a signal is up to the store.
    m_defaults.setBool(kShowMaps, show);
}

QString Settings::mapGeocoderAddress() const
{
    return textOr(kMapGeocoderAddress, kDefaultMapGeocoderAddress);
}

void Settings::setMapGeocoderAddress(const QString &address)
{
    m_defaults.setString(kMapGeocoderAddress, address);
}

QString Settings::mapTileAddress() const
{
    return textOr(kMapTileAddress, kDefaultMapTileAddress);
}

void Settings::setMapTileAddress(const QString &address)
{
    m_defaults.setString(kMapTileAddress, address);
}

QString Settings::mapAttribution() const
{
    return textOr(kMapAttribution, kDefaultMapAttribution);
}

void Settings::setMapAttribution(const QString &text)
{
    m_defaults.setString(kMapAttribution, text);
}

QString Settings::feedbackFormAddress() const
{
    return textOr(kFeedbackFormAddress, kDefaultFeedbackFormAddress);
}

void Settings::setFeedbackFormAddress(const QString &address)
{
    m_defaults.setString(kFeedbackFormAddress, address);
}

QString Settings::storePageAddress() const
{
    return textOr(kStorePageAddress, kDefaultStorePageAddress);
}

void Settings::setStorePageAddress(const QString &address)
{
    m_defaults.setString(kStorePageAddress, address);
}

QString Settings::addressBookSource() const
{
    return textOr(kAddressBookSource, QString());
}

void Settings::setAddressBookSource(const QString &path)
{
    // Absent and empty read alike here, so setting an empty path before one was ever chosen leaves
    // the key absent.
    if (path != addressBookSource())
        m_defaults.setString(kAddressBookSource, path);
}

QString Settings::textOr(const QString &key, const QString &fallback) const
{
    // The fallback applies only when the optional holds nothing; an empty text that it does hold
    // is returned as it is.
    return m_defaults.stringForKey(key).value_or(fallback);
}

SyncAccount Settings::syncAccount() const
{
    SyncAccount account;
    account.server = QUrl(m_defaults.stringOrEmpty(kSyncServer));
    account.user = m_defaults.stringOrEmpty(kSyncUser);
    account.addressBook = QUrl(m_defaults.stringOrEmpty(kSyncAddressBook));
    account.addressBookName = m_defaults.stringOrEmpty(kSyncAddressBookName);
    // Undoes the hexadecimal text written by setSyncAccount(): 64 characters become the 32 bytes
    // of a SHA-256 fingerprint. fromHex() skips characters that are not hexadecimal digits.
    account.trustedCertificate = QByteArray::fromHex(m_defaults.stringOrEmpty(kSyncTrustedCertificate).toLatin1());
    return account;
}

void Settings::setSyncAccount(const SyncAccount &account)
{
    // Each field goes to its own key, so one call can raise syncAccountChanged several times. The
    // time of the last sync is left alone.
    m_defaults.setString(kSyncServer, account.server.toString());
    m_defaults.setString(kSyncUser, account.user);
    m_defaults.setString(kSyncAddressBook, account.addressBook.toString());
    m_defaults.setString(kSyncAddressBookName, account.addressBookName);
    m_defaults.setString(kSyncTrustedCertificate, QString::fromLatin1(account.trustedCertificate.toHex()));
}

void Settings::clearSyncAccount()
{
    // Unlike setSyncAccount(), this includes the time of the last sync, so the next account does
    // not start with the previous one's.
    for (const QString &key :
         {kSyncServer, kSyncUser, kSyncAddressBook, kSyncAddressBookName, kSyncTrustedCertificate, kSyncLastSynced})
        m_defaults.remove(key);
}

QDateTime Settings::lastSyncAt() const
{
    // Must use the format that setLastSyncAt() writes. Text that does not parse, empty text
    // included, gives an invalid QDateTime.
    return QDateTime::fromString(m_defaults.stringOrEmpty(kSyncLastSynced), Qt::ISODateWithMs);
}

void Settings::setLastSyncAt(const QDateTime &time)
{
    m_defaults.setString(kSyncLastSynced, time.toString(Qt::ISODateWithMs));
}
