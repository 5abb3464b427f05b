// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/screenreader.h"
#include "platform/desktop/componentindex.h"
#include "platform/animation/frameclock.h"
#include "platform/animation/timesource.h"
#include "platform/animation/windowpause.h"
#include "platform/pictures/pictureloader.h"

#include <QWidget>
#include <functional>
#include <optional>

class QColor;
class QFrame;
class QLabel;
class QTimer;
class QToolButton;

namespace tarvenna {

namespace skins {
struct Skin;
}

class DropDownBox;
class Dialogs;
class GameSound;

// Where the window gets its sound, boxes, data, randomness and time. The program passes the real
// sound, boxes and data folders; randomness and time left empty are the real ones. Tests pass
// fakes, so a whole race plays with no sound, no modal box, no sleeping and no luck.
struct GameServices {
    GameSound *sound = nullptr; // required
    Dialogs *dialogs = nullptr; // required
    std::function<int()> nextStep; // a runner's step per tick: 2, 4 or 6 pixels
    TimeSource clock;              // monotonic milliseconds
    // Where a skin's folder lies, given its path relative to a folder of game data; left empty,
    // in the working folder.
    std::function<QString(const QString &)> locate;
};

// The race's state: one window, one race.
struct RaceState {
    qint32 finishCount = 0;
    qint64 raceStartTime = 0; // on the window's time source, ms
    qint64 raceWinnings = 0;  // 64 bits: a run of large stakes never wraps around
    qint64 creditTotal = 0;
};

// The game's one window: a header band with the START button, credits, winnings and the skin
// selector above six lanes, each with a runner, its place, its time and its stake box. Every
// control is reached by its designer name, as the handlers reach them.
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
    // Ctrl+N: a new game between races.
    void newGame();

    const RaceState &race() const { return race_; }

private:
    void createControls();
    void createHeader();
    void createLane(int lane, const QColor &colour);
    void createLines();
    void connectHandlers();
    void createGameKeys();

    // A lane's controls in this window, found by name (lanecontrol.h).
    template <class Control>
    Control *laneControl(const char *prefix, int lane) const;

    void pressStart();
    void setStakeBoxesVisible(bool visible);
    void focusFirstTabStop();
    void refuseForLackOfCredits(bool tellPlayer);
    void checkStakes() const;
    void settle(QLabel *place, DropDownBox *stakeBox);
    void closeRace();
    void stakeBoxChanged();
    void setStartCaption(const QString &caption);
    void keepLaneLabelsReadable(int lane);
    void finishSkinSwitch(quint64 request, const skins::Skin &skin,
                          std::vector<GifPicture> pictures, std::exception_ptr error);
    void showSkin(const skins::Skin &skin, std::vector<GifPicture> pictures);
    void keepSkinOnField();
    void clearPlaces();

    RaceState race_;

    // The header's controls and the lines, by their designer names, in creation order.
    QToolButton *start = nullptr; // START before a race, "Ставки" after it: the game's state
    QLabel *Label1 = nullptr;     // the credits
    QLabel *Label2 = nullptr;     // the credits' caption
    QLabel *Label3 = nullptr;     // the winnings' caption
    QLabel *Label4 = nullptr;     // the last race's winnings
    QLabel *Label5 = nullptr;     // "Позиция", over the places once a race is over
    QLabel *Label6 = nullptr;     // "Время", over the times once a race is over
    QLabel *Label7 = nullptr;     // the skin selector's caption
    DropDownBox *ComboBox1 = nullptr; // the skin selector
    QFrame *Panel2 = nullptr; // the start line
    QFrame *Panel1 = nullptr; // the finish line
    QTimer *Timer1 = nullptr;

    GameSound &sound_;
    Dialogs &dialogs_;
    std::function<int()> nextStep_;
    std::function<QString(const QString &)> locate_;
    TimeSource now_; // the race's stopwatch
    FrameClock frameClock_;
    WindowPause windowPause_;
    QChar timeSeparator_;
    QString skinOnField_; // the selector's text for the skin the field shows
    std::optional<ComponentIndex> components_; // made once every control exists
    std::optional<ScreenReader> screenReader_;
    quint64 skinRequests_ = 0; // skins chosen so far; the latest is the one to show
    // Last, so that it goes first: it waits for a load under way, which names no control.
    PictureLoader pictureLoader_;
};

} // namespace tarvenna
