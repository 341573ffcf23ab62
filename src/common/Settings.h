#pragma once

#include "common/UserDefaults.h"

#include <QDateTime>
#include <QObject>
#include <QUrl>
#include <optional>

// The address book the notebook is synced with, as the user signed in to it. The password
// is not here: it is kept by the desktop's secret service.
struct SyncAccount
{
    QUrl server; // the address the user entered, as it was asked
    QString user;
    QUrl addressBook; // empty until one is chosen
    QString addressBookName;
    // The SHA-256 fingerprint of the certificate the user trusted, for a server whose
    // certificate the system does not trust; empty when the system's check is enough.
    QByteArray trustedCertificate;

    bool isSignedIn() const { return !user.isEmpty() && addressBook.isValid(); }
};

// The program's settings by name and type, over the user defaults, with the stored key
// names and values in this one place. QML binds to the properties; C++ takes a Settings&.
class Settings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool onboardingShown READ onboardingShown WRITE setOnboardingShown NOTIFY onboardingShownChanged)
    Q_PROPERTY(SortOrder sortOrderPreference READ sortOrderPreference WRITE setSortOrderPreference NOTIFY
                   sortOrderPreferenceChanged)
    Q_PROPERTY(bool showMaps READ showMaps WRITE setShowMaps NOTIFY mapSettingsChanged)
    Q_PROPERTY(QString mapGeocoderAddress READ mapGeocoderAddress WRITE setMapGeocoderAddress NOTIFY mapSettingsChanged)
    Q_PROPERTY(QString mapTileAddress READ mapTileAddress WRITE setMapTileAddress NOTIFY mapSettingsChanged)
    Q_PROPERTY(QString mapAttribution READ mapAttribution WRITE setMapAttribution NOTIFY mapSettingsChanged)
    Q_PROPERTY(
        QString feedbackFormAddress READ feedbackFormAddress WRITE setFeedbackFormAddress NOTIFY webAddressesChanged)
    Q_PROPERTY(QString storePageAddress READ storePageAddress WRITE setStorePageAddress NOTIFY webAddressesChanged)
    Q_PROPERTY(
        QString addressBookSource READ addressBookSource WRITE setAddressBookSource NOTIFY addressBookSourceChanged)

public:
    // How a list is ordered: by name, or in the order the user arranged by hand. Stored as
    // the text "default" or "custom".
    enum class SortOrder { Default, Custom };
    Q_ENUM(SortOrder)

    explicit Settings(UserDefaults &defaults, QObject *parent = nullptr);

    // The first-launch walkthrough was completed.
    bool onboardingShown() const;
    void setOnboardingShown(bool shown);

    // The order of the groups on the home screen.
    SortOrder sortOrderPreference() const;
    void setSortOrderPreference(SortOrder order);

    // The order of one group's members; `groupUri` is the group's store identity.
    SortOrder contactSortOrderPreference(const QString &groupUri) const;
    void setContactSortOrderPreference(const QString &groupUri, SortOrder order);

    // A friend identifier left to be shown at start; reading it removes it.
    std::optional<QString> takeLaunchContactId();

    // The address maps: whether they are shown at all (off: nothing is asked of any
    // service), the geocoder's address (a Nominatim-compatible search service), the tile
    // address with {z}, {x} and {y} in it, and the attribution the tile provider asks to be
    // shown on its maps. A setting never written reads as its default.
    static inline const QString kDefaultMapGeocoderAddress = QStringLiteral("https://nominatim.openstreetmap.org");
    static inline const QString kDefaultMapTileAddress =
        QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png");
    static inline const QString kDefaultMapAttribution = QStringLiteral("© OpenStreetMap contributors");
    bool showMaps() const;
    void setShowMaps(bool show);
    QString mapGeocoderAddress() const;
    void setMapGeocoderAddress(const QString &address);
    QString mapTileAddress() const;
    void setMapTileAddress(const QString &address);
    QString mapAttribution() const;
    void setMapAttribution(const QString &text);

    // The web pages the side menu opens: the form where users leave feedback, and the
    // program's page in the application store (rated there, and shared). A setting never
    // written reads as its default.
    static inline const QString kDefaultFeedbackFormAddress = QStringLiteral("https://kithbook.app/feedback");
    static inline const QString kDefaultStorePageAddress = QStringLiteral("https://kithbook.app/");
    QString feedbackFormAddress() const;
    void setFeedbackFormAddress(const QString &address);
    QString storePageAddress() const;
    void setStorePageAddress(const QString &address);

    // The vCard file or folder of vCards the contact picker lists, as the user last chose
    // it; empty until one is chosen.
    QString addressBookSource() const;
    void setAddressBookSource(const QString &path);

    // The sync's account: empty (not signed in) until the user signs in and chooses an
    // address book; cleared by signing out. The last sync that went through is kept so the
    // status reads the same after a restart.
    SyncAccount syncAccount() const;
    void setSyncAccount(const SyncAccount &account);
    void clearSyncAccount();
    QDateTime lastSyncAt() const;
    void setLastSyncAt(const QDateTime &time);

    UserDefaults &defaults() { return m_defaults; }

signals:
    void onboardingShownChanged();
    void sortOrderPreferenceChanged();
    void mapSettingsChanged();
    void webAddressesChanged();
    void addressBookSourceChanged();
    void syncAccountChanged();

private:
    SortOrder sortOrderFor(const QString &key) const;
    void setSortOrderFor(const QString &key, SortOrder order);
    QString textOr(const QString &key, const QString &fallback) const;

    UserDefaults &m_defaults;
};
