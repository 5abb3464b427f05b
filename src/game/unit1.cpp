// SPDX-License-Identifier: GPL-3.0-or-later
#include "unit1.h"

#include "game/controls.h"
#include "game/lanecontrol.h"
#include "game/layout.h"
#include "game/readability.h"
#include "game/rules.h"
#include "game/skins.h"
#include "game/texts.h"
#include "platform/animation/gifanimator.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/dropdownbox.h"
#include "platform/desktop/windowhints.h"
#include "platform/pictures/picturememory.h"
#include "platform/sound/gamesound.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <array>

namespace tarvenna {

using namespace controls;

namespace {

using texts::BetsCaption;
using texts::BetsHint;
using texts::StartCaption;
using texts::StartHint;
using layout::LaneCount;
using layout::laneIndex;

// A runner moves while its Left is below this and has finished once it is beyond it, wherever
// the finish line is drawn.
constexpr int FinishLeft = 625;

// Each run draws its steps from Qt's shared generator, seeded once from the system's entropy, so
// the six lanes' steps are independent of each other and of the clock. It is seeded when the first
// step is drawn: its 624 words of entropy cost nothing before the first race, where seeding one at
// start-up took half a millisecond.
std::function<int()> randomSteps()
{
    return [] { return rules::runnerStep(*QRandomGenerator::global()); };
}

constexpr std::array StakeHandlers = {&TForm1::cbox1Change, &TForm1::cbox2Change,
                                      &TForm1::cbox3Change, &TForm1::cbox4Change,
                                      &TForm1::cbox5Change, &TForm1::cbox6Change};

} // namespace

TForm1::TForm1(GameServices services, QWidget *parent)
    : QWidget(parent),
      sound_(*services.sound),
      dialogs_(*services.dialogs),
      nextStep_(services.nextStep ? std::move(services.nextStep) : randomSteps()),
      locate_(services.locate ? std::move(services.locate)
                              : [](const QString &relative) { return relative; }),
      now_(services.clock ? std::move(services.clock) : monotonicMilliseconds()),
      frameClock_(now_),
      windowPause_(frameClock_),
      timeSeparator_(rules::timeSeparator(QLocale::system())),
      skinOnField_(skins::standard().name)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(texts::WindowTitle);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(layout::WindowWidth, layout::WindowHeight);
    forbidResizing(this);
    setFont(windowFont(layout::textSlots(skins::names())));
    setAutoFillBackground(true);
    setColour(this, palette().color(QPalette::Button));

    createControls();
    components_.emplace(this);
    for (int lane = 1; lane <= LaneCount; ++lane)
        keepLaneLabelsReadable(lane);
    screenReader_.emplace(*components_);
    screenReader_->describeWindow();
    setStartCaption(StartCaption);
    connectHandlers();
    createGameKeys();
    windowPause_.follow(this);
    for (int lane = 1; lane <= LaneCount; ++lane)
        laneControl<GifAnimator>("i", lane)->enableAutoSize();

    placeByFrame(this, layout::placement);
    focusFirstTabStop();
}

