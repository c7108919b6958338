// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The tags a message may begin with, as pure text rules: what reads, what does
// not and why, and the forms they are written back in.

#include "text/MessageTags.h"

#include <QTest>

namespace {

// The bit for one of Qt's weekday numbers, Monday 1 to Sunday 7. For example day(6) | day(7) is 64
// + 128 = 192.
constexpr unsigned day(int dayOfWeek)
{
    return 1U << dayOfWeek;
}

constexpr unsigned Weekend = day(6) | day(7);
constexpr unsigned Workdays = day(1) | day(2) | day(3) | day(4) | day(5);

// The period and the first wait are in seconds. The other fields keep their defaults, so a
// comparison with the result also fails if the parser sets a tag that was not typed.
MessageTags every(int period, std::optional<int> after = std::nullopt)
{
    MessageTags tags;
    tags.every = EveryTag{period, after};
    return tags;
}

// The order of the moments counts, as lists compare entry by entry.
MessageTags at(QList<AtMoment> moments)
{
    MessageTags tags;
    tags.at = std::move(moments);
    return tags;
}

MessageTags on(GameMoment moment)
{
    MessageTags tags;
    tags.on = moment;
    return tags;
}

// Adds a team to tags made by another helper, as in team(2, every(300)); called with the number
// alone it gives a message with no timing.
MessageTags team(int which, MessageTags tags = {})
{
    tags.team = which;
    return tags;
}

} // namespace

// The tests come in pairs, a _data function with the rows and a function that Qt Test runs once
// for each row. They all start from parseMessageTags(): two look at what it accepts and refuses,
// one turns its tags into text with tagsText() and reads that again, and one puts them into words
// with scheduleText().
class TestMessageTags final : public QObject
{
    Q_OBJECT

private slots:
    void tagsThatRead_data();
    void tagsThatRead();
    void tagsThatDoNotRead_data();
    void tagsThatDoNotRead();
    void writtenFormReadsBack_data();
    void writtenFormReadsBack();
    void schedulesForPeople_data();
    void schedulesForPeople();
};

