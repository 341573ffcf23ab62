/*
 * Holds the walkthrough's fixed pages, the selected page and the picture size that follows from
 * the screen's height. getStarted() hands the outcome to the application entry and the settings,
 * so both pointers must be set before it is called; the one-argument constructor leaves them null
 * for QML's required properties to fill.
 */
#include "shell/OnboardingViewModel.h"

#include "common/Log.h"
#include "common/Settings.h"
#include "shell/Kithbook_2App.h"

namespace {
constexpr qreal kShortScreen = 667;
} // namespace

OnboardingViewModel::OnboardingViewModel(QObject *parent) : QObject(parent)
{
}

OnboardingViewModel::OnboardingViewModel(Kithbook_2App &app, Settings &settings, QObject *parent)
    : QObject(parent), m_app(&app), m_settings(&settings)
{
}

QList<OnboardingScreen> OnboardingViewModel::onboardingData()
{
    return {
        {tr("Welcome to ") + u'\n' + tr("Kithbook"),
         tr("Stop forgetting names. Organize your precious friendships and relationships."),
         QStringLiteral("kithbookLogoTransparent")},
        {tr("Never Miss a Birthday and Organize Your Friend Groups"),
         tr("Set customized birthday reminders, and create logical friend groups."), QStringLiteral("onboardScreen2")},
        {tr("Stay Connected, ") + u'\n' + tr("Be Proactive"),
         tr("Set reminders to stay in touch. Create notes and record important details about friends. "),
         QStringLiteral("onboardScreen3")},
    };
}

QVariantList OnboardingViewModel::pages() const
{
    // OnboardingScreen is a plain struct whose fields QML cannot read, hence a map for each page.
    QVariantList pages;
    for (const OnboardingScreen &screen : onboardingData())
        pages.append(QVariantMap{{QStringLiteral("title"), screen.title},
                                 {QStringLiteral("description"), screen.description},
                                 {QStringLiteral("imageName"), screen.imageName}});
    return pages;
}

void OnboardingViewModel::setSelectedTab(int tab)
{
    // With three pages the last tab is 2, so continueToNextPage() there asks for 3 and is turned
    // away here.
    if (tab == m_selectedTab || tab < 0 || tab >= onboardingData().size())
        return;
    m_selectedTab = tab;
    emit selectedTabChanged();
}

void OnboardingViewModel::setScreenHeight(qreal height)
{
    // The stored height starts at 0, which matches nothing but 0 in this comparison, so the first
    // real height gets through.
    if (qFuzzyCompare(height, m_screenHeight))
        return;
    m_screenHeight = height;
    if (height <= kShortScreen)
        logLine(QStringLiteral("Screen height: ") + QString::number(height));
    emit screenHeightChanged();
}

qreal OnboardingViewModel::pictureHeight() const
{
    // A height of 667 gives 300 and 668 gives 400; before a height is set, 0 gives 300.
    return m_screenHeight <= kShortScreen ? 300 : 400;
}

QUrl OnboardingViewModel::pictureSource(const QString &imageName, bool dark)
{
    // For example, "onboardScreen2" in dark gives
    // qrc:/pictures/onboarding/onboardScreen2-dark.svg.
    return QUrl(
        QStringLiteral("qrc:/pictures/onboarding/%1%2.svg").arg(imageName, dark ? QStringLiteral("-dark") : QString()));
}

void OnboardingViewModel::continueToNextPage()
{
    setSelectedTab(m_selectedTab + 1);
}

void OnboardingViewModel::getStarted()
{
    // The first call changes the root content at once; the second is what rootAppeared() consults
    // at a later launch, so both are needed.
    m_app->setShowOnboarding(false);
    m_settings->setOnboardingShown(true);
}
