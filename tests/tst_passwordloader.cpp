// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "BusRelay.h"
#include "DialogTestHelpers.h"
#include "FakeSecretStore.h"
#include "MainWindowFixture.h"
#include "PracticeConsole.h"
#include "TestMain.h"
#include "Unit1.h"
#include "Unit2.h"
#include "gui/PasswordLoader.h"
#include "secrets/DesktopSecretStore.h"
#include "secrets/PasswordStore.h"
#include "secrets/SecretStore.h"
#include "settings/Paths.h"
#include "settings/SettingsFile.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace std::chrono_literals;

// The console password read from the secret store without holding up the
// window, and what a store that cannot be read does to the run and to the
// settings dialog. The real keyring of the test session (CI runs this in
// tools/with-test-session.sh) is reached through a relay that can stall the
// bus: the store then answers late, as a keyring with its unlock prompt open does.
class TestPasswordLoader final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadCarriesTheStoreState_data();
    void loadCarriesTheStoreState();
    void theWindowShowsWhileTheStoreIsSilent();
    void aTickWaitsForTheReadUnderWay();
    void aReadThatFailedIsTriedAgainAtTheNextStart();
    void theDialogLeavesAPasswordItCouldNotRead_data();
    void theDialogLeavesAPasswordItCouldNotRead();

private:
    void useStoreWithLimit(std::chrono::milliseconds limit);
    void writeSettingsFor(quint16 port);
    QString entryFor(quint16 port) const;

    QTemporaryDir m_relayDir;
    BusRelay m_relay;
    std::unique_ptr<DesktopSecretStore> m_store;
    std::unique_ptr<ScopedPasswordStore> m_useStore;
    std::unique_ptr<PracticeConsole> m_server;
    QStringList m_entries;
};

namespace {

const QString Password = QStringLiteral("stored-Pw7");
const QString FailureText = QStringLiteral("Connection failure - Check Settings");
constexpr auto ShortLimit = 400ms;

} // namespace

void TestPasswordLoader::initTestCase()
{
    const QString bus = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (bus.isEmpty())
        QSKIP("no session bus: run inside tools/with-test-session.sh to use the real secret store");
    // Before anything in this process has talked to the bus.
    QVERIFY(m_relayDir.isValid());
    QVERIFY(m_relay.start(m_relayDir.path(), bus));
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_relay.address().toLocal8Bit());
}

void TestPasswordLoader::init()
{
    resetStoreUnreadableNotice();
    m_relay.release();
    useStoreWithLimit(DesktopSecretStore::DefaultTimeLimit);
    m_server = std::make_unique<PracticeConsole>();
    QVERIFY(m_server->start({}, Password));
    m_entries = {entryFor(m_server->port())};
    QVERIFY(m_store->write(m_entries[0], Password));
}

void TestPasswordLoader::cleanup()
{
    m_relay.release();
    for (const QString& entry : std::as_const(m_entries))
        m_store->remove(entry);
    m_server.reset();
    m_useStore.reset();
    m_store.reset();
}

// The test session's keyring, under a service of this process alone.
void TestPasswordLoader::useStoreWithLimit(std::chrono::milliseconds limit)
{
    m_useStore.reset();
    m_store = std::make_unique<DesktopSecretStore>(
        QStringLiteral("Vaskel-Bellcast-test-loader-%1").arg(QCoreApplication::applicationPid()),
        limit);
    m_useStore = std::make_unique<ScopedPasswordStore>(*m_store);
}

QString TestPasswordLoader::entryFor(quint16 port) const
{
    return passwordEntryKey(QStringLiteral("127.0.0.1"), QString::number(port));
}

void TestPasswordLoader::writeSettingsFor(quint16 port)
{
    writeBytes(SettingsPath(),
               "[Login]\r\nHost-IP=127.0.0.1\r\nRCON-Port=" + QByteArray::number(port) +
                   "\r\n[Bellcast]\r\nInterval=1 minute\r\nMulti=0\r\n");
}

void TestPasswordLoader::loadCarriesTheStoreState_data()
{
    QTest::addColumn<bool>("entryExists");
    QTest::addColumn<bool>("busStalled");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("password");

    QTest::newRow("found") << true << false << int(SecretStore::Status::Found) << Password;
    QTest::newRow("not found: legacy key")
        << false << false << int(SecretStore::Status::NotFound) << "legacy";
    QTest::newRow("no answer in time: legacy key")
        << true << true << int(SecretStore::Status::Unreachable) << "legacy";
}

void TestPasswordLoader::loadCarriesTheStoreState()
{
    QFETCH(bool, entryExists);
    QFETCH(bool, busStalled);
    QFETCH(int, status);
    QFETCH(QString, password);

    TempStartDir dir;
    writeSettingsFor(m_server->port());
    // In the first [Login]: a repeated section does not count.
    writeBytes(SettingsPath(),
               readBytes(SettingsPath()).replace("[Login]\r\n", "[Login]\r\nPassword=legacy\r\n"));
    if (!entryExists)
        QVERIFY(m_store->remove(m_entries[0]));
    useStoreWithLimit(ShortLimit);
    if (busStalled)
        m_relay.hold();

    const LoadedLoginSettings loaded = loadLoginSettings();
    QCOMPARE(int(loaded.PasswordStatus), status);
    QCOMPARE(loaded.RconPassword, password);
}