// Each row has the message as typed, the tags expected from it, and the text left over to be sent.
void TestMessageTags::tagsThatRead_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<MessageTags>("tags");
    QTest::addColumn<QString>("text");

    QTest::newRow("none") << "Welcome, have fun" << MessageTags() << "Welcome, have fun";
    // Blanks at the front are dropped only when a tag follows them; compare the row with blanks
    // before and between the tags.
    QTest::newRow("no tag keeps its blanks") << "  indented" << MessageTags() << "  indented";
    QTest::newRow("every minutes")
        << "{every 10m} Rules: no spawn killing" << every(600) << "Rules: no spawn killing";
    QTest::newRow("every seconds") << "{every 90s}x" << every(90) << "x";
    // The units add up: 3600 + 30 * 60 = 5400.
    QTest::newRow("every sum") << "{every 1h30m} x" << every(5400) << "x";
    QTest::newRow("every all units") << "{every 1h1m1s} x" << every(3661) << "x";
    // The shortest period allowed; the row with 4 s among those that do not read is the other side
    // of the limit.
    QTest::newRow("every shortest") << "{every 5s} x" << every(5) << "x";
    QTest::newRow("every longest") << "{every 24h} x" << every(86400) << "x";
    // The limit of a day holds for the total and not for the number typed: 1440 * 60 = 86400, the
    // same as 24h.
    QTest::newRow("every as minutes of a day") << "{every 1440m} x" << every(86400) << "x";
    QTest::newRow("every after") << "{every 10m after 2m} x" << every(600, 120) << "x";
    QTest::newRow("keyword in capitals") << "{EVERY 10M} x" << every(600) << "x";
    QTest::newRow("blanks inside") << "{ every  10m   after 2m } x" << every(600, 120) << "x";
    QTest::newRow("at") << "{at 18:00} x" << at({{18 * 3600, AtMoment::AllDays}}) << "x";
    QTest::newRow("at list") << "{at 12:00, 18:30:15} x"
                             << at({{12 * 3600, AtMoment::AllDays},
                                    {18 * 3600 + 30 * 60 + 15, AtMoment::AllDays}})
                             << "x";
    QTest::newRow("at one-digit hour")
        << "{at 8:05} x" << at({{8 * 3600 + 300, AtMoment::AllDays}}) << "x";
    // Both ends of the day: 0 and 23 * 3600 + 59 * 60 + 59 = 86399.
    QTest::newRow("at midnight and last second")
        << "{at 0:00, 23:59:59} x" << at({{0, AtMoment::AllDays}, {86399, AtMoment::AllDays}})
        << "x";
    QTest::newRow("at weekend") << "{at Sat,Sun 12:00} x" << at({{12 * 3600, Weekend}}) << "x";
    QTest::newRow("at range") << "{at Mon-Fri 20:00} x" << at({{20 * 3600, Workdays}}) << "x";
    // A range may run over Sunday into the next week: Friday to Monday gives days 5, 6, 7 and 1.
    QTest::newRow("at range across the week's end")
        << "{at Fri-Mon 20:00} x" << at({{20 * 3600, day(5) | Weekend | day(1)}}) << "x";
    // Weekdays hold until others are named, so 18:00 is for the weekend too. The comma between Sat
    // and Sun joins days, while the one after 12:00 starts a new time.
    QTest::newRow("at days hold for the times after them")
        << "{at Sat, Sun 12:00, 18:00, Mon-Fri 20:00} x"
        << at({{12 * 3600, Weekend}, {18 * 3600, Weekend}, {20 * 3600, Workdays}}) << "x";
    QTest::newRow("at day names in any case")
        << "{at sat,SUN 12:00} x" << at({{12 * 3600, Weekend}}) << "x";
    // The repeated time must be dropped while reading, as a list of two equal moments would not
    // compare equal to a list of one.
    QTest::newRow("at a time twice is once")
        << "{at 12:00, 12:00} x" << at({{12 * 3600, AtMoment::AllDays}}) << "x";
    QTest::newRow("on map") << "{on map} Next up: {nextmap}" << on(GameMoment::MapStart)
                            << "Next up: {nextmap}";
    QTest::newRow("on join") << "{on join} Welcome {player}!" << on(GameMoment::Join)
                             << "Welcome {player}!";
    QTest::newRow("team alone stays in the rotation") << "{team 1} Attack!" << team(1) << "Attack!";
    QTest::newRow("team and every")
        << "{team 2}{every 5m} Hold the bridge!" << team(2, every(300)) << "Hold the bridge!";
    QTest::newRow("blanks before and between")
        << "  {team 2}  {every 5m}   x" << team(2, every(300)) << "x";
    // The helpers make one kind of timing each, so a lambda called on the spot puts the two
    // together.
    QTest::newRow("every and at together") << "{every 30m}{at 20:00} x" << [] {
        MessageTags tags = every(1800);
        tags.at = {{20 * 3600, AtMoment::AllDays}};
        return tags;
    }() << "x";
    // The moments of several {at} tags are gathered in one list, in the order typed, and Saturday
    // holds only for the tag it stands in.
    QTest::newRow("two at tags") << "{at 12:00}{at Sat 18:00} x"
                                 << at({{12 * 3600, AtMoment::AllDays}, {18 * 3600, day(6)}})
                                 << "x";
    QTest::newRow("team and on join")
        << "{on join}{team 1} hi" << team(1, on(GameMoment::Join)) << "hi";
    // A message of tags alone still reads; its text is empty.
    QTest::newRow("only tags") << "{every 10m}" << every(600) << "";
    // Reading stops at the first brace that opens a placeholder, which stays in the text for
    // later.
    QTest::newRow("a placeholder ends the tags")
        << "{every 10m}{map} now" << every(600) << "{map} now";
    QTest::newRow("a placeholder first is no tag")
        << "{map} is on" << MessageTags() << "{map} is on";
    // A doubled brace is not a tag, even with the words of one inside, and both braces are left as
    // they are.
    QTest::newRow("a doubled brace ends the tags")
        << "{every 10m}{{every 5m}}" << every(600) << "{{every 5m}}";
    QTest::newRow("a lone brace ends the tags") << "{every 10m} {x" << every(600) << "{x";
    // Tags count only at the front; after any other text they are text themselves.
    QTest::newRow("a tag later in the text is text")
        << "Hello {every 10m}" << MessageTags() << "Hello {every 10m}";
}

