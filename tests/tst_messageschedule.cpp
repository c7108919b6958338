// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// When timed messages are due, driven by a fixed clock: a steady one and a
// wall clock in a zone with daylight saving, moved by hand.

#include "run/MessageSchedule.h"
#include "run/TimedMessages.h"

#include <QTest>
#include <QTimeZone>

namespace {

// Every fake wall time and expected moment is built in this zone, so the results do not depend on
// the machine's own zone. It has to stay above Start: constants in one file are set up in the
// order they are written, and Start is built through berlin(), which reads it.
const QTimeZone Berlin("Europe/Berlin");

// Both clocks, moved together as time passes; the wall clock also on its own,
// as a clock that is set.
class FakeClock
{
public:
    // Only the instant of wall is kept, not its zone; now() turns it back into Berlin time.
    explicit FakeClock(const QDateTime& wall) : m_utcMs(wall.toMSecsSinceEpoch()) {}

    // Reading does not move either clock, so two calls with no pass() between them give the same
    // time. Because the wall clock is kept as UTC and converted here, changes of summer time show
    // up by themselves: one hour after 01:00 on 28 March 2027 reads 03:00.
    ScheduleTime now() const
    {
        return {m_steadyMs, QDateTime::fromMSecsSinceEpoch(m_utcMs, Berlin)};
    }
    void pass(int seconds)
    {
        // Widened before the multiplication, as an int product would overflow above 2147483
        // seconds.
        m_steadyMs += qint64{seconds} * 1000;
        m_utcMs += qint64{seconds} * 1000;
    }
    // Takes a negative number to set the clock back. The steady count stays put, so the {every}
    // periods should not notice.
    void setWallBy(int seconds) { m_utcMs += qint64{seconds} * 1000; }

private:
    qint64 m_steadyMs = 1000000; // any start
    qint64 m_utcMs = 0;
};

// The time is local to Berlin. A time in the hour that is skipped or repeated at a clock change
// would be ambiguous, so the two daylight saving tests start at 01:00, before the change.
QDateTime berlin(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Berlin);
}

// Both numbers are in seconds. Without after, the first moment is expected one whole period from
// the start of the schedule.
TimedMessage every(int message, int period, std::optional<int> after = std::nullopt)
{
    return {message, EveryTag{period, after}, {}};
}

TimedMessage at(int message, QList<AtMoment> moments)
{
    return {message, std::nullopt, std::move(moments)};
}

// The moment is kept as seconds since midnight: 18:15:30 is 64800 + 900 + 30 = 65730. Nothing
// checks the ranges here.
AtMoment daily(int hour, int minute, int second = 0)
{
    return {hour * 3600 + minute * 60 + second, AtMoment::AllDays};
}

// The weekdays are a bit mask in which bit n stands for Qt's day n, Monday being 1 and Sunday 7;
// bit 0 is not used.
AtMoment on(unsigned weekdays, int hour, int minute, int second = 0)
{
    return {hour * 3600 + minute * 60 + second, weekdays};
}

constexpr unsigned Saturday = 1U << 6;
constexpr unsigned Friday = 1U << 5;
// Bits 1 to 5, 2 + 4 + 8 + 16 + 32 = 62, which is Monday to Friday.
constexpr unsigned Workdays = 0x3e;

// A Monday.
const QDateTime Start = berlin(2027, 1, 4, 18, 10);

} // namespace

// The timing tests share one pattern: a FakeClock is set, a schedule is built from its now(), time
// is moved by hand, and take() is asked what is due. take() uses up the moments it reports, so the
// order of the calls within a test matters. No state is shared between the tests; each builds its
// own clock and schedule.
class TestMessageSchedule final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyCountsFromStart();
    void everyAfterComesFirstThenKeepsTheCadence();
    void atComesAtTheTimeOfDay();
    void weekdaysAcrossMidnight();
    void dueAtOnceInListOrderEachOnce();
    void heldUpBrieflyStillSends();
    void missedMomentsAreNotMadeUp_data();
    void missedMomentsAreNotMadeUp();
    void clockSetBackDoesNotRepeat();
    void daylightSavingEnds();
    void daylightSavingStarts();
    void nextMoments();
    void waits();
    void aListSortedByItsTags();
    void dryRunLabels_data();
    void dryRunLabels();
};

