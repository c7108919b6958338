// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Tagged messages in the window's run, against a practice console: the
// rotation without the timed ones, a team line, a line on its own clock, and a
// line at a new map made through the console's map file.

#include "GuiSeams.h"
#include "PracticeConsole.h"
#include "RunTestBase.h"
#include "TempStartDir.h"
#include "TestMain.h"
#include "Unit1.h"

#include <QCheckBox>
#include <QTemporaryDir>

using namespace std::chrono_literals;

class TestTaggedRun final : public RunTestBase
{
    Q_OBJECT
private slots:
    void rotationLeavesTimedMessagesOut_data();
    void rotationLeavesTimedMessagesOut();
    void timedLineGoesOutOnItsClock();
    void mapLineAtANewMap();
};

void TestTaggedRun::rotationLeavesTimedMessagesOut_data()
{
    QTest::addColumn<bool>("multi");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("single") << false << QStringList{"first", "team 1 to one", "first"};
    QTest::newRow("multi") << true
                           << QStringList{"first", "team 1 to one", "first", "team 1 to one"};
}

void TestTaggedRun::rotationLeavesTimedMessagesOut()
{
    QFETCH(bool, multi);
    QFETCH(QStringList, sent);
    const ScopedMultiLinePause noPause(0ms);
    startServer();
    setLines(QStringLiteral("{every 1h} timed\nfirst\n{on map} a map\n{team 1} to one"));
    m_form->CheckBox1->setChecked(multi);
    m_form->StartBroadcast();
    const int ticks = multi ? 2 : 3;
    for (int i = 0; i < ticks; ++i)
        tick();
    QVERIFY(m_server->waitForSays(int(sent.size()), 5000));
    QCOMPARE(says(), sent);
    QVERIFY(boxes().isEmpty());
    m_form->StopBroadcast();
}

void TestTaggedRun::timedLineGoesOutOnItsClock()
{
    startServer();
    // No tick is driven: the timed line goes out on its own.
    setLines(QStringLiteral("{every 5s after 5s} on its own\nthe rotation"));
    m_form->StartBroadcast();
    QVERIFY(m_server->waitForSays(1, 5000 + 20000));
    QCOMPARE(says(), QStringList{"on its own"});
    m_form->StopBroadcast();
    QVERIFY(m_server->waitForEvent(QStringLiteral("disconnected")));
    QCOMPARE(m_server->events().count(QStringLiteral("login ok")), 1);
    QVERIFY(boxes().isEmpty());
}

void TestTaggedRun::mapLineAtANewMap()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString map = dir.filePath(QStringLiteral("map"));
    writeBytes(map, "0\n");
    startServer({"--current-map-file", map});
    setLines(QStringLiteral("{on map} Now {map}\nthe rotation"));
    m_form->StartBroadcast();
    // The first look notes the map of the Start.
    QVERIFY(m_server->waitForEvent(QStringLiteral("query maplist.currentMap"), 20000));
    QVERIFY(says().isEmpty());
    writeBytes(map, "2\n");
    QVERIFY(m_server->waitForSays(1, 15000 + 20000));
    QCOMPARE(says(), QStringList{"Now Gulf Of Oman"});
    m_form->StopBroadcast();
    QVERIFY(boxes().isEmpty());
}

VB_TEST_MAIN(TestTaggedRun)
#include "tst_taggedrun.moc"
