// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <optional>

class QRandomGenerator;

// The betting and timing rules of a race, free of any window so they can be checked on their own.
namespace tarvenna::rules {

// What a stake box reads while its lane carries no stake.
inline const QString NoStake = QStringLiteral("Сделать ставку");

// The game's integer reading of a typed text: leading spaces, an optional sign, then decimal
// digits or, after "$", "x", "X", "0x" or "0X", hexadecimal ones; anything else, trailing spaces
// included, or a value outside the signed 32-bit range, is not an integer.
std::optional<qint32> parseInteger(const QString &text);

// The stake a box's text stands for; throws GameError "'<text>' is not a valid integer value".
qint32 stakeValue(const QString &text);

// How many times its stake a finisher wins, by the text of its place label: 3, 2 and 1 for the
// first three places, -1 for a place that sorts after "3", and 0 (no settlement) otherwise,
// which covers a lane that has not finished.
int payoutFactor(const QString &placeText);

// A runner's step for one race tick: 2, 4 or 6 pixels, each as likely, drawn from the generator.
int runnerStep(QRandomGenerator &generator);

// An elapsed race time as seconds within the minute and milliseconds, "ss:zzz".
QString formatElapsed(qint64 elapsedMs, QChar separator);

// The separator the locale writes between hours and minutes.
QChar timeSeparator(const QLocale &locale);

// True when the credits caption sorts, byte by byte, at or before "0": for every caption the game
// writes, credits of zero or less.
bool creditsExhausted(const QString &creditsCaption);

} // namespace tarvenna::rules
