// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/layout.h"

#include "game/rules.h"
#include "game/texts.h"

#include <QStringList>

namespace tarvenna::layout {

namespace {

// What a control's frame leaves of its width for the text: the button's margins, and a box's
// frame, margins and arrow; the skin selector is drawn without a frame.
constexpr int ButtonChrome = 8;
constexpr int StakeBoxChrome = 32;
constexpr int SkinSelectorChrome = 28;

// The race time at its widest, in the shape every time has.
const QString WidestTime = QStringLiteral("00:000");

// The lowest room a lane leaves its labels, from their row to the strip's bottom.
int laneLabelHeight()
{
    const auto lowest = std::min_element(Lanes.begin(), Lanes.end(), [](const auto &a, const auto &b) {
        return a.height - a.labelRow < b.height - b.labelRow;
    });
    return lowest->height - lowest->labelRow;
}

} // namespace

QList<TextSlot> textSlots(const QStringList &skinNames)
{
    const int headerRow = Label3.y() - Label2.y();
    QList<TextSlot> room = {
        {texts::CreditsCaption, Label1.x() - Label2.x(), headerRow},
        {texts::WinningsCaption, Label4.x() - Label3.x(), headerRow},
        {texts::SkinCaption, WindowWidth - Label7.x(), headerRow},
        {texts::TimeHeader, WindowWidth - Label6.x(), headerRow},
        {WidestTime, WindowWidth - TimeLeft, laneLabelHeight()},
        {texts::StartCaption, start.width() - ButtonChrome, start.height()},
        {texts::BetsCaption, start.width() - ButtonChrome, start.height()},
        {rules::NoStake, StakeBox.width() - StakeBoxChrome, StakeBox.height()},
    };
    for (const QString &name : skinNames)
        room.append({name, ComboBox1.width() - SkinSelectorChrome, ComboBox1.height()});
    return room;
}

} // namespace tarvenna::layout
