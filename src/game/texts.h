// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The window's own words, written once here for the window and for the tests that read it.
namespace tarvenna::texts {

inline const QString WindowTitle = QStringLiteral("Тарвенна");
// The button's caption is the game's state: START before a race, "Ставки" after it.
inline const QString StartCaption = QStringLiteral("START");
inline const QString BetsCaption = QStringLiteral("Ставки");
// What START does, in its tooltip and to a screen reader, along with its caption.
inline const QString StartHint = QStringLiteral("Начать забег (F5)");
inline const QString BetsHint = QStringLiteral("Сделать ставки на следующий забег (F5)");
// The header's captions.
inline const QString CreditsCaption = QStringLiteral("Ваши кредиты:");
inline const QString WinningsCaption = QStringLiteral("Выигрышь: "); // ends with a space
inline const QString PlaceHeader = QStringLiteral("Позиция");
inline const QString TimeHeader = QStringLiteral("Время");
inline const QString SkinCaption = QStringLiteral("Выберите скин:");
// The keys no caption shows, told to a screen reader after START's hint; the tooltip stays short.
inline const QString KeysHint =
    QStringLiteral("Новая игра между забегами (Ctrl+N), звук вкл./выкл. (Ctrl+M)");
inline const QString StartDescription = StartHint + QStringLiteral("; ") + KeysHint;
inline const QString BetsDescription = BetsHint + QStringLiteral("; ") + KeysHint;
// What a new game starts with.
inline const QString StartingCredits = QStringLiteral("1000");
inline const QString OutOfCredits = QStringLiteral("У вас слишком мало кредитов чтобы играть");

// What a screen reader hears of a lane's controls, which a sighted player tells by the row.
inline QString laneName(int lane)
{
    return QStringLiteral("Дорожка %1").arg(lane);
}
inline QString runnerName(int lane)
{
    return QStringLiteral("Бегун на дорожке %1").arg(lane);
}
inline QString placeDescription(int lane)
{
    return QStringLiteral("Место на дорожке %1").arg(lane);
}
inline QString timeDescription(int lane)
{
    return QStringLiteral("Время на дорожке %1").arg(lane);
}
inline QString stakeBoxName(int lane)
{
    return QStringLiteral("Ставка на дорожку %1").arg(lane);
}
// What a screen reader hears of the race: a time label's steady name while its time runs, a
// finished lane's place label's description, and the race's end with its winnings.
inline const QString TimeRunning = QStringLiteral("Время идёт");
inline QString finishedPlaceDescription(int lane, int place)
{
    return QStringLiteral("Дорожка %1: место %2").arg(lane).arg(place);
}
inline QString raceOverDescription(qint64 winnings)
{
    return QStringLiteral("Забег окончен, выигрыш %1").arg(winnings);
}
// What a screen reader is notified of as it happens, wherever the focus is: each finish with its
// time, and the race's end with the credits it leaves.
inline QString finishNotice(int lane, int place, const QString &time)
{
    return finishedPlaceDescription(lane, place) + QStringLiteral(", время ") + time;
}
inline QString raceOverNotice(qint64 winnings, qint64 credits)
{
    return raceOverDescription(winnings) + QStringLiteral(", кредиты %1").arg(credits);
}
// The skin selector and its text field, as a screen reader names them.
inline const QString SkinSelectorName = QStringLiteral("Выбор скина");

} // namespace tarvenna::texts
