// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MainWindowFixture.h"
#include "PasswordSourceFiles.h"
#include "PracticeConsole.h"
#include "TestMain.h"
#include "Unit1.h"
#include "secrets/DesktopSecretStore.h"
#include "secrets/HelperProcessSecretStore.h"
#include "secrets/PasswordStore.h"
#include "settings/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>

using namespace std::chrono_literals;
using PasswordSourceTest::ScopedEnvironment;

// The window's secret store asked through a helper process: the real program
// started as its own helper against the test session's keyring (CI runs this in
// tools/with-test-session.sh), helpers that fail in every way a process can,
// and the main window logging in with a password only the keyring holds.
class TestSecretHelper final : public QObject
{
    Q_OBJECT
private slots:
    // QSKIP in here skips every test of the class, so one check for a reachable store is enough.
    void initTestCase();
    // Qt Test calls this after every test function and every data row, also after a failed check.
    void cleanup();

    void theProgramAnswersAsTheStore_data();
    void theProgramAnswersAsTheStore();
    void theProgramWritesAndRemoves();
    void aHelperThatFailsIsAStoreOutOfReach_data();
    void aHelperThatFailsIsAStoreOutOfReach();
    void aReadStillUnderWayEndsWithItsContext();
    void theWindowLogsInWithTheStoredPassword();

private:
    QString newEntry();

    // The desktop store in this process, where the program's helper looks.
    DesktopSecretStore m_desktop{QStringLiteral("Vaskel-Bellcast")};
    // Keys the current test may have put in the keyring; cleanup() removes them and empties the
    // list.
    QStringList m_entries;
    // Holds the pid file, and gives paths that exist but are no program, or do not exist at all.
    QTemporaryDir m_scratch;
};

namespace {

// The real program as the window starts it.
HelperProcessSecretStore programHelper()
{
    return HelperProcessSecretStore(QStringLiteral(VB_PROGRAM));
}

// Asks with startRead and waits for its answer.
std::optional<SecretStore::ReadResult> backgroundRead(SecretStore& store, const QString& key)
{
    // The read is bound to this local object, so giving up after the timeout also ends the read
    // before the function returns.
    QObject context;
    std::optional<SecretStore::ReadResult> answer;
    store.startRead(key, &context, [&](const SecretStore::ReadResult& result) { answer = result; });
    // The outer optional tells "no answer within 30 seconds" apart from an answer that says
    // Unreachable.
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, 30000))
        return std::nullopt;
    return answer;
}

} // namespace

void TestSecretHelper::initTestCase()
{
    if (!secretStoreReachable())
        QSKIP("no session bus: run inside tools/with-test-session.sh to use the real secret store");
    QVERIFY(m_scratch.isValid());
}

void TestSecretHelper::cleanup()
{
    // as_const keeps the range-for from detaching the shared list.
    for (const QString& entry : std::as_const(m_entries))
        m_desktop.remove(entry);
    m_entries.clear();
}

// An entry of this process alone, removed after the test.
QString TestSecretHelper::newEntry()
{
    // The list size makes keys differ within one test: the first is helper-<pid>-0.test, the
    // second helper-<pid>-1.test. cleanup() empties the list, so the next row starts again at 0,
    // with the old entry already removed.
    const QString key = passwordEntryKey(QStringLiteral("helper-%1-%2.test")
                                             .arg(QCoreApplication::applicationPid())
                                             .arg(m_entries.size()),
                                         QStringLiteral("6711"));
    m_entries << key;
    return key;
}

void TestSecretHelper::theProgramAnswersAsTheStore_data()
{
    // No value means nothing is written to the keyring; an empty string means an empty password is
    // stored. The two must give different answers, NotFound and Found.
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<bool>("bus");
    QTest::addColumn<SecretStore::Status>("status");

    using Status = SecretStore::Status;
    QTest::newRow("stored") << std::optional(QStringLiteral("Pw-7;\"x\"")) << true << Status::Found;
    QTest::newRow("stored, not ASCII")
        << std::optional(QStringLiteral("pässwörd ✓ 𝄞")) << true << Status::Found;
    // A decoder may take a leading U+FEFF for a byte order mark and drop it; here it is part of
    // the password and must come back.
    QTest::newRow("stored, beginning with U+FEFF")
        << std::optional(QString(QChar(0xFEFF) + QStringLiteral("pw"))) << true << Status::Found;
    QTest::newRow("stored empty") << std::optional(QString()) << true << Status::Found;
    QTest::newRow("none stored") << std::optional<QString>() << true << Status::NotFound;
    // The store lives on the session bus: without one nothing can be asked.
    QTest::newRow("no session bus")
        << std::optional(QStringLiteral("Pw-7")) << false << Status::Unreachable;
}

