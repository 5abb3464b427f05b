#pragma once

#include <QString>

// The window's own words, written once here for the window and for the tests that read it.
namespace tarvenna::texts {

inline const QString WindowTitle = QStringLiteral("Тарвенна");
// The button's caption is the game's state: START before a race, "Ставки" after it.
inline const QString StartCaption = QStringLiteral("START");
inline const QString BetsCaption = QStringLiteral("Ставки");
inline const QString StandardSkin = QStringLiteral("Стандартные");
inline const QString CarsSkin = QStringLiteral("Машинки");
inline const QString OutOfCredits = QStringLiteral("У вас слишком мало кредитов чтобы играть");

} // namespace tarvenna::texts
