#pragma once

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class Kithbook_2App;
class Settings;

// One page of the first-launch walkthrough.
struct OnboardingScreen
{
    QString title;
    QString description;
    QString imageName; // a picture under :/pictures/onboarding/, in a light and a dark drawing
};

// The first-launch walkthrough: three pages, stepped through with "Continue" or by
// swiping either way; "Get Started" on the last records that it was done, and the
// application entry shows the group list from then on, at every launch.
class OnboardingViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kithbook_2App *app MEMBER m_app REQUIRED)
    Q_PROPERTY(Settings *settings MEMBER m_settings REQUIRED)
    Q_PROPERTY(QVariantList pages READ pages CONSTANT)
    Q_PROPERTY(int selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(qreal screenHeight READ screenHeight WRITE setScreenHeight NOTIFY screenHeightChanged)
    Q_PROPERTY(qreal pictureHeight READ pictureHeight NOTIFY screenHeightChanged)

public:
    explicit OnboardingViewModel(QObject *parent = nullptr);
    OnboardingViewModel(Kithbook_2App &app, Settings &settings, QObject *parent = nullptr);

    static QList<OnboardingScreen> onboardingData();
    // Each page as {title, description, imageName}.
    QVariantList pages() const;

    int selectedTab() const { return m_selectedTab; }
    // Pages outside the walkthrough are not turned to.
    void setSelectedTab(int tab);

    // The picture is 300 points high on a screen at most 667 points tall, 400 on a taller
    // one; the smaller choice writes the screen's height to the log.
    qreal screenHeight() const { return m_screenHeight; }
    void setScreenHeight(qreal height);
    qreal pictureHeight() const;

    // The drawing of `imageName` for the light or the dark appearance.
    Q_INVOKABLE static QUrl pictureSource(const QString &imageName, bool dark);
    // The next page; on the last one nothing.
    Q_INVOKABLE void continueToNextPage();
    // Ends the walkthrough for good.
    Q_INVOKABLE void getStarted();

signals:
    void selectedTabChanged();
    void screenHeightChanged();

private:
    Kithbook_2App *m_app = nullptr;
    Settings *m_settings = nullptr;
    int m_selectedTab = 0;
    qreal m_screenHeight = 0;
};