void TestSecretHelper::theProgramAnswersAsTheStore()
{
    QFETCH(std::optional<QString>, stored);
    QFETCH(bool, bus);
    QFETCH(SecretStore::Status, status);

    const QString key = newEntry();
    // Written by this process, before the environment changes below, so that even the row without
    // a bus has an entry it could have found.
    if (stored)
        QVERIFY(m_desktop.write(key, *stored));
    // Only rows with a stored value expect Found, so the dereference is valid; the other outcomes
    // must carry an empty secret.
    const QString expected = status == SecretStore::Status::Found ? *stored : QString();

    // The helper inherits this process's environment. Without a display no
    // session bus can be started for the display either.
    const auto unlessBus = [bus](const char* name) {
        // With a bus, the variable keeps its value, or stays unset if it was unset; without one,
        // both variables are taken away.
        return bus && qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    };
    // Both must be in place before the helper starts, as a child gets its environment at start.
    // They end with this function, so cleanup() has the session bus address back.
    const ScopedEnvironment noBus("DBUS_SESSION_BUS_ADDRESS",
                                  unlessBus("DBUS_SESSION_BUS_ADDRESS"));
    const ScopedEnvironment noDisplay("DISPLAY", unlessBus("DISPLAY"));
    HelperProcessSecretStore helper = programHelper();
    const SecretStore::ReadResult waited = helper.read(key);
    QCOMPARE(waited.status, status);
    QCOMPARE(waited.secret, expected);

    // The same key is asked again without blocking; both ways must agree.
    const std::optional<SecretStore::ReadResult> background = backgroundRead(helper, key);
    QVERIFY(background.has_value());
    QCOMPARE(background->status, status);
    QCOMPARE(background->secret, expected);
}

void TestSecretHelper::theProgramWritesAndRemoves()
{
    const QString key = newEntry();
    HelperProcessSecretStore helper = programHelper();
    const QString secret = QStringLiteral("new ünicode pw");
    QVERIFY(helper.write(key, secret));
    // Read back by this process and not through the helper, so a helper that only agrees with
    // itself would not pass.
    SecretStore::ReadResult seen = m_desktop.read(key);
    QCOMPARE(seen.status, SecretStore::Status::Found);
    QCOMPARE(seen.secret, secret);

    // Saving the empty password stores it.
    QVERIFY(helper.write(key, QString()));
    seen = m_desktop.read(key);
    QCOMPARE(seen.status, SecretStore::Status::Found);
    QCOMPARE(seen.secret, QString());

    QVERIFY(helper.remove(key));
    QCOMPARE(m_desktop.read(key).status, SecretStore::Status::NotFound);
    // Removing what is not there leaves the store without it, as asked.
    QVERIFY(helper.remove(key));

    // Kept for the end: from here to the end of the function a newly started helper finds no bus,
    // and both calls must report failure.
    const ScopedEnvironment noBus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    const ScopedEnvironment noDisplay("DISPLAY", std::nullopt);
    QVERIFY(!helper.write(key, secret));
    QVERIFY(!helper.remove(key));
}

void TestSecretHelper::aHelperThatFailsIsAStoreOutOfReach_data()
{
    QTest::addColumn<QString>("program");
    // An empty script means the program is started without arguments; otherwise it is the text
    // given to sh -c.
    QTest::addColumn<QString>("script");

    const QString shell = QStringLiteral("/bin/sh");
    const QString missing = m_scratch.filePath(QStringLiteral("no-such-helper"));
    QTest::newRow("cannot start") << missing << QString();
    QTest::newRow("not a program") << m_scratch.path() << QString();
    QTest::newRow("ended by a signal") << shell << QStringLiteral("kill -TERM $$");
    QTest::newRow("killed") << shell << QStringLiteral("kill -KILL $$");
    QTest::newRow("says nothing") << shell << QStringLiteral("exit 0");
    QTest::newRow("garbage") << shell << QStringLiteral("echo hello");
    // printf reads the escapes as octal: the length says 8 bytes (\10), but only the 3 bytes "abc"
    // follow.
    QTest::newRow("cut short") << shell << QStringLiteral("printf 'VBS1F\\0\\0\\0\\10abc'");
    // The length says 2, so "ab" is the whole secret and the X is one byte too many.
    QTest::newRow("more after the answer")
        << shell << QStringLiteral("printf 'VBS1F\\0\\0\\0\\2abX'");
    QTest::newRow("unknown outcome") << shell << QStringLiteral("printf 'VBS1?\\0\\0\\0\\0'");
    // The answer itself is well formed, but the exit status 1 must still make it count for
    // nothing.
    QTest::newRow("an answer, then an error status")
        << shell << QStringLiteral("printf 'VBS1F\\0\\0\\0\\2ab'; exit 1");
    // The length is right, but the bytes 0xFF and 0xFE never occur in UTF-8.
    QTest::newRow("not UTF-8") << shell << QStringLiteral("printf 'VBS1F\\0\\0\\0\\2\\377\\376'");
    // Takes the whole request, then stays silent. With exec the sleep replaces the shell, so
    // ending the helper's process ends the sleep too.
    QTest::newRow("never answers") << shell << QStringLiteral("cat >/dev/null; exec sleep 600");
    QTest::newRow("never reads") << shell << QStringLiteral("exec sleep 600");
    // Output without end: the reader has to stop by itself, as the process never does.
    QTest::newRow("too much") << shell << QStringLiteral("exec yes VBS1");
}