void TestMessageSchedule::initTestCase()
{
    // Qt Test runs this slot before the others and skips them if it fails, so a machine without
    // zone data gives one clear message instead of many wrong times.
    QVERIFY2(Berlin.isValid(), "the time zone data has no Europe/Berlin");
}

void TestMessageSchedule::everyCountsFromStart()
{
    FakeClock clock(Start);
    // Tried at both sides of the limit: nothing at 599 s, message 0 at 600 s. The second take at
    // the same instant must be empty, as the first one used the moment up.
    MessageSchedule schedule({every(0, 600)}, clock.now());
    clock.pass(599);
    QCOMPARE(schedule.take(clock.now()).messages, QList<int>());
    clock.pass(1);
    QCOMPARE(schedule.take(clock.now()).messages, QList<int>{0});
    QCOMPARE(schedule.take(clock.now()).messages, QList<int>());
    clock.pass(600);
    QCOMPARE(schedule.take(clock.now()).messages, QList<int>{0});
}

void TestMessageSchedule::everyAfterComesFirstThenKeepsTheCadence()
{
    FakeClock clock(Start);
    MessageSchedule schedule({every(4, 600, 120)}, clock.now());
    QList<qint64> sentAt;
    // One take per second, so the second noted is exactly the one the message came in. The period
    // counts on from the first moment, not from the start: 120, 120 + 600 = 720, then 1320; the
    // next, 1920, lies past the loop.
    for (qint64 second = 1; second <= 1400; ++second) {
        clock.pass(1);
        if (!schedule.take(clock.now()).messages.isEmpty())
            sentAt.append(second);
    }
    QCOMPARE(sentAt, (QList<qint64>{120, 720, 1320}));
}

void TestMessageSchedule::atComesAtTheTimeOfDay()
{
    FakeClock clock(Start);
    // Start is 18:10:00, so the moments lie 300 s and 330 s ahead. Two moments of one message that
    // are looked at separately are sent separately.
    MessageSchedule schedule({at(2, {daily(18, 15), daily(18, 15, 30)})}, clock.now());
    clock.pass(299);
    QVERIFY(schedule.take(clock.now()).messages.isEmpty());
    clock.pass(1);
    QCOMPARE(schedule.take(clock.now()).messages, QList<int>{2});
    clock.pass(29);
    QVERIFY(schedule.take(clock.now()).messages.isEmpty());
    clock.pass(1);
    QCOMPARE(schedule.take(clock.now()).messages, QList<int>{2});
    // The next day, looked at once a minute (at 18:15:30): both moments in one
    // look, one line.
    int sent = 0;
    // 1440 steps of 60 s make a whole day from 18:15:30, so only the last step crosses the two
    // moments; the look before it is at 18:14:30.
    for (int step = 0; step < 24 * 60; ++step) {
        clock.pass(60);
        sent += int(schedule.take(clock.now()).messages.size());
    }
    QCOMPARE(sent, 1);
}