void TestMessageTags::tagsThatRead()
{
    QFETCH(QString, message);
    QFETCH(MessageTags, tags);
    QFETCH(QString, text);
    const TaggedMessage read = parseMessageTags(message);
    // Checked first: notTags is empty when all the tags read, and if not, the failure shows the
    // reason at once.
    QCOMPARE(read.notTags, QString());
    QCOMPARE(read.tags, tags);
    QCOMPARE(read.text, text);
}

// The expected reason begins with the tag at fault as typed, then a colon and what is wrong with
// it.
void TestMessageTags::tagsThatDoNotRead_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("why");

    // The ending shared by the duration rows. In them + binds tighter than <<, so the joined
    // pieces arrive as one column value.
    const QString duration = QStringLiteral("a whole number with s, m or h, or a sum of them");
    QTest::newRow("unit") << "{every 10x} x"
                          << "{every 10x}: \"10x\" is not a duration (" + duration + ")";
    QTest::newRow("no unit") << "{every 10} x"
                             << "{every 10}: \"10\" is not a duration (" + duration + ")";
    // The units must go from large to small, each at most once; 1h30m reads while 30m1h does not.
    QTest::newRow("units out of order")
        << "{every 30m1h} x"
        << "{every 30m1h}: \"30m1h\" is not a duration (" + duration + ")";
    QTest::newRow("a unit twice") << "{every 1m1m} x"
                                  << "{every 1m1m}: \"1m1m\" is not a duration (" + duration + ")";
    // The blank splits the duration in two words, so the complaint is about the form of the tag
    // and not about the duration.
    QTest::newRow("blank inside the duration")
        << "{every 1h 30m} x"
        << "{every 1h 30m}: {every} takes a duration, and \"after\" with another";
    QTest::newRow("negative") << "{every -5m} x"
                              << "{every -5m}: \"-5m\" is not a duration (" + duration + ")";
    QTest::newRow("too short") << "{every 4s} x"
                               << "{every 4s}: \"4s\" is shorter than 5 seconds";
    // 24 * 3600 + 1 = 86401, one second over the longest period.
    QTest::newRow("too long") << "{every 24h1s} x"
                              << "{every 24h1s}: \"24h1s\" is longer than 24 hours";
    // The number does not fit in 32 bits. It is expected to be refused as no duration, not wrapped
    // round to some shorter period or called too long.
    QTest::newRow("huge") << "{every 99999999999h} x"
                          << "{every 99999999999h}: \"99999999999h\" is not a duration (" +
                                 duration + ")";
    // The first wait has the same lower limit as the period, so 0s cannot be used to send at once.
    QTest::newRow("after too short") << "{every 10m after 0s} x"
                                     << "{every 10m after 0s}: \"0s\" is shorter than 5 seconds";
    QTest::newRow("every without duration")
        << "{every} x"
        << "{every}: {every} takes a duration, and \"after\" with another";
    QTest::newRow("every with a wrong word")
        << "{every 10m before 2m} x"
        << "{every 10m before 2m}: {every} takes a duration, and \"after\" with another";
    QTest::newRow("hour 25")
        << "{at 25:00} x"
        << "{at 25:00}: \"25:00\" is not a time of day (hh:mm or hh:mm:ss, hours 0-23)";
    QTest::newRow("minute 60")
        << "{at 12:60} x"
        << "{at 12:60}: \"12:60\" is not a time of day (hh:mm or hh:mm:ss, hours 0-23)";
    // Only the hour may have one digit, as in 8:05; minutes need two.
    QTest::newRow("one-digit minutes")
        << "{at 12:5} x"
        << "{at 12:5}: \"12:5\" is not a time of day (hh:mm or hh:mm:ss, hours 0-23)";
    QTest::newRow("no time") << "{at} x"
                             << "{at}: {at} takes times of day (hh:mm or hh:mm:ss, hours 0-23)";
    // The comma at the end leaves an empty piece, which is reported and not passed over.
    QTest::newRow("an empty piece")
        << "{at 12:00,} x"
        << "{at 12:00,}: \"\" is not a time of day (hh:mm or hh:mm:ss, hours 0-23)";
    QTest::newRow("weekday unknown")
        << "{at Sa 12:00} x"
        << "{at Sa 12:00}: \"Sa\" is not a weekday (Mon, Tue... Sun, or a range such as Mon-Fri)";
    // Days hold only for the times after them, so days at the end would have no effect and are
    // refused.
    QTest::newRow("weekdays without a time")
        << "{at 12:00, Sat} x"
        << "{at 12:00, Sat}: weekdays without a time after them";
    QTest::newRow("team 3") << "{team 3} x"
                            << "{team 3}: a team is 1 or 2";
    QTest::newRow("team without number") << "{team} x"
                                         << "{team}: a team is 1 or 2";
    QTest::newRow("on something else") << "{on round} x"
                                       << "{on round}: {on} takes \"map\" or \"join\"";
    QTest::newRow("unknown word") << "{evry 10m} x"
                                  << "{evry 10m}: not a tag (every, at, on or team)";
    QTest::newRow("empty braces") << "{} x"
                                  << "{}: not a tag (every, at, on or team)";
    // Both tags read well alone; the reason names the second, the one that breaks the rule.
    QTest::newRow("two every") << "{every 10m}{every 5m} x"
                               << "{every 5m}: a message has one {every}";
    QTest::newRow("two teams") << "{team 1}{team 2} x"
                               << "{team 2}: a message has one {team}";
    // A game moment and a timetable exclude each other in either order. The rows here try both,
    // and the tag that comes later is the one named.
    QTest::newRow("on beside every") << "{on map}{every 5m} x"
                                     << "{every 5m}: {on ...} goes with no other timing tag";
    QTest::newRow("every beside on") << "{every 5m}{on join} x"
                                     << "{on join}: {on ...} goes with no other timing tag";
    QTest::newRow("at beside on") << "{on join}{at 12:00} x"
                                  << "{at 12:00}: {on ...} goes with no other timing tag";
    QTest::newRow("two on") << "{on map}{on join} x"
                            << "{on join}: {on ...} goes with no other timing tag";
    // One bad tag spoils the whole message: the good {team 1} before it is not kept either.
    QTest::newRow("a good tag and a bad one")
        << "{team 1}{at 25:00} x"
        << "{at 25:00}: \"25:00\" is not a time of day (hh:mm or hh:mm:ss, hours 0-23)";
}

