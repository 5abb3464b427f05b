// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/screenreader.h"

#include "game/lanecontrol.h"
#include "game/layout.h"
#include "game/texts.h"
#include "platform/desktop/componentindex.h"
#include "platform/desktop/dropdownbox.h"
#include "platform/desktop/screenreaderroles.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace tarvenna {

ScreenReader::ScreenReader(const ComponentIndex &controls) : controls_(controls) {}

// Stake boxes name their text field too: on Linux a combo box is named by its value.
void ScreenReader::describeWindow()
{
    for (int lane = 1; lane <= layout::LaneCount; ++lane) {
        laneControl<QFrame>(controls_, "Panel", lane + 2)->setAccessibleName(texts::laneName(lane));
        laneControl<QWidget>(controls_, "i", lane)->setAccessibleName(texts::runnerName(lane));
        laneControl<QLabel>(controls_, "l", lane)->setAccessibleDescription(texts::timeDescription(lane));
        auto *stakeBox = laneControl<DropDownBox>(controls_, "cbox", lane);
        stakeBox->setAccessibleName(texts::stakeBoxName(lane));
        stakeBox->lineEdit()->setAccessibleName(texts::stakeBoxName(lane));
    }
    auto *selector = controls_.find<DropDownBox>(QStringLiteral("ComboBox1"));
    selector->setAccessibleName(texts::SkinSelectorName);
    selector->lineEdit()->setAccessibleName(texts::SkinSelectorName);
    // A label's buddy is what it labels; the numbers come before their captions in the window.
    auto *credits = controls_.find<QLabel>(QStringLiteral("Label1"));
    auto *creditsCaption = controls_.find<QLabel>(QStringLiteral("Label2"));
    creditsCaption->setBuddy(credits);
    controls_.find<QLabel>(QStringLiteral("Label3"))
        ->setBuddy(controls_.find<QLabel>(QStringLiteral("Label4")));
    controls_.find<QLabel>(QStringLiteral("Label7"))->setBuddy(selector);
    credits->setAccessibleDescription(creditsCaption->text());
    placesOpened();
    // The notices stand in the labels whose news they tell, and show nothing there.
    for (int lane = 1; lane <= layout::LaneCount; ++lane)
        finishNotices_[layout::laneIndex(lane)] = new Notice(
            laneControl<QLabel>(controls_, "sc", lane));
    raceOverNotice_ = new Notice(controls_.find<QLabel>(QStringLiteral("Label4")));
}

void ScreenReader::startCaptionChanged(const QString &caption)
{
    controls_.find<QToolButton>(QStringLiteral("start"))
        ->setAccessibleDescription(caption == texts::BetsCaption ? texts::BetsDescription
                                                                 : texts::StartDescription);
}

// The winnings carry their caption until a race ends; each place label says what it stands for
// until its runner is in.
void ScreenReader::placesOpened()
{
    controls_.find<QLabel>(QStringLiteral("Label4"))
        ->setAccessibleDescription(controls_.find<QLabel>(QStringLiteral("Label3"))->text());
    for (int lane = 1; lane <= layout::LaneCount; ++lane)
        laneControl<QLabel>(controls_, "sc", lane)->setAccessibleDescription(texts::placeDescription(lane));
}

// An emptied time label is named by its empty text again.
void ScreenReader::timesCleared()
{
    for (int lane = 1; lane <= layout::LaneCount; ++lane)
        laneControl<QLabel>(controls_, "l", lane)->setAccessibleName({});
}

void ScreenReader::timeRunning(int lane)
{
    auto *time = laneControl<QLabel>(controls_, "l", lane);
    if (time->accessibleName() != texts::TimeRunning)
        time->setAccessibleName(texts::TimeRunning);
}

// A finish is told once, as the race's end is: the place label's description says which lane
// came in where, and a notice tells it with the time as it happens, since a change of a
// description Orca speaks only on the focused object, and during a race the focus rests on the
// window. The time label, still now, is named by the time it shows.
void ScreenReader::finished(int lane, int place)
{
    auto *time = laneControl<QLabel>(controls_, "l", lane);
    time->setAccessibleName(time->text());
    laneControl<QLabel>(controls_, "sc", lane)
        ->setAccessibleDescription(texts::finishedPlaceDescription(lane, place));
    finishNotices_[layout::laneIndex(lane)]->announce(
        texts::finishNotice(lane, place, time->text()));
}

void ScreenReader::raceOver(qint64 winnings, qint64 credits)
{
    controls_.find<QLabel>(QStringLiteral("Label4"))
        ->setAccessibleDescription(texts::raceOverDescription(winnings));
    raceOverNotice_->announce(texts::raceOverNotice(winnings, credits));
}

} // namespace tarvenna