// The runners use frameClock_, a member, and members go before QWidget deletes the children: so
// the window deletes its controls first, and the clock outlives every runner.
TForm1::~TForm1()
{
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

// Controls are created in the order they stack: later ones lie above earlier ones.
void TForm1::createControls()
{
    createHeader();
    const auto colours = skins::standard().laneColours(palette());
    for (int lane = 1; lane <= LaneCount; ++lane)
        createLane(lane, colours[laneIndex(lane)]);
    createLines();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
}

void TForm1::createHeader()
{
    start = new QToolButton(this);
    start->setObjectName(QStringLiteral("start"));
    start->setAutoRaise(true); // a flat button
    start->setFocusPolicy(Qt::NoFocus);
    start->setGeometry(layout::start);
    start->setEnabled(false);

    Label1 = createLabel(this, "Label1", layout::Label1, texts::StartingCredits);
    Label2 = createLabel(this, "Label2", layout::Label2, texts::CreditsCaption);
    Label3 = createLabel(this, "Label3", layout::Label3, texts::WinningsCaption);
    Label4 = createLabel(this, "Label4", layout::Label4, QStringLiteral("0"));
    Label5 = createLabel(this, "Label5", layout::Label5, texts::PlaceHeader);
    Label6 = createLabel(this, "Label6", layout::Label6, texts::TimeHeader);
    Label7 = createLabel(this, "Label7", layout::Label7, texts::SkinCaption);
    Label5->hide();
    Label6->hide();

    ComboBox1 = createDropDown(this, QStringLiteral("ComboBox1"), layout::ComboBox1,
                               skins::names(), skins::standard().name);
    ComboBox1->setCurrentIndex(0);
    ComboBox1->setFrame(false);
}

void TForm1::createLane(int lane, const QColor &colour)
{
    const layout::LaneLayout &lanes = layout::Lanes[laneIndex(lane)];
    const QString number = QString::number(lane);
    QFrame *strip = createLaneStrip(this, "Panel" + QString::number(lane + 2),
                                    layout::strip(lanes), colour);
    createLabel(strip, "sc" + number, {layout::PlaceLeft, lanes.labelRow});
    createLabel(strip, "l" + number, {layout::TimeLeft, lanes.labelRow});

    auto *runner = new GifAnimator(frameClock_, strip);
    runner->setObjectName("i" + number);
    // The window's first paint shows each runner's first frame; the others come right after it.
    runner->setPicture(GifPicture::loadFirstFrame(":/runners/" + number + ".gif"));
    runner->setGeometry(lanes.runner);

    auto *stakeBox = createDropDown(strip, "cbox" + number, layout::StakeBox,
                                    {QStringLiteral("50"), QStringLiteral("100"),
                                     QStringLiteral("200")},
                                    rules::NoStake);
    stakeBox->setClickSelectsText(rules::NoStake); // the stake typed next replaces it
}

void TForm1::createLines()
{
    Panel2 = createLine(this, QStringLiteral("Panel2"), layout::Panel2, Qt::black);
    Panel1 = createLine(this, QStringLiteral("Panel1"), layout::Panel1, Qt::red);
}

void TForm1::connectHandlers()
{
    // A screen reader can press START whatever else is open; while one of the game's boxes is
    // waiting or open, START is not there to be pressed, as for the mouse.
    connect(start, &QToolButton::clicked, this, guarded(dialogs_, [this] { pressStart(); }));
    connect(Timer1, &QTimer::timeout, this, guarded(dialogs_, [this] { Timer1Timer(); }));
    for (int lane = 1; lane <= LaneCount; ++lane) {
        auto handler = guarded(dialogs_, [this, lane] { (this->*StakeHandlers[laneIndex(lane)])(); });
        connect(laneControl<DropDownBox>("cbox", lane), &DropDownBox::changedByPlayer, this,
                handler);
    }
    connect(ComboBox1, &DropDownBox::changedByPlayer, this,
            guarded(dialogs_, [this] { ComboBox1Change(); }));
}

void TForm1::pressStart()
{
    if (start->isEnabled() && !dialogs_.boxOpen())
        startClick();
}

template <class Control>
Control *TForm1::laneControl(const char *prefix, int lane) const
{
    return tarvenna::laneControl<Control>(*components_, prefix, lane);
}

void TForm1::setStakeBoxesVisible(bool visible)
{
    for (int lane = 1; lane <= LaneCount; ++lane)
        laneControl<DropDownBox>("cbox", lane)->setVisible(visible);
}

// Stakes are checked before anything is reset, so a mistyped stake costs the player nothing.
void TForm1::checkStakes() const
{
    for (int lane = 1; lane <= LaneCount; ++lane) {
        const QString stake = laneControl<DropDownBox>("cbox", lane)->currentText();
        if (stake != rules::NoStake)
            rules::stakeValue(stake);
    }
}

void TForm1::startClick()
{
    checkStakes();
    race_.raceWinnings = 0;
    setCaption(Label4, QStringLiteral("0"));
    race_.finishCount = 0;
    for (int lane = 1; lane <= LaneCount; ++lane)
        laneControl<GifAnimator>("i", lane)->setLeft(0);
    for (int lane = 1; lane <= LaneCount; ++lane)
        laneControl<GifAnimator>("i", lane)->setAnimate(true);
    clearPlaces();
    // The focus rests on the window, where a stray key does nothing; Tab still reaches the
    // selector. Taken before the boxes hide, so it never passes through the selector's text.
    setFocus();
    setStakeBoxesVisible(false);
    Label5->hide();
    Label6->hide();

    // The caption is the game's state: no flag beside it says whether a race or the stakes come.
    const bool ready = start->text() == StartCaption;
    if (ready) {
        sound_.play(Cue::Start);
        start->setEnabled(false);
    }
    race_.raceStartTime = now_();
    if (ready) {
        Timer1->start();
        if (!Timer1->isActive())
            throw GameError(QStringLiteral("Not enough timers available"));
    }

    // With no credits left the game ends here: the player is told once, and START stays off.
    // The credits are judged by their caption, compared as text, as the game always has.
    const bool outOfCredits = rules::creditsExhausted(Label1->text());
    if (outOfCredits)
        refuseForLackOfCredits(true);
    if (start->text() == BetsCaption) {
        setStakeBoxesVisible(true);
        setStartCaption(StartCaption);
        if (outOfCredits)
            refuseForLackOfCredits(false);
        else
            laneControl<DropDownBox>("cbox", 1)->setFocus(Qt::TabFocusReason); // the next stake
    }
}

void TForm1::refuseForLackOfCredits(bool tellPlayer)
{
    setStakeBoxesVisible(false);
    if (tellPlayer)
        dialogs_.showMessage(texts::OutOfCredits);
    start->setEnabled(false);
}

void TForm1::Timer1Timer()
{
    QLabel *latestPlace = nullptr;
    DropDownBox *latestStake = nullptr;
    for (int lane = 1; lane <= LaneCount; ++lane) {
        const int step = nextStep_();
        auto *runner = laneControl<GifAnimator>("i", lane);
        if (runner->left() < FinishLeft) {
            runner->setLeft(runner->left() + step);
            screenReader_->timeRunning(lane);
            showTime(laneControl<QLabel>("l", lane),
                     rules::formatElapsed(now_() - race_.raceStartTime, timeSeparator_));
        }
        if (runner->left() > FinishLeft && runner->animate()) {
            runner->setAnimate(false);
            ++race_.finishCount;
            if (race_.finishCount == 1)
                sound_.play(Cue::FirstFinisher);
            latestPlace = laneControl<QLabel>("sc", lane);
            latestStake = laneControl<DropDownBox>("cbox", lane);
            screenReader_->finished(lane, race_.finishCount);
            setCaption(latestPlace, QString::number(race_.finishCount));
        }
        // Settled after every lane, not once per tick, as the game always has: a failing box
        // stops the rest of this tick only. Later lanes of this tick present the same finisher
        // again; its box reads "no stake" by then, so it is settled once.
        settle(latestPlace, latestStake);
    }
    if (race_.finishCount == LaneCount)
        closeRace();
}

// The payout is read from the place label's text: the label is the one record of the place.
void TForm1::settle(QLabel *place, DropDownBox *stakeBox)
{
    if (!place)
        return; // no runner has finished yet
    const int factor = rules::payoutFactor(place->text());
    if (factor == 0 || stakeBox->currentText() == rules::NoStake)
        return;
    race_.raceWinnings += qint64(factor) * rules::stakeValue(stakeBox->currentText());
    stakeBox->setGameText(rules::NoStake);
}

void TForm1::closeRace()
{
    Timer1->stop();
    setStartCaption(BetsCaption);
    for (int lane = 1; lane <= LaneCount; ++lane)
        laneControl<DropDownBox>("cbox", lane)->setGameText(rules::NoStake);
    start->setEnabled(true);
    setCaption(Label4, QString::number(race_.raceWinnings));

    race_.creditTotal = Label1->text().toLongLong();
    race_.creditTotal += race_.raceWinnings;
    setCaption(Label1, QString::number(race_.creditTotal));
    Label5->show();
    Label6->show();
    screenReader_->raceOver(race_.raceWinnings, race_.creditTotal);
}

void TForm1::stakeBoxChanged()
{
    start->setEnabled(true);
    sound_.play(Cue::Stake);
}

void TForm1::cbox1Change() { stakeBoxChanged(); }
void TForm1::cbox2Change() { stakeBoxChanged(); }
void TForm1::cbox3Change() { stakeBoxChanged(); }
void TForm1::cbox4Change() { stakeBoxChanged(); }
void TForm1::cbox5Change() { stakeBoxChanged(); }
void TForm1::cbox6Change() { stakeBoxChanged(); }

namespace {

// A skin that costs at most this switches at once, as the real skins, under 0.1 megapixel, do;
// a bigger one is decoded on the loader's thread while the window goes on.
constexpr PictureLimits SwitchedAtOnce{.bytes = qint64(16) << 20, .pixels = qint64(1) << 20};

} // namespace

// A skin is switched all or nothing: the six pictures are read first, and only when all of them
// load does the field change, so a bad file never leaves a blank runner or a half-switched field.
// A skin past its budget is refused from the pictures' headers, before any is decoded.
// They come from one folder, the first that has the skin: a player's skin is never mixed with
// pictures of another.
void TForm1::ComboBox1Change()
{
    const skins::Skin *skin = skins::find(ComboBox1->currentText());
    if (!skin)
        return; // a partly typed name changes nothing

    const quint64 request = ++skinRequests_; // a load under way for an earlier choice goes stale
    try {
        const QString folder = locate_(skins::folderPath(*skin));
        QStringList paths;
        for (int lane = 1; lane <= LaneCount; ++lane)
            paths << skins::picturePath(folder, lane);
        const PictureBudget budget(skins::SkinBudget, devicePixelRatioF());
        PictureBudget cost = budget;
        GifPicture::chargeTogether(paths, cost);
        const bool big =
            cost.spent() > SwitchedAtOnce.bytes || cost.pixelsSpent() > SwitchedAtOnce.pixels;
        if (big && pictureLoader_.start(
                       [paths, budget] { return GifPicture::loadTogether(paths, budget); },
                       [this, request, skin](std::vector<GifPicture> pictures,
                                             std::exception_ptr error) {
                           guarded(dialogs_, [&] {
                               finishSkinSwitch(request, *skin, std::move(pictures), error);
                           })();
                       }))
            return;
        showSkin(*skin, GifPicture::loadTogether(paths, budget));
    } catch (...) {
        keepSkinOnField();
        throw;
    }
}

// A load the player has since chosen another skin over changes nothing, its error included.
void TForm1::finishSkinSwitch(quint64 request, const skins::Skin &skin,
                              std::vector<GifPicture> pictures, std::exception_ptr error)
{
    if (request != skinRequests_) {
        pictures.clear();
        giveBackFreedMemory();
        return;
    }
    if (error) {
        keepSkinOnField();
        std::rethrow_exception(error);
    }
    showSkin(skin, std::move(pictures));
}

void TForm1::showSkin(const skins::Skin &skin, std::vector<GifPicture> pictures)
{
    for (int lane = 1; lane <= LaneCount; ++lane) {
        auto *runner = laneControl<GifAnimator>("i", lane);
        runner->setPicture(std::move(pictures[laneIndex(lane)]));
        runner->setTop(skin.runnerTops[laneIndex(lane)]);
    }
    Panel2->move(skin.startLine, Panel2->y());
    Panel1->move(skin.finishLine, Panel1->y());
    const auto colours = skin.laneColours(palette());
    for (int lane = 1; lane <= LaneCount; ++lane) {
        setColour(laneControl<QFrame>("Panel", lane + 2), colours[laneIndex(lane)]);
        keepLaneLabelsReadable(lane);
    }
    skinOnField_ = skin.name;
    giveBackFreedMemory(); // the pictures of the skin before
}

// The field keeps its skin; the selector shows it again, so the player can retry at once.
void TForm1::keepSkinOnField()
{
    ComboBox1->setCurrentIndex(ComboBox1->findText(skinOnField_));
    ComboBox1->setGameText(skinOnField_);
    giveBackFreedMemory(); // what was decoded before the error
}

// The caption is the button's state, so what the button does is told along with it, to the eye
// and to the ear alike.
void TForm1::setStartCaption(const QString &caption)
{
    start->setText(caption);
    start->setToolTip(caption == BetsCaption ? BetsHint : StartHint);
    screenReader_->startCaptionChanged(caption);
}

// The labels of a lane take the system's text colour, unless it cannot be read on the lane.
void TForm1::keepLaneLabelsReadable(int lane)
{
    const QColor system = palette().color(QPalette::WindowText);
    const QColor laneColour =
        laneControl<QFrame>("Panel", lane + 2)->palette().color(QPalette::Window);
    QPalette text; // sets only the text colour: the background stays the lane's
    text.setColor(QPalette::WindowText, readability::readableTextColour(system, laneColour));
    for (QLabel *label : {laneControl<QLabel>("sc", lane), laneControl<QLabel>("l", lane)})
        label->setPalette(text);
}

// A race starts or a new game does: no lane has its place yet.
void TForm1::clearPlaces()
{
    for (int lane = 1; lane <= LaneCount; ++lane)
        setCaption(laneControl<QLabel>("sc", lane), {});
    screenReader_->placesOpened();
}

// The window's keys take the focus from no control, so they work wherever it is.
void TForm1::createGameKeys()
{
    // START takes no focus, so the keyboard reaches it through the window's own shortcut; a
    // shortcut of the button's would be dropped each time its caption changes. F5 presses it at
    // once, so that the stakes close with the key and a key typed after it changes none; the
    // button only shows its press for a moment.
    auto *startKey = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(startKey, &QShortcut::activated, this, guarded(dialogs_, [this] {
                // Shown once pressed, refused or not: disabling the button would lift it.
                const auto showPress = qScopeGuard([this, pressable = start->isEnabled()] {
                    if (pressable)
                        showPressedAMoment(start);
                });
                pressStart();
            }));
    auto *newGameKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
    connect(newGameKey, &QShortcut::activated, this, guarded(dialogs_, [this] { newGame(); }));
    // Ctrl+M switches the sound off, and on again, for the rest of the run.
    auto *soundKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), this);
    connect(soundKey, &QShortcut::activated, this,
            [this] { sound_.setEnabled(!sound_.isEnabled()); });
}