void TestMessageTags::tagsThatDoNotRead()
{
    QFETCH(QString, message);
    QFETCH(QString, why);
    // A tag that does not read is not a tag: the whole message goes out as typed.
    const TaggedMessage read = parseMessageTags(message);
    QCOMPARE(read.notTags, why);
    // Nothing half read may remain: the tags are back to their defaults and the text is the whole
    // message, braces included.
    QCOMPARE(read.tags, MessageTags());
    QCOMPARE(read.text, message);
}

void TestMessageTags::writtenFormReadsBack_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("written");

    // Durations are written in the largest units that fit: 90 s becomes 1m30s, and in the next row
    // 1440m becomes 24h.
    QTest::newRow("every") << "{every 90s} x"
                           << "{every 1m30s}";
    QTest::newRow("every after") << "{every 1440m after 3600s} x"
                                 << "{every 24h after 1h}";
    QTest::newRow("at") << "{at 8:00, 18:30:15} x"
                        << "{at 08:00, 18:30:15}";
    // Moments next to each other with the same days share a tag. The 06:00 for all days needs a
    // tag of its own, as after Mon-Fri in the same tag it would read back as a weekday time.
    QTest::newRow("at days") << "{at Sat, Sun 12:00, 18:00, Mon-Fri 20:00}{at 06:00} x"
                             << "{at Sat,Sun 12:00, 18:00}{at Mon-Fri 20:00}{at 06:00}";
    // Naming all seven days is the same as naming none, so the days are left out.
    QTest::newRow("every day named") << "{at Mon-Sun 12:00} x"
                                     << "{at 12:00}";
    // Two days in a row stay apart, Mon,Tue and Sat,Sun; the next row shows three becoming a
    // range.
    QTest::newRow("scattered days") << "{at Mon,Tue,Thu,Sat,Sun 12:00} x"
                                    << "{at Mon,Tue,Thu,Sat,Sun 12:00}";
    // The order typed is lost, because the days are kept as bits; they are written from Monday on.
    QTest::newRow("a run of days") << "{at Wed,Mon,Tue 12:00} x"
                                   << "{at Mon-Wed 12:00}";
    // The written order is fixed, team, then every, then at, whatever was typed.
    QTest::newRow("all kinds") << "{every 5m}{team 2}{at 20:00} x"
                               << "{team 2}{every 5m}{at 20:00}";
    QTest::newRow("on") << "{team 1}{on join} x"
                        << "{team 1}{on join}";
}