void TestPasswordLoader::theWindowShowsWhileTheStoreIsSilent()
{
    MainWindowFixture window(MainWindowOptions{.dialogs = false});
    writeSettingsFor(m_server->port());
    m_relay.hold();
    QVERIFY(window.show());
    TForm1& form = *window.form();
    // Shown, and the store has not answered; nothing waited for it.
    QVERIFY(form.passwordBeingRead());
    QVERIFY(!m_store->lastCallTimedOut());
    QCOMPARE(window.state().LoginSettings.RconPassword, QString());

    // A tick that cannot have the password within its limit sends nothing,
    // says why once, and fails like any tick: the run is stopped, not idle.
    const ScopedPasswordWaitLimit shortWait(ShortLimit);
    form.Button2Click();
    form.Timer1Timer();
    QVERIFY(!form.isRunning());
    const QStringList told = {storeUnreadableText(), FailureText};
    QCOMPARE(window.boxes().texts, told);
    QTest::qWait(100);
    QVERIFY(m_server->events().isEmpty());

    // The read started at start-up has no time limit of its own: it still
    // answers, however long the bus took (the user at an unlock prompt).
    m_relay.release();
    QTRY_VERIFY_WITH_TIMEOUT(!form.passwordBeingRead(), 10000);
    QCOMPARE(window.state().LoginSettings.RconPassword, Password);
    form.Button2Click();
    form.Timer1Timer();
    QVERIFY(m_server->waitForEvent(QStringLiteral("login ok")));
    QVERIFY(form.isRunning());
    QCOMPARE(window.boxes().texts, told);
}

void TestPasswordLoader::aTickWaitsForTheReadUnderWay()
{
    MainWindowFixture window(MainWindowOptions{.dialogs = false});
    writeSettingsFor(m_server->port());
    m_relay.hold();
    QVERIFY(window.show());
    TForm1& form = *window.form();
    QVERIFY(form.passwordBeingRead());

    // The bus comes back while the tick waits: the tick logs in with the answer.
    const ScopedPasswordWaitLimit longWait(10s);
    form.Button2Click();
    QTimer::singleShot(300ms, this, [this] { m_relay.release(); });
    form.Timer1Timer();
    QVERIFY(m_server->waitForEvent(QStringLiteral("login ok")));
    QVERIFY(window.boxes().texts.isEmpty());
}

void TestPasswordLoader::aReadThatFailedIsTriedAgainAtTheNextStart()
{
    // A store that fails its answer and then works again: a keyring locked at
    // first and unlocked later. Unlocking cannot be done from here without the
    // keyring's prompt, so this case uses the store in memory.
    FakeSecretStore store;
    store.reachable = false;
    const ScopedPasswordStore useStore(store);
    MainWindowFixture window(MainWindowOptions{.dialogs = false});
    writeSettingsFor(m_server->port());
    QVERIFY(window.show());
    TForm1& form = *window.form();
    QTRY_VERIFY(!form.passwordBeingRead());

    form.Button2Click();
    form.Timer1Timer();
    QVERIFY(!form.isRunning());
    QCOMPARE(window.boxes().texts, (QStringList{storeUnreadableText(), FailureText}));

    store.reachable = true;
    store.holdsSecret = true;
    store.secret = Password;
    form.Button2Click();
    form.Timer1Timer();
    QVERIFY(m_server->waitForEvent(QStringLiteral("login ok")));
    QCOMPARE(window.state().LoginSettings.RconPassword, Password);
    QCOMPARE(window.boxes().texts.size(), 2);
}

void TestPasswordLoader::theDialogLeavesAPasswordItCouldNotRead_data()
{
    QTest::addColumn<QString>("typed"); // "<none>": the password field is not touched
    QTest::addColumn<QString>("stored");

    QTest::newRow("not typed: kept") << "<none>" << Password;
    QTest::newRow("typed: replaced") << "typed-new"
                                     << "typed-new";
    QTest::newRow("typed, then rubbed out: replaced by empty") << ""
                                                               << "";
}

void TestPasswordLoader::theDialogLeavesAPasswordItCouldNotRead()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);

    TempStartDir dir;
    writeSettingsFor(m_server->port());
    useStoreWithLimit(ShortLimit);
    MessageBoxRecorder boxes;
    TForm2 dialog;
    QString shown = QStringLiteral("<not opened>");
    m_relay.hold();
    const WhenModal saveWhenTheStoreIsBack(&dialog, [&] {
        shown = dialog.Edit3->text();
        m_relay.release();
        if (typed != u"<none>") {
            dialog.Edit3->setFocus();
            dialog.Edit3->selectAll();
            QTest::keyClick(dialog.Edit3, Qt::Key_Delete);
            // Typed and rubbed out again: an empty password the user chose.
            QTest::keyClicks(dialog.Edit3, typed.isEmpty() ? QStringLiteral("x") : typed);
            if (typed.isEmpty())
                QTest::keyClick(dialog.Edit3, Qt::Key_Backspace);
        }
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    dialog.showWithSettings();

    QVERIFY(!saveWhenTheStoreIsBack.leftOpen());
    QCOMPARE(shown, QString());
    QCOMPARE(boxes.texts, QStringList{storeUnreadableText()});
    useStoreWithLimit(DesktopSecretStore::DefaultTimeLimit);
    const SecretStore::ReadResult after = m_store->read(m_entries[0]);
    QCOMPARE(after.status, SecretStore::Status::Found);
    QCOMPARE(after.secret, stored);
}

VB_TEST_MAIN(TestPasswordLoader)
#include "tst_passwordloader.moc"
