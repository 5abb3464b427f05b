// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/unit1.h"
#include "platform/sound/cueplayer.h"
#include "platform/desktop/dialogs.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace tarvenna::fakes {

// Remembers every cue the game asks for, in order.
class RecordingCues final : public CuePlayer {
public:
    void play(const QString &relativePath) override { played << relativePath; }
    QStringList played;
};

// Stands in for the modal boxes: records what the player would have been shown.
class RecordingDialogs final : public Dialogs {
public:
    void showError(const QString &message) override
    {
        errors << message;
        if (onError)
            onError();
    }
    void showMessage(const QString &text) override { messages << text; }
    std::function<void()> onError; // runs where the modal box would open
    QStringList errors;
    QStringList messages;
};

// Hands out steps lane by lane: each tick draws one step per lane, lane 1 first, so a table of
// six steps gives each lane its own constant speed.
class LaneSteps {
public:
    explicit LaneSteps(std::vector<int> perLane) : perLane_(std::move(perLane)) {}
    int operator()() { return perLane_[next_++ % perLane_.size()]; }

private:
    std::vector<int> perLane_;
    std::size_t next_ = 0;
};

// A game window wired to fakes: no sound, no modal boxes, a clock that moves only when told.
struct FakeGame {
    explicit FakeGame(std::vector<int> laneSteps = {2, 2, 2, 2, 2, 2})
        : steps(std::move(laneSteps)),
          form(GameServices{&cues, &dialogs, [this] { return steps(); }, [this] { return nowMs; }})
    {
    }

    RecordingCues cues;
    RecordingDialogs dialogs;
    LaneSteps steps;
    qint64 nowMs = 0;
    TForm1 form;
};

} // namespace tarvenna::fakes