void TestMessageSchedule::weekdaysAcrossMidnight()
{
    // Friday 23:59:50.
    FakeClock clock(berlin(2027, 1, 8, 23, 59, 50));
    MessageSchedule schedule({at(0, {on(Friday, 23, 59, 55)}), at(1, {on(Saturday, 0, 0, 5)}),
                              at(2, {on(Workdays, 0, 0, 5)})},
                             clock.now());
    // Now it is 23:59:55, still Friday. Ten seconds later the date has changed, so the weekday
    // must be that of the moment itself and not of the day the run began.
    clock.pass(5);
    QCOMPARE(schedule.take(clock.now()).messages, QList<int>{0});
    clock.pass(10); // Saturday 00:00:05
    QCOMPARE(schedule.take(clock.now()).messages, QList<int>{1});
    // Workdays only: the next is Monday 00:00:05, not Saturday's or Sunday's.
    QCOMPARE(schedule.nextMoment(2, clock.now()), berlin(2027, 1, 11, 0, 0, 5));
    // Saturday the 9th at 00:00:05 is the present moment and already taken, so the next one is a
    // week later, on the 16th.
    QCOMPARE(schedule.nextMoment(1, clock.now()), berlin(2027, 1, 16, 0, 0, 5));
}

void TestMessageSchedule::dueAtOnceInListOrderEachOnce()
{
    FakeClock clock(Start);
    // Message 1 has two reasons to come at 60 s, its period and 18:11, and message 2 names 18:11
    // twice. Each must still come out once.
    TimedMessage both = every(1, 60);
    both.at = {daily(18, 11)};
    // The entries are given as 3, 1, 2, 0 on purpose: the result is expected by message number,
    // not in the order they were handed over.
    MessageSchedule schedule(
        {every(3, 60), both, at(2, {daily(18, 11), daily(18, 11)}), every(0, 120)}, clock.now());
    clock.pass(60);
    const DueMoments due = schedule.take(clock.now());
    QCOMPARE(due.messages, (QList<int>{1, 2, 3}));
    QVERIFY(due.missed.isEmpty());
    // At 120 s the periods of 60 s come round again and message 0 has its first moment; message 2
    // has nothing until the next day.
    clock.pass(60);
    QCOMPARE(schedule.take(clock.now()).messages, (QList<int>{0, 1, 3}));
}

void TestMessageSchedule::heldUpBrieflyStillSends()
{
    // Sending other lines held the run up for 30 s past the moment: it goes out late.
    FakeClock clock(Start);
    MessageSchedule schedule({every(0, 600), at(1, {daily(18, 20)})}, clock.now());
    // Both moments are at 18:20:00, one by the steady clock and one by the wall clock, and it is
    // now 18:20:30. Half a minute late still counts as due, not as missed.
    clock.pass(630);
    const DueMoments due = schedule.take(clock.now());
    QCOMPARE(due.messages, (QList<int>{0, 1}));
    QVERIFY(due.missed.isEmpty());
    // The cadence stays where it was: the next at 1200 s from Start.
    clock.pass(569);
    // 630 + 569 = 1199 s. Counting from the late sending instead would put the next moment at 1230
    // s, and the take one second later would fail.
    QVERIFY(schedule.take(clock.now()).messages.isEmpty());
    clock.pass(1);
    QCOMPARE(schedule.take(clock.now()).messages, QList<int>{0});
}