void TestMessageTags::writtenFormReadsBack()
{
    QFETCH(QString, message);
    QFETCH(QString, written);
    const TaggedMessage read = parseMessageTags(message);
    QCOMPARE(tagsText(read.tags), written);
    // The written tags are read again with the text behind them. The blank put between is dropped
    // in reading, so both the tags and the text must come out as they were the first time.
    const TaggedMessage again = parseMessageTags(written + u' ' + read.text);
    QCOMPARE(again.tags, read.tags);
    QCOMPARE(again.text, read.text);
}

// The same tags in words for people: units are spelled out, and the weekdays come after the times.
void TestMessageTags::schedulesForPeople_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("schedule");

    QTest::newRow("every") << "{every 10m} x"
                           << "every 10 minutes";
    // A count of one takes the singular.
    QTest::newRow("every one of each") << "{every 1h1m1s} x"
                                       << "every 1 hour 1 minute 1 second";
    QTest::newRow("every after") << "{every 10m after 2m} x"
                                 << "every 10 minutes, first after 2 minutes";
    QTest::newRow("at") << "{at 20:00} x"
                        << "at 20:00";
    // Commas between the times and "and" before the last; seconds show only where they are not
    // zero.
    QTest::newRow("at several") << "{at 12:00, 18:30:15, 20:00} x"
                                << "at 12:00, 18:30:15 and 20:00";
    // Times are grouped by their days. Two days are joined with "and", a longer run is written as
    // a range.
    QTest::newRow("at days") << "{at Sat,Sun 12:00, Mon-Fri 20:00} x"
                             << "at 12:00 on Sat and Sun, at 20:00 on Mon-Fri";
    QTest::newRow("on map") << "{on map} x"
                            << "at each map start";
    QTest::newRow("on join") << "{on join} x"
                             << "when players join";
    // Without any timing tag the message keeps its turn in the rotation, and the words say so.
    QTest::newRow("team only") << "{team 1} x"
                               << "in the rotation, to team 1";
    // The team comes last in the words, though it is written first in the tag form.
    QTest::newRow("team and every") << "{team 2}{every 5m} x"
                                    << "every 5 minutes, to team 2";
}

void TestMessageTags::schedulesForPeople()
{
    QFETCH(QString, message);
    QFETCH(QString, schedule);
    QCOMPARE(scheduleText(parseMessageTags(message).tags), schedule);
}

QTEST_GUILESS_MAIN(TestMessageTags)
#include "tst_messagetags.moc"
