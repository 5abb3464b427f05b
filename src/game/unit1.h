// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/desktop/componentindex.h"
#include "platform/desktop/dropdownbox.h"
#include "platform/animation/frameclock.h"
#include "platform/animation/timesource.h"
#include "platform/animation/windowpause.h"

#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QTimer;
class QToolButton;

namespace tarvenna {
class CuePlayer;
class Dialogs;
} // namespace tarvenna

// Where the window gets its sound, boxes, data, randomness and time. The program passes the real
// cue player, boxes and data folders; randomness and time left empty are the real ones. Tests pass fakes, so a
// whole race plays with no sound, no modal box, no sleeping and no luck.
struct GameServices {
    tarvenna::CuePlayer *cues = nullptr;     // required
    tarvenna::Dialogs *dialogs = nullptr;    // required
    std::function<int()> nextStep; // a runner's step per tick: 2, 4 or 6 pixels
    tarvenna::TimeSource clock;    // monotonic milliseconds
    // Where a skin's folder or a cue lies, given its path relative to a folder of game data;
    // left empty, in the working folder.
    std::function<QString(const QString &)> locate;
};

// The game's one window: a header band with the START button, credits, winnings and the skin
// selector above six lanes, each with a runner, its place, its time and its stake box.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(GameServices services, QWidget *parent = nullptr);
    ~TForm1() override;

    // Event handlers, one per control and event.
    void startClick();
    void Timer1Timer();
    void cbox1Change();
    void cbox2Change();
    void cbox3Change();
    void cbox4Change();
    void cbox5Change();
    void cbox6Change();
    void ComboBox1Change();

    // The window's keys beyond F5: Ctrl+N starts a new game between races, Ctrl+M switches the
    // sound off and on again for the rest of the run.
    void newGame();
    void switchSound();
    bool soundOn() const { return soundOn_; }

    // Race state: one window, one race.
    qint32 finishCount = 0;
    qint64 raceStartTime = 0; // on the window's time source, ms
    qint64 raceWinnings = 0;  // 64 bits: a run of large stakes never wraps around
    qint64 creditTotal = 0;

    // The header's controls and the lines, by their designer names, in creation order. A lane's
    // controls are reached by name only, as the handlers reach them: "Panel3".."Panel8", "i1".."i6",
    // "sc1".."sc6", "l1".."l6" and "cbox1".."cbox6".
    QToolButton *start = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    tarvenna::DropDownBox *ComboBox1 = nullptr;
    QFrame *Panel2 = nullptr; // the start line
    QFrame *Panel1 = nullptr; // the finish line
    QTimer *Timer1 = nullptr;

private:
    void createControls();
    void createHeader();
    void createLane(int lane, const QColor &colour);
    void createLines();
    void connectHandlers();
    void createGameKeys();
    void playCue(const QString &cue);

    // A lane's controls, found by name as the handlers do: prefix + lane number.
    template <class Control>
    Control *laneControl(const char *prefix, int lane) const;

    void setStakeBoxesVisible(bool visible);
    void focusFirstTabStop();
    void refuseForLackOfCredits(bool tellPlayer);
    void checkStakes() const;
    void settle(QLabel *place, tarvenna::DropDownBox *stakeBox);
    void closeRace();
    void stakeBoxChanged();
    void describeForScreenReaders();
    void setStartCaption(const QString &caption);
    void keepLaneLabelsReadable(int lane);
    void describeWinnings(bool raceOver);
    void announceFinish(int lane);
    void clearPlace(int lane);
    void clearTime(int lane);

    tarvenna::CuePlayer &cues_;
    tarvenna::Dialogs &dialogs_;
    std::function<int()> nextStep_;
    std::function<QString(const QString &)> locate_;
    tarvenna::TimeSource now_; // the race's stopwatch
    tarvenna::FrameClock frameClock_;
    tarvenna::WindowPause windowPause_;
    QChar timeSeparator_;
    QString skinOnField_; // the selector's text for the skin the field shows
    bool soundOn_ = true;
    std::optional<tarvenna::ComponentIndex> components_; // made once every control exists
};
