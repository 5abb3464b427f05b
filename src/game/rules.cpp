// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules.h"

#include "platform/files/gameerror.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <algorithm>
#include <limits>

namespace tarvenna::rules {

namespace {

int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int value = -1;
    if (u >= u'0' && u <= u'9')
        value = u - u'0';
    else if (u >= u'a' && u <= u'f')
        value = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        value = u - u'A' + 10;
    // Letters are valued whatever the base and refused here: 'a' is 10, which base 16 keeps and
    // base 10 turns into -1.
    return value < base ? value : -1;
}

// Length of a hexadecimal prefix at position i, or 0 for a decimal number.
qsizetype hexPrefixLength(const QString &text, qsizetype i)
{
    // Near the end mid() just returns a shorter string, so only the indexing below needs a bounds
    // check.
    if (text.mid(i, 2).compare(u"0x", Qt::CaseInsensitive) == 0)
        return 2;
    if (i < text.size() && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X'))
        return 1;
    return 0;
}

} // namespace

std::optional<qint32> parseInteger(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    // The sign comes before the prefix, so "-$10" reads as -16; a second sign fails as a digit.
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    const qsizetype prefix = hexPrefixLength(text, i);
    const int base = prefix > 0 ? 16 : 10;
    i += prefix;
    // Refuses empty text, spaces alone, a lone sign or a bare prefix, which would otherwise read
    // as 0.
    if (i == text.size())
        return std::nullopt;

    // The magnitude may reach 2^31 for the most negative value; stop as soon as it passes that.
    const qint64 limit = qint64(std::numeric_limits<qint32>::max()) + (negative ? 1 : 0);
    qint64 magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text[i], base);
        if (digit < 0)
            return std::nullopt;
        // Cannot overflow: magnitude is at most 2^31 here, and sixteen times that plus 15 fits 64
        // bits easily.
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return std::nullopt;
    }
    // Negated while still 64 bits wide, since 2^31 itself does not fit a qint32.
    return qint32(negative ? -magnitude : magnitude);
}

qint32 stakeValue(const QString &text)
{
    // The window also calls this before a race just for its exception, discarding the value.
    if (const auto value = parseInteger(text))
        return *value;
    throw GameError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

int payoutFactor(const QString &placeText)
{
    if (placeText == u"1")
        return 3;
    if (placeText == u"2")
        return 2;
    if (placeText == u"3")
        return 1;
    // Compared as text, not as a number: "4" to "6" give -1, while an empty label sorts before "3"
    // and falls through to 0.
    if (placeText > u"3")
        return -1;
    return 0;
}

int runnerStep(QRandomGenerator &generator)
{
    // bounded(3) yields 0, 1 or 2.
    return 2 * (1 + int(generator.bounded(3)));
}

QString formatElapsed(qint64 elapsedMs, QChar separator)
{
    // Whole minutes are dropped: 61005 ms gives "01" and "005".
    const qint64 seconds = (elapsedMs / 1000) % 60;
    const qint64 millis = elapsedMs % 1000;
    return QStringLiteral("%1%2%3")
        .arg(seconds, 2, 10, QChar(u'0'))
        .arg(separator)
        .arg(millis, 3, 10, QChar(u'0'));
}

QChar timeSeparator(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    // A plain search: a regular expression here would load and compile the pattern engine at
    // start-up for this one search.
    const auto isHour = [](QChar c) { return c == u'h' || c == u'H'; };
    const auto found = std::find_if(format.begin(), format.end(), isHour);
    const qsizetype hours = found == format.end() ? -1 : found - format.begin();
    // Starts after the first hour letter and skips a repeated one, so "HH.mm" gives '.'. With no
    // hour letter the loop never runs.
    for (qsizetype i = hours + 1; hours >= 0 && i < format.size(); ++i) {
        const QChar c = format[i];
        // A letter or an opening quote begins literal text or another field, not a one-character
        // separator, so ':' stands in.
        if (!isHour(c))
            return c.isLetter() || c == u'\'' ? QChar(u':') : c;
    }
    return u':';
}

// "-50" counts as exhausted because '-' sorts before '0', and so does an empty caption; "1000"
// does not.
bool creditsExhausted(const QString &creditsCaption)
{
    // QByteArray compares as unsigned bytes, a prefix sorting first.
    return creditsCaption.toUtf8() <= QByteArrayLiteral("0");
}

} // namespace tarvenna::rules
