// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/unit1.h"
#include "platform/sound/gamesound.h"
#include "platform/sound/sdlcueplayer.h"
#include "platform/desktop/dialogs.h"

#include <QDir>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace tarvenna::support {

// Remembers every cue the game asks for, in order.
class RecordingCues final : public CuePlayer {
public:
    void play(const QString &path) override { played << path; }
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
    bool boxOpen() const override { return false; } // each box is closed as soon as it is shown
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

// Where the window's cues go: to the recorder, or to the real player on SDL's device (the dummy
// one under test), which gives the alert, counted, for any cue it cannot play.
enum class Cues { Recorded, Played };

// Finds the game's skins and cues in one folder, as the game started there does, without making
// it the process's working folder.
inline std::function<QString(const QString &)> filesIn(const QString &folder)
{
    return [folder](const QString &relative) { return QDir(folder).filePath(relative); };
}

// A game window wired to fakes: no modal boxes, a clock that moves only when told, and either no
// sound at all or the real player counting its alerts; its skins and cues are found in the
// working folder unless told where.
struct FakeGame {
    explicit FakeGame(std::vector<int> laneSteps = {2, 2, 2, 2, 2, 2}, Cues output = Cues::Recorded,
                      std::function<QString(const QString &)> locate = {})
        : player(output == Cues::Played
                     ? std::make_unique<SdlCuePlayer>(std::chrono::seconds(2), [this] { ++alerts; })
                     : nullptr),
          sound(player ? static_cast<CuePlayer &>(*player) : cues, locate),
          steps(std::move(laneSteps)),
          form(GameServices{&sound, &dialogs, [this] { return steps(); }, [this] { return nowMs; },
                            std::move(locate)})
    {
    }

    RecordingCues cues; // what the game asked for, when the cues are recorded
    int alerts = 0;     // the real player's alerts, when the cues are played
    std::unique_ptr<SdlCuePlayer> player;
    GameSound sound; // the cues the window names, found and switched as the program's are
    RecordingDialogs dialogs;
    LaneSteps steps;
    qint64 nowMs = 0;
    TForm1 form;
};

} // namespace tarvenna::support