// A new game is the window as the program starts it, with the skin kept. A race under way is
// not cut short; between races it is also the way out when the credits are gone.
void TForm1::newGame()
{
    if (Timer1->isActive())
        return;
    race_.raceWinnings = 0;
    race_.finishCount = 0;
    setCaption(Label1, texts::StartingCredits);
    setCaption(Label4, QStringLiteral("0"));
    clearPlaces();
    for (int lane = 1; lane <= LaneCount; ++lane) {
        auto *runner = laneControl<GifAnimator>("i", lane);
        runner->setLeft(0);
        runner->setAnimate(true);
        setCaption(laneControl<QLabel>("l", lane), {});
        auto *stakeBox = laneControl<DropDownBox>("cbox", lane);
        stakeBox->setCurrentIndex(-1);
        stakeBox->setGameText(rules::NoStake);
    }
    screenReader_->timesCleared();
    setStakeBoxesVisible(true);
    Label5->hide();
    Label6->hide();
    setStartCaption(StartCaption);
    start->setEnabled(false);
    focusFirstTabStop();
}

// The skin selector, the first tab stop, with its text selected as the keyboard reaches it.
void TForm1::focusFirstTabStop()
{
    ComboBox1->setFocus();
    ComboBox1->lineEdit()->selectAll();
}

} // namespace tarvenna