void TestSecretHelper::aHelperThatFailsIsAStoreOutOfReach()
{
    QFETCH(QString, program);
    QFETCH(QString, script);

    // sh takes the first argument after the script as $0, so "helper" is only a name here.
    const QStringList arguments =
        script.isEmpty() ? QStringList()
                         : QStringList{QStringLiteral("-c"), script, QStringLiteral("helper")};
    // Short: a helper that never answers is given up after it, and the rest answer first.
    HelperProcessSecretStore helper(program, arguments, 500ms);
    const QString key = newEntry();
    const SecretStore::ReadResult waited = helper.read(key);
    QCOMPARE(waited.status, SecretStore::Status::Unreachable);
    QCOMPARE(waited.secret, QString());
    // write and remove have no status to return, so a store out of reach shows as false.
    QVERIFY(!helper.write(key, QStringLiteral("pw")));
    QVERIFY(!helper.remove(key));

    // The endless "yes" row is not left out: startRead must give up on it without a time limit of
    // its own.
    if (!script.contains(u"sleep")) { // startRead waits as long as the helper lives
        const std::optional<SecretStore::ReadResult> background = backgroundRead(helper, key);
        QVERIFY(background.has_value());
        QCOMPARE(background->status, SecretStore::Status::Unreachable);
    }
}

void TestSecretHelper::aReadStillUnderWayEndsWithItsContext()
{
    // The helper says where it is, then waits for ever, as behind a keyring prompt.
    const QString pidFile = m_scratch.filePath(QStringLiteral("helper.pid"));
    // The pid file's path arrives as $0. It is written under another name and renamed, so once it
    // exists it is complete; exec keeps the pid, so the number stays that of the sleeping process.
    HelperProcessSecretStore helper(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"),
         QStringLiteral("echo $$ >\"$0.new\" && mv \"$0.new\" \"$0\" && exec sleep 600"), pidFile});
    bool answered = false;
    // On the heap, so that the test can destroy it while the read is under way.
    auto context = std::make_unique<QObject>();
    helper.startRead(newEntry(), context.get(),
                     [&](const SecretStore::ReadResult&) { answered = true; });
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(pidFile), 20000);
    QFile file(pidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pid = file.readAll().trimmed();
    // Shows that the helper is alive now; without this, the check after the reset could pass for a
    // process that had ended by itself.
    QVERIFY(QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(pid)));

    // An ended process keeps its /proc entry until its parent has waited for it, so the next check
    // needs both the kill and the wait to be done.
    context.reset();
    // Killed and waited for before the context was gone: no process, no answer.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(pid)));
    // Gives an answer that was already queued its chance to arrive before the flag is checked.
    QCoreApplication::processEvents();
    QVERIFY(!answered);
}

void TestSecretHelper::theWindowLogsInWithTheStoredPassword()
{
    const QString password = QStringLiteral("only-in-the-keyring");
    PracticeConsole server;
    QVERIFY(server.start({}, password));
    HelperProcessSecretStore helper = programHelper();
    // Set before the window is built and, by the order of declaration, undone only after the
    // window is gone.
    const ScopedPasswordStore useHelper(helper);
    MainWindowFixture window(MainWindowOptions{.dialogs = false});
    const QString key =
        passwordEntryKey(QStringLiteral("127.0.0.1"), QString::number(server.port()));
    // This key does not come from newEntry(), so it is listed by hand, and before the write, so
    // that it is removed whatever fails later.
    m_entries << key;
    QVERIFY(m_desktop.write(key, password));
    // Same address and port as in the key, and no password: the window can only get it from the
    // store. Must be on disk before show().
    writeBytes(SettingsPath(),
               "[Login]\r\nHost-IP=127.0.0.1\r\nRCON-Port=" + QByteArray::number(server.port()) +
                   "\r\n[Bellcast]\r\nInterval=1 minute\r\nMulti=0\r\n");
    QVERIFY(window.show());
    TForm1& form = *window.form();
    // The password is read in the background while events run, so the state can be checked only
    // once that has ended.
    QTRY_VERIFY_WITH_TIMEOUT(!form.passwordBeingRead(), 30000);
    QCOMPARE(window.state().LoginSettings.RconPassword, password);

    form.Button2Click();
    // Called directly, so the test does not depend on the timer.
    form.Timer1Timer();
    QVERIFY(server.waitForEvent(QStringLiteral("login ok")));
    QVERIFY(form.isRunning());
    QVERIFY2(window.boxes().texts.isEmpty(), qPrintable(window.boxes().texts.join(u'\n')));
}

VB_TEST_MAIN(TestSecretHelper)
#include "tst_secrethelper.moc"