// Each row moves the two clocks by its own amounts and names what a single take must give. The
// three missed columns run side by side: entry i of each describes the same message. In the first
// row the steady clock stands still while the wall goes to 20:10, so only the {at} message has
// missed anything.
void TestMessageSchedule::missedMomentsAreNotMadeUp_data()
{
    QTest::addColumn<qint64>("steadySeconds"); // what the steady clock counted
    QTest::addColumn<qint64>("wallSeconds");   // what the wall clock moved
    QTest::addColumn<QList<int>>("due");
    QTest::addColumn<QList<int>>("missedMessages");
    QTest::addColumn<QList<int>>("missedCounts");
    QTest::addColumn<QList<QDateTime>>("missedLast");

    // {every 10m} is message 0, {at 18:30, 19:00} message 1.
    QTest::newRow("the machine slept two hours")
        << qint64{0} << qint64{7200} << QList<int>() << QList<int>{1} << QList<int>{2}
        << QList<QDateTime>{berlin(2027, 1, 4, 19, 0)};
    // At 18:35 the period has passed 18:20 and 18:30, and message 1 has passed 18:30. The latest
    // is five minutes old, too late to send, so all count as missed.
    QTest::newRow("held up 25 minutes")
        << qint64{1500} << qint64{1500} << QList<int>() << (QList<int>{0, 1}) << (QList<int>{2, 1})
        << (QList<QDateTime>{berlin(2027, 1, 4, 18, 30), berlin(2027, 1, 4, 18, 30)});
    // At 18:30:30 the 18:30 moments are only 30 s old and go out. Message 0 appears in both lists,
    // since its 18:20 moment is lost.
    QTest::newRow("held up past two moments, the last one near")
        << qint64{1230} << qint64{1230} << (QList<int>{0, 1}) << QList<int>{0} << QList<int>{1}
        << QList<QDateTime>{berlin(2027, 1, 4, 18, 20)};
    // The wall reads Tuesday 18:11, past Monday's 18:30 and 19:00 but before Tuesday's. The steady
    // clock counted only 60 of the 600 s, so message 0 is neither due nor missed.
    QTest::newRow("the clock set forward a day")
        << qint64{60} << qint64{86460} << QList<int>() << QList<int>{1} << QList<int>{2}
        << QList<QDateTime>{berlin(2027, 1, 4, 19, 0)};
}

void TestMessageSchedule::missedMomentsAreNotMadeUp()
{
    QFETCH(qint64, steadySeconds);
    QFETCH(qint64, wallSeconds);
    QFETCH(QList<int>, due);
    QFETCH(QList<int>, missedMessages);
    QFETCH(QList<int>, missedCounts);
    QFETCH(QList<QDateTime>, missedLast);

    FakeClock clock(Start);
    MessageSchedule schedule({every(0, 600), at(1, {daily(18, 30), daily(19, 0)})}, clock.now());
    // pass() moves both clocks by the steady amount, then the wall gets the rest: for the row set
    // forward a day, 60 s and then 86400 s.
    clock.pass(int(steadySeconds));
    clock.setWallBy(int(wallSeconds - steadySeconds));
    const DueMoments taken = schedule.take(clock.now());
    QCOMPARE(taken.messages, due);
    // Compared before the loop, as a failed QCOMPARE leaves the function and so keeps at(i) within
    // the list.
    QCOMPARE(taken.missed.size(), missedMessages.size());
    for (qsizetype i = 0; i < missedMessages.size(); ++i) {
        QCOMPARE(taken.missed.at(i).message, missedMessages.at(i));
        QCOMPARE(taken.missed.at(i).count, missedCounts.at(i));
        QCOMPARE(taken.missed.at(i).last, missedLast.at(i));
    }
    // Nothing of it comes later.
    clock.pass(1);
    QCOMPARE(schedule.take(clock.now()).messages, QList<int>());
}

void TestMessageSchedule::clockSetBackDoesNotRepeat()
{
    FakeClock clock(Start);
    MessageSchedule schedule({at(0, {daily(18, 15)})}, clock.now());
    clock.pass(6 * 60); // 18:16
    QCOMPARE(schedule.take(clock.now()).messages, QList<int>{0});
    clock.setWallBy(-10 * 60); // 18:06
    QVERIFY(schedule.take(clock.now()).messages.isEmpty());
    clock.pass(10 * 60); // 18:16 again
    QVERIFY(schedule.take(clock.now()).messages.isEmpty());
    // The 18:15 of this day has been sent, and setting the clock back does not bring it up again;
    // the next is tomorrow's.
    QCOMPARE(schedule.nextMoment(0, clock.now()), berlin(2027, 1, 5, 18, 15));
    // A whole day from 18:16 is 18:16 on the 5th, one minute past the moment, which shows that the
    // schedule works on after the clock was set back.
    clock.pass(24 * 3600);
    QCOMPARE(schedule.take(clock.now()).messages, QList<int>{0});
}

