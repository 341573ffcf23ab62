/*
 * Runs send() twice, once where the sms scheme is taken and once where nothing is.
 * RecordingUrlHandOff goes into HandOffs, which the composer must be given before send(); the
 * outcome is read from state() and from the recorded addresses or the clipboard.
 */
#include "media/MessageComposerViewModel.h"
#include "support/RecordingUrlHandOff.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

using namespace Qt::StringLiterals;

// The composer hands all recipients over as one sms: address; when nothing takes it, it
// says so and the numbers can be copied.
class TestMessageComposer : public QObject
{
    Q_OBJECT

private slots:
    void handsOffTheRecipientsAsGiven();
    void nothingTakesItOffersTheNumbers();
};

void TestMessageComposer::handsOffTheRecipientsAsGiven()
{
    RecordingUrlHandOff apps;
    apps.takenSchemes = {u"sms"_s};
    HandOffs handOffs(apps);
    MessageComposerViewModel composer;
    composer.setHandOffs(&handOffs);
    composer.setProperty("phoneNumbers", QStringList{u"+1 (555) 1"_s, u"0171"_s, u"0171"_s});
    composer.send();
    QCOMPARE(composer.state(), MessageComposerViewModel::HandedOff);
    QCOMPARE(apps.opened.size(), 1);
    // Numbers keep their order and the repeated 0171, joined by commas; only the spaces are
    // encoded, so "+1 (555) 1" becomes "+1%20(555)%201".
    QCOMPARE(apps.opened.first().toEncoded(), QByteArray("sms:+1%20(555)%201,0171,0171"));
}

void TestMessageComposer::nothingTakesItOffersTheNumbers()
{
    RecordingUrlHandOff apps;
    HandOffs handOffs(apps);
    MessageComposerViewModel composer;
    composer.setHandOffs(&handOffs);
    composer.setProperty("phoneNumbers", QStringList{u"0171 2"_s, u"+49 30"_s});
    composer.send();
    QCOMPARE(composer.state(), MessageComposerViewModel::CannotSend);
    composer.copyNumbers();
    QCOMPARE(QGuiApplication::clipboard()->text(), u"0171 2\n+49 30"_s);
}

// The clipboard needs a QGuiApplication, which QTEST_GUILESS_MAIN would not create.
QTEST_MAIN(TestMessageComposer)
#include "tst_messagecomposer.moc"
