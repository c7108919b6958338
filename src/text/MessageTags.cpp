// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/MessageTags.h"

#include "text/LinePlaceholders.h"

#include <algorithm>
#include <array>
#include <variant>

namespace {

// Reads the timing and team tags at the start of a message, and writes them back as tags or as a
// description in words. parseMessageTags takes one brace group after another and hands it to
// readTag, which picks a reader by keyword and stores the result in the MessageTags gathered so
// far. The readers return either a value or the reason the text was refused, and the first reason
// ends the parse. tagsText and scheduleText go the other way, both grouping the times of day by
// weekdays. Weekdays are bits 1 (Mon) to 7 (Sun) of a mask, so a name's index here plus one is its
// bit.
constexpr std::array<const char*, 7> DayNames{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// A tag that did not read: why.
struct Unread
{
    QString why;
};

// A reader's result: the value, or the reason there is none. Callers test for Unread first, since
// std::get of the value would throw on a refusal.
template <typename T> using Read = std::variant<T, Unread>;

Unread unread(const QString& why)
{
    return Unread{why};
}

QString quoted(QStringView text)
{
    return u'"' + text.toString() + u'"';
}

const QString DurationForm = QStringLiteral("a whole number with s, m or h, or a sum of them");

// "1h30m", "90s": each unit once, from the largest down.
std::optional<int> durationSeconds(QStringView text)
{
    // The order matters: the scan below moves forward through this list, which is what makes a
    // repeated or out-of-order unit fail.
    static constexpr std::array<std::pair<char16_t, int>, 3> Units{
        {{u'h', 3600}, {u'm', 60}, {u's', 1}}};
    qint64 total = 0;
    qsizetype unit = 0; // the next unit allowed
    qsizetype i = 0;
    if (text.isEmpty())
        return std::nullopt;
    // One round reads a number and its unit. "1h30m" gives 1 * 3600, then 30 * 60, 5400 in all.
    // "30m1h" fails, because after "m" the search for "h" starts at "s" and runs off the list. A
    // number without a unit fails too.
    while (i < text.size()) {
        const qsizetype start = i;
        while (i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9')
            ++i;
        // Five digits are more than a day in any unit; longer ones cannot overflow.
        if (i == start || i - start > 5 || i >= text.size())
            return std::nullopt;
        const char16_t letter = text.at(i).toLower().unicode();
        while (unit < qsizetype(Units.size()) && Units.at(unit).first != letter)
            ++unit;
        if (unit == qsizetype(Units.size()))
            return std::nullopt;
        total += text.sliced(start, i - start).toLongLong() * Units.at(unit).second;
        ++unit;
        ++i;
    }
    // Capped one past the limit: the value fits an int, and readDuration still sees it as too
    // long.
    return int(std::min<qint64>(total, qint64{MaxEverySeconds} + 1));
}

// Tells apart text that is no duration from one outside the limits, so that the reason names the
// actual mistake.
Read<int> readDuration(QStringView text)
{
    const std::optional<int> seconds = durationSeconds(text);
    if (!seconds)
        return unread(QStringLiteral("%1 is not a duration (%2)").arg(quoted(text), DurationForm));
    if (*seconds < MinEverySeconds)
        return unread(QStringLiteral("%1 is shorter than %2").arg(quoted(text), durationText(5)));
    if (*seconds > MaxEverySeconds)
        return unread(QStringLiteral("%1 is longer than 24 hours").arg(quoted(text)));
    return *seconds;
}

Read<EveryTag> readEvery(const QList<QStringView>& words)
{
    // The keyword counts as the first word, so the valid forms have two or four words. A duration
    // must be written without blanks: "{every 1h 30m}" has three words and is refused.
    if (words.size() != 2 &&
        !(words.size() == 4 && words.at(2).compare(u"after", Qt::CaseInsensitive) == 0))
        return unread(QStringLiteral("{every} takes a duration, and \"after\" with another"));
    EveryTag every;
    const Read<int> period = readDuration(words.at(1));
    if (const auto* why = std::get_if<Unread>(&period))
        return *why;
    every.periodSeconds = std::get<int>(period);
    if (words.size() == 4) {
        // The delay before the first sending is held to the same limits as the period.
        const Read<int> after = readDuration(words.at(3));
        if (const auto* why = std::get_if<Unread>(&after))
            return *why;
        every.afterSeconds = std::get<int>(after);
    }
    return every;
}

// "hh:mm" or "hh:mm:ss", hours 0-23 in one or two digits.
std::optional<int> timeOfDay(QStringView text)
{
    // Empty fields are kept by the split, so "12:" has two fields and fails on the size of the
    // second.
    const QList<QStringView> fields = text.split(u':');
    if (fields.size() < 2 || fields.size() > 3)
        return std::nullopt;
    int seconds = 0;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QStringView field = fields.at(i);
        const bool sized = i == 0 ? (field.size() == 1 || field.size() == 2) : field.size() == 2;
        if (!sized || !std::all_of(field.begin(), field.end(),
                                   [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        const int value = field.toInt();
        if (value > (i == 0 ? 23 : 59))
            return std::nullopt;
        // Builds the number field by field: "7:05" gives 7 * 60 + 5 = 425 minutes, which the
        // return turns into 25500 seconds; "7:05:30" is already in seconds here, 25530.
        seconds = seconds * 60 + value;
    }
    return fields.size() == 2 ? seconds * 60 : seconds;
}

// Gives 1 for Mon to 7 for Sun, the bit numbers used in the weekday masks.
std::optional<int> dayNamed(QStringView name)
{
    for (qsizetype i = 0; i < qsizetype(DayNames.size()); ++i) {
        if (name.compare(QLatin1String(DayNames.at(i)), Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    }
    return std::nullopt;
}

// "Sat" or "Mon-Fri" (a range may wrap: "Fri-Mon"), as weekday bits.
std::optional<unsigned> days(QStringView text)
{
    const QList<QStringView> ends = text.split(u'-');
    if (ends.size() > 2)
        return std::nullopt;
    // A single day has no "-", so both ends are the same element and the loop below sets one bit.
    const std::optional<int> first = dayNamed(ends.constFirst());
    const std::optional<int> last = dayNamed(ends.constLast());
    if (!first || !last)
        return std::nullopt;
    unsigned bits = 0;
    // Steps from 7 back to 1, so "Fri-Mon" visits 5, 6, 7 and 1 and gives 32 + 64 + 128 + 2 = 226.
    // The end test comes after the bit is set, so both ends are included, and the loop ends within
    // seven steps.
    for (int day = *first;; day = day % 7 + 1) {
        bits |= 1U << day;
        if (day == *last)
            break;
    }
    return bits;
}

// The list after "at": times, each after the weekdays it holds for. Weekdays
// written together (with commas) hold for the times that follow them, up to
// the next weekdays.
Read<QList<AtMoment>> readAt(QStringView list)
{
    const QString form = QStringLiteral("hh:mm or hh:mm:ss, hours 0-23");
    if (list.trimmed().isEmpty())
        return unread(QStringLiteral("{at} takes times of day (%1)").arg(form));
    QList<AtMoment> moments;
    // Times written before any weekday hold for all days.
    unsigned weekdays = AtMoment::AllDays;
    bool daysOpen = false; // the last piece named weekdays and no time yet
    for (const QStringView piece : list.split(u',')) {
        // An empty piece, as after a trailing comma, has no words and is refused; the constLast()
        // and constFirst() calls below rely on that.
        const QList<QStringView> words = piece.trimmed().split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty() || words.size() > 2)
            return unread(
                QStringLiteral("%1 is not a time of day (%2)").arg(quoted(piece.trimmed()), form));
        // The colon alone tells a time from a weekday, so a malformed time such as "25:00" is
        // reported as a bad time and not as a bad weekday.
        const bool hasTime = words.constLast().contains(u':');
        if (words.size() == 2 || !hasTime) {
            const std::optional<unsigned> named = days(words.constFirst());
            if (!named)
                return unread(QStringLiteral("%1 is not a weekday (Mon, Tue... Sun, or a range "
                                             "such as Mon-Fri)")
                                  .arg(quoted(words.constFirst())));
            // Adds to the weekdays while no time has followed them, otherwise starts afresh. In
            // "Sat, Sun 10:00, 12:00, Mon 9:00" both 10:00 and 12:00 hold for Sat and Sun, and
            // 9:00 for Mon alone.
            weekdays = (daysOpen ? weekdays : 0U) | *named;
            daysOpen = true;
        }
        if (words.size() == 2 && !hasTime)
            return unread(QStringLiteral("%1 is not a time of day (%2)")
                              .arg(quoted(words.constLast()), form));
        if (!hasTime)
            continue;
        const std::optional<int> time = timeOfDay(words.constLast());
        if (!time)
            return unread(QStringLiteral("%1 is not a time of day (%2)")
                              .arg(quoted(words.constLast()), form));
        const AtMoment moment{*time, weekdays};
        if (!moments.contains(moment))
            moments.append(moment);
        daysOpen = false;
    }
    // Catches a list that ends in weekdays, such as "10:00, Sat", whose last piece would otherwise
    // be dropped silently.
    if (daysOpen)
        return unread(QStringLiteral("weekdays without a time after them"));
    return moments;
}

// One tag's content, read into the tags so far.
std::optional<QString> readTag(QStringView content, MessageTags& tags)
{
    const QStringView trimmed = content.trimmed();
    const QList<QStringView> words = trimmed.split(u' ', Qt::SkipEmptyParts);
    // Empty for "{}" or blanks in braces, which match no keyword and end at the last return.
    const QStringView keyword = words.isEmpty() ? QStringView() : words.constFirst();
    const auto is = [&](QStringView name) {
        return keyword.compare(name, Qt::CaseInsensitive) == 0;
    };

    if (is(u"every")) {
        if (tags.every)
            return QStringLiteral("a message has one {every}");
        if (tags.on)
            return QStringLiteral("{on ...} goes with no other timing tag");
        const Read<EveryTag> every = readEvery(words);
        if (const auto* why = std::get_if<Unread>(&every))
            return why->why;
        tags.every = std::get<EveryTag>(every);
        return std::nullopt;
    }
    if (is(u"at")) {
        if (tags.on)
            return QStringLiteral("{on ...} goes with no other timing tag");
        // Passes on the text after the keyword rather than the words, because the list is split at
        // commas first.
        const Read<QList<AtMoment>> at = readAt(trimmed.sliced(keyword.size()));
        if (const auto* why = std::get_if<Unread>(&at))
            return why->why;
        // Unlike {every} and {team}, {at} may be repeated: its moments are added to those already
        // read, equal ones once.
        for (const AtMoment& moment : std::get<QList<AtMoment>>(at)) {
            if (!tags.at.contains(moment))
                tags.at.append(moment);
        }
        return std::nullopt;
    }
    if (is(u"on")) {
        std::optional<GameMoment> moment;
        if (words.size() == 2 && words.at(1).compare(u"map", Qt::CaseInsensitive) == 0)
            moment = GameMoment::MapStart;
        else if (words.size() == 2 && words.at(1).compare(u"join", Qt::CaseInsensitive) == 0)
            moment = GameMoment::Join;
        else
            return QStringLiteral("{on} takes \"map\" or \"join\"");
        if (tags.timed())
            return QStringLiteral("{on ...} goes with no other timing tag");
        tags.on = moment;
        return std::nullopt;
    }
    if (is(u"team")) {
        // Compared as text, so "01" or "+1" is refused. No timing tag is checked here: a team goes
        // with any of them.
        if (words.size() != 2 || (words.at(1) != u"1" && words.at(1) != u"2"))
            return QStringLiteral("a team is 1 or 2");
        if (tags.team)
            return QStringLiteral("a message has one {team}");
        tags.team = words.at(1).toInt();
        return std::nullopt;
    }
    return QStringLiteral("not a tag (every, at, on or team)");
}

QString joinedWords(const QStringList& words, const QString& last = QStringLiteral(" and "))
{
    if (words.size() < 2)
        return words.join(QString());
    return words.mid(0, words.size() - 1).join(QStringLiteral(", ")) + last + words.constLast();
}

// The weekdays as names and ranges of three or more ("Mon-Fri", "Sat", "Sun").
QStringList dayRuns(unsigned weekdays)
{
    QStringList runs;
    for (int day = 1; day <= 7; ++day) {
        if (!((weekdays >> day) & 1U))
            continue;
        // Finds the end of the run that starts at this day. Runs do not wrap past Sun, so the mask
        // 226 of "Fri-Mon" comes out as "Mon" and "Fri-Sun", which readAt adds up to the same
        // mask.
        int last = day;
        while (last < 7 && ((weekdays >> (last + 1)) & 1U))
            ++last;
        const QString first = QLatin1String(DayNames.at(day - 1));
        if (last - day >= 2) {
            runs += first + u'-' + QLatin1String(DayNames.at(last - 1));
        } else {
            runs += first;
            if (last > day)
                runs += QLatin1String(DayNames.at(last - 1));
        }
        day = last;
    }
    return runs;
}

// Seconds are shown when they are not zero: 25500 gives "07:05" and 25530 gives "07:05:30".
QString clockText(int secondOfDay)
{
    QString text = QStringLiteral("%1:%2")
                       .arg(secondOfDay / 3600, 2, 10, QLatin1Char('0'))
                       .arg(secondOfDay / 60 % 60, 2, 10, QLatin1Char('0'));
    if (secondOfDay % 60 != 0)
        text += QStringLiteral(":%1").arg(secondOfDay % 60, 2, 10, QLatin1Char('0'));
    return text;
}

// Leaves out units that are zero and goes from hours down, the order durationSeconds requires:
// 3605 gives "1h5s". Zero gives an empty text.
QString compactDuration(int seconds)
{
    QString text;
    if (seconds >= 3600)
        text += QString::number(seconds / 3600) + u'h';
    if (seconds % 3600 >= 60)
        text += QString::number(seconds % 3600 / 60) + u'm';
    if (seconds % 60 != 0)
        text += QString::number(seconds % 60) + u's';
    return text;
}

// The moments in runs of the same weekdays, in their order.
QList<QList<AtMoment>> weekdayGroups(const QList<AtMoment>& moments)
{
    QList<QList<AtMoment>> groups;
    for (const AtMoment& moment : moments) {
        // Only neighbours are joined, so equal weekdays with others between them form separate
        // groups. A new group gets its first moment at once, which keeps constFirst() valid here
        // and in the callers.
        if (groups.isEmpty() || groups.last().constFirst().weekdays != moment.weekdays)
            groups.append(QList<AtMoment>());
        groups.last().append(moment);
    }
    return groups;
}

} // namespace

TaggedMessage parseMessageTags(const QString& message)
{
    MessageTags tags;
    qsizetype end = 0; // just past the last tag read and the blanks after it
    qsizetype at = 0;
    while (true) {
        while (at < message.size() && message.at(at).isSpace())
            ++at;
        if (at >= message.size() || message.at(at) != u'{')
            break;
        // Without a closing brace the rest is message text, not a faulty tag.
        const qsizetype close = message.indexOf(u'}', at + 1);
        if (close < 0)
            break;
        const QStringView content = QStringView(message).sliced(at + 1, close - at - 1);
        const QString group = message.mid(at, close - at + 1);
        // "{{", "{map}", "{a {b}": text, as the placeholders read it.
        const QList<LinePart> parts = parseLine(group);
        if (content.contains(u'{') ||
            std::any_of(parts.cbegin(), parts.cend(),
                        [](const LinePart& part) { return part.placeholder.has_value(); }))
            break;
        // One bad tag refuses them all: the message comes back whole, with empty tags and the
        // reason. Both values go into a single arg() call, so a "%2" typed inside the tag is not
        // taken for a place to fill.
        if (const std::optional<QString> why = readTag(content, tags))
            return {MessageTags(), message, QStringLiteral("%1 %2").arg(group + u':', *why)};
        at = close + 1;
        end = at;
    }
    // Without tags the message is returned untouched, leading blanks included.
    if (end == 0)
        return {MessageTags(), message, QString()};
    while (end < message.size() && message.at(end).isSpace())
        ++end;
    return {tags, message.mid(end), QString()};
}

// Writes the tags in a fixed order, whatever order they were typed in, and in a form
// parseMessageTags reads.
QString tagsText(const MessageTags& tags)
{
    QString text;
    if (tags.team)
        text += QStringLiteral("{team %1}").arg(*tags.team);
    if (tags.every) {
        text += QStringLiteral("{every ") + compactDuration(tags.every->periodSeconds);
        if (tags.every->afterSeconds)
            text += QStringLiteral(" after ") + compactDuration(*tags.every->afterSeconds);
        text += u'}';
    }
    // A tag per group, because weekdays carry over to later times within one tag: an every-day
    // 12:00 written after "Mon 09:00" in the same tag would be read as Monday's.
    for (const QList<AtMoment>& group : weekdayGroups(tags.at)) {
        QStringList times;
        for (const AtMoment& moment : group)
            times += clockText(moment.secondOfDay);
        const unsigned weekdays = group.constFirst().weekdays;
        const QString days =
            weekdays == AtMoment::AllDays ? QString() : dayRuns(weekdays).join(u',') + u' ';
        text += QStringLiteral("{at ") + days + times.join(QStringLiteral(", ")) + u'}';
    }
    if (tags.on)
        text += *tags.on == GameMoment::MapStart ? QStringLiteral("{on map}")
                                                 : QStringLiteral("{on join}");
    return text;
}

QString durationText(int seconds)
{
    QStringList parts;
    // Skips units that are zero, so 3601 reads "1 hour 1 second" and zero gives an empty text.
    const auto add = [&](int count, const char* unit) {
        if (count > 0)
            parts += QStringLiteral("%1 %2").arg(count).arg(QLatin1String(unit)) +
                     (count == 1 ? QString() : QStringLiteral("s"));
    };
    add(seconds / 3600, "hour");
    add(seconds % 3600 / 60, "minute");
    add(seconds % 60, "second");
    return parts.join(u' ');
}

// Describes the same tags in words, timing first and team last, for example "every 10 minutes,
// first after 30 seconds, to team 1". A message without timing is said to be in the rotation.
QString scheduleText(const MessageTags& tags)
{
    QStringList parts;
    if (tags.every) {
        QString every = QStringLiteral("every ") + durationText(tags.every->periodSeconds);
        if (tags.every->afterSeconds)
            every += QStringLiteral(", first after ") + durationText(*tags.every->afterSeconds);
        parts += every;
    }
    for (const QList<AtMoment>& group : weekdayGroups(tags.at)) {
        QStringList times;
        for (const AtMoment& moment : group)
            times += clockText(moment.secondOfDay);
        QString at = QStringLiteral("at ") + joinedWords(times);
        if (group.constFirst().weekdays != AtMoment::AllDays)
            at += QStringLiteral(" on ") + joinedWords(dayRuns(group.constFirst().weekdays));
        parts += at;
    }
    if (tags.on)
        parts += *tags.on == GameMoment::MapStart ? QStringLiteral("at each map start")
                                                  : QStringLiteral("when players join");
    if (!tags.timed())
        parts += QStringLiteral("in the rotation");
    if (tags.team)
        parts += QStringLiteral("to team %1").arg(*tags.team);
    return parts.join(QStringLiteral(", "));
}