void TestMessageSchedule::daylightSavingEnds()
{
    // On 31 October 2027 the clock goes from 03:00 summer time back to 02:00.
    FakeClock clock(berlin(2027, 10, 31, 1, 0));
    // 02:30 shows on the wall 90 and again 150 minutes after the start, while the hourly message
    // counts steady seconds and has moments at 60, 120, 180 and 240 minutes.
    MessageSchedule schedule({at(0, {daily(2, 30)}), every(1, 3600)}, clock.now());
    int at230 = 0;
    int everyHour = 0;
    for (int minute = 1; minute <= 4 * 60; ++minute) {
        clock.pass(60);
        const DueMoments due = schedule.take(clock.now());
        at230 += int(due.messages.count(0));
        everyHour += int(due.messages.count(1));
        QVERIFY(due.missed.isEmpty());
    }
    // Four real hours: 02:30 came twice on the wall, it went out once; the
    // steady hour went on counting.
    QCOMPARE(at230, 1);
    QCOMPARE(everyHour, 4);
}

void TestMessageSchedule::daylightSavingStarts()
{
    // On 28 March 2027 the clock goes from 02:00 straight to 03:00.
    FakeClock clock(berlin(2027, 3, 28, 1, 0));
    // Message 0 has one time inside the skipped hour and one right at its end, so both fall due in
    // the same look.
    MessageSchedule schedule({at(0, {daily(2, 30), daily(3, 0)}), at(1, {daily(3, 30)})},
                             clock.now());
    clock.pass(3599); // 01:59:59
    QVERIFY(schedule.take(clock.now()).messages.isEmpty());
    clock.pass(1); // 03:00:00: 02:30 never showed; it comes now, once with 03:00
    const DueMoments due = schedule.take(clock.now());
    QCOMPARE(due.messages, QList<int>{0});
    QVERIFY(due.missed.isEmpty());
    clock.pass(1800);
    QCOMPARE(schedule.take(clock.now()).messages, QList<int>{1});
}

void TestMessageSchedule::nextMoments()
{
    FakeClock clock(Start);
    // Message 1 would come by its period at 18:20 and by the time of day at 18:15; the earlier one
    // is the answer.
    TimedMessage both = every(1, 600);
    both.at = {daily(18, 15)};
    MessageSchedule schedule({every(0, 600, 120), both, at(2, {daily(9, 0)})}, clock.now());
    QCOMPARE(schedule.nextMoment(0, clock.now()), berlin(2027, 1, 4, 18, 12));
    QCOMPARE(schedule.nextMoment(1, clock.now()), berlin(2027, 1, 4, 18, 15));
    // 09:00 has already passed at 18:10, so the next is on the following day.
    QCOMPARE(schedule.nextMoment(2, clock.now()), berlin(2027, 1, 5, 9, 0));
    // No entry has message 3, so there is no next moment.
    QCOMPARE(schedule.nextMoment(3, clock.now()), std::nullopt);
}

void TestMessageSchedule::waits()
{
    FakeClock clock(Start);
    // With nothing to send there is nothing to wait for, which is told apart from a wait of zero.
    QCOMPARE(MessageSchedule({}, clock.now()).msUntilNextTake(clock.now()), std::nullopt);
    QCOMPARE(MessageSchedule({every(0, 30)}, clock.now()).msUntilNextTake(clock.now()), 30000);
    // The wall clock is looked at once a minute at least, so a change is seen.
    QCOMPARE(MessageSchedule({every(0, 600), at(1, {daily(20, 0)})}, clock.now())
                 .msUntilNextTake(clock.now()),
             MessageSchedule::MaxWaitMs);
    // A moment nearer than the limit shortens the wait: 18:10:20 is 20 s from Start.
    QCOMPARE(
        MessageSchedule({at(1, {daily(18, 10, 20)})}, clock.now()).msUntilNextTake(clock.now()),
        20000);
}

