// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/LinePlaceholders.h"

#include <array>
#include <utility>

namespace {

// Cuts a message line into literal text and placeholders and joins the pieces again with values
// filled in. parseLine gathers characters until a known name in braces ends the run, then addText
// files that run ahead of the placeholder; filledLine later asks its callback for the values. The
// table below serves both directions, from a name to its Placeholder and from a Placeholder to its
// token.
constexpr std::array<std::pair<Placeholder, const char*>, 7> Names{{
    {Placeholder::Server, "server"},
    {Placeholder::Map, "map"},
    {Placeholder::NextMap, "nextmap"},
    {Placeholder::Players, "players"},
    {Placeholder::MaxPlayers, "maxplayers"},
    {Placeholder::Time, "time"},
    {Placeholder::Date, "date"},
}};

std::optional<Placeholder> placeholderNamed(QStringView name)
{
    for (const auto& [placeholder, text] : Names) {
        if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
            return placeholder;
    }
    return std::nullopt;
}

void addText(QList<LinePart>& parts, const QString& text)
{
    if (text.isEmpty())
        return;
    // A literal after another literal extends it, so two text parts do not stand side by side.
    if (!parts.isEmpty() && !parts.last().placeholder)
        parts.last().text += text;
    else
        parts.append(LinePart{text, std::nullopt});
}

} // namespace

QString placeholderToken(Placeholder placeholder)
{
    for (const auto& [which, text] : Names) {
        if (which == placeholder)
            return u'{' + QLatin1String(text) + u'}';
    }
    return {};
}

QList<LinePart> parseLine(const QString& line)
{
    QList<LinePart> parts;
    QString text;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        const bool doubled = i + 1 < line.size() && line.at(i + 1) == c;
        // Tested before names are looked up, so "{{map}}" becomes the literal text "{map}".
        if ((c == u'{' || c == u'}') && doubled) {
            text += c;
            ++i;
            continue;
        }
        if (c == u'{') {
            const qsizetype close = line.indexOf(u'}', i + 1);
            // Also false when there is no closing brace, as indexOf then gives -1.
            if (close > i) {
                if (const auto placeholder =
                        placeholderNamed(QStringView(line).sliced(i + 1, close - i - 1))) {
                    addText(parts, std::exchange(text, QString()));
                    parts.append(LinePart{QString(), placeholder});
                    i = close;
                    continue;
                }
            }
        }
        text += c;
    }
    addText(parts, text);
    return parts;
}

QString filledLine(const QList<LinePart>& parts, const std::function<QString(Placeholder)>& valueOf)
{
    QString line;
    // Values are appended without being parsed again, so braces inside one stay text.
    for (const LinePart& part : parts)
        line += part.placeholder ? valueOf(*part.placeholder) : part.text;
    return line;
}
