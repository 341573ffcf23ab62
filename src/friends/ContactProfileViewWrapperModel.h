#pragma once

#include "ui/ViewModel.h"
#include "store/ContactEntity.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The profile of the friend a tapped reminder names by identifier. The friend is looked up
// when the wrapper is made, when it comes on screen and when the identifier changes (a
// later tap wins). When no friend has the identifier, `isMissing` says so, so the screen
// can say the friend no longer exists and still offer the way back.
class ContactProfileViewWrapperModel : public ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString contactId READ contactId WRITE setContactId NOTIFY contactChanged REQUIRED)
    Q_PROPERTY(ContactEntity *contact READ contact NOTIFY contactChanged)
    Q_PROPERTY(bool isMissing READ isMissing NOTIFY contactChanged)

public:
    explicit ContactProfileViewWrapperModel(QObject *parent = nullptr);
    ContactProfileViewWrapperModel(ObjectContext &context, const QString &contactId, QObject *parent = nullptr);

    QString contactId() const { return m_contactId; }
    void setContactId(const QString &contactId);
    ContactEntity *contact() const { return m_contact; }
    bool isMissing() const { return m_looked && !m_contact; }

    // Finds the first friend whose `id` is the identifier.
    Q_INVOKABLE void loadContact();

signals:
    void contactChanged();

protected:
    void ready() override { loadContact(); }

private:
    QString m_contactId;
    QPointer<ContactEntity> m_contact;
    bool m_looked = false;
};