void TestMessageSchedule::aListSortedByItsTags()
{
    const TimedMessages read = readTimedMessages({
        QStringLiteral("Welcome"),
        QStringLiteral("{every 10m} Rules"),
        QStringLiteral("{on join} Hi {player}"),
        QStringLiteral("{team 2} Hold"),
        QStringLiteral("{at 25:00} Late"),
        QStringLiteral("{on map} Now {map}"),
        QStringLiteral("{team 1}{at Sat 12:00}{every 1h} Weekend"),
    });
    QCOMPARE(read.tagged.keys().size(), 5);
    // A team tag alone (3) only says who gets the message, and a tag that does not read (4) leaves
    // plain text, so both stay in the rotation.
    for (const qint32 message : {0, 3, 4})
        QVERIFY(read.inRotation(message));
    for (const qint32 message : {1, 2, 5, 6})
        QVERIFY(!read.inRotation(message));
    QCOMPARE(read.tagsOf(3).team, 2);
    QCOMPARE(read.onJoin, QList<qint32>{2});
    QCOMPARE(read.onMap, QList<qint32>{5});
    QCOMPARE(read.timed.size(), 2);
    QCOMPARE(read.timed.at(0).message, 1);
    // Message 6 carries {at} and {every} but makes a single timed entry.
    QCOMPARE(read.timed.at(1).message, 6);
    QCOMPARE(read.timed.at(1).at, (QList<AtMoment>{on(Saturday, 12, 0)}));
    QVERIFY(!read.tagged.contains(4));
    QCOMPARE(read.startNotes,
             QStringList{"Line 5: not read as tags ({at 25:00}: \"25:00\" is not a time of day "
                         "(hh:mm or hh:mm:ss, hours 0-23)); it goes out as typed."});
    QVERIFY(read.looksAtTheGame());
    QCOMPARE(read.lookQueries(),
             (QList<ServerQuery>{ServerQuery::CurrentMap, ServerQuery::PlayerList}));

    // A list without tags must ask nothing of the server: no queries and no notes.
    const TimedMessages untagged = readTimedMessages({QStringLiteral("a"), QStringLiteral("b")});
    QVERIFY(untagged.tagged.isEmpty() && untagged.timed.isEmpty() && !untagged.looksAtTheGame() &&
            untagged.startNotes.isEmpty());
    QVERIFY(untagged.lookQueries().isEmpty());
}

void TestMessageSchedule::dryRunLabels_data()
{
    // An invalid QDateTime in the next column stands for no next moment; dryRunLabels() turns it
    // into nullopt.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QDateTime>("next");
    QTest::addColumn<QString>("prefix");

    QTest::newRow("untagged") << "Welcome" << QDateTime() << "Line 4";
    // Start is Monday 18:10. A next moment on the same day shows the time only, one on another day
    // puts the weekday in front, as in the Tuesday row.
    QTest::newRow("every") << "{every 10m} x" << berlin(2027, 1, 4, 18, 20)
                           << "Line 4 (every 10 minutes, next 18:20:00)";
    QTest::newRow("at, another day") << "{at Tue 20:00} x" << berlin(2027, 1, 5, 20, 0)
                                     << "Line 4 (at 20:00 on Tue, next Tue 20:00:00)";
    QTest::newRow("on map") << "{on map} x" << QDateTime() << "Line 4 (at each map start)";
    QTest::newRow("team") << "{team 2} x" << QDateTime() << "Line 4 (in the rotation, to team 2)";
}

void TestMessageSchedule::dryRunLabels()
{
    QFETCH(QString, message);
    QFETCH(QDateTime, next);
    QFETCH(QString, prefix);
    const std::optional<QDateTime> moment = next.isValid() ? std::optional(next) : std::nullopt;
    QCOMPARE(dryRunLabel(3, parseMessageTags(message).tags, moment, Start), prefix);
}

// Makes a main() that needs no display. The moc file included below it is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestMessageSchedule)
#include "tst_messageschedule.moc"
