// SPDX-License-Identifier: GPL-3.0-or-later
#include "unit1.h"

#include "game/controls.h"
#include "game/layout.h"
#include "game/readability.h"
#include "game/rules.h"
#include "game/skins.h"
#include "game/texts.h"
#include "platform/animation/gifanimator.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/dropdownbox.h"
#include "platform/desktop/windowhints.h"
#include "platform/sound/cueplayer.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <array>

using namespace tarvenna;
using namespace tarvenna::controls;

namespace {

using texts::BetsCaption;
using texts::BetsHint;
using texts::FirstFinisherCue;
using texts::StakeCue;
using texts::StartCaption;
using texts::StartCue;
using texts::StartHint;
using layout::LaneCount;

// A runner moves while its Left is below this and has finished once it is beyond it, wherever
// the finish line is drawn.
constexpr int FinishLeft = 625;

// Each run draws its steps from one generator seeded once from the system's entropy, so the six
// lanes' steps are independent of each other and of the clock.
std::function<int()> randomSteps()
{
    return [generator = QRandomGenerator::securelySeeded()]() mutable {
        return rules::runnerStep(generator);
    };
}

// The texts whose room the layout fixes, in pixels: each caption ends before the number beside
// it (the credits at 224, the winnings at 216), the header's rows 16 apart stay apart, the time
// column fits between its place and the window's edge, and the boxes' texts fit their fields.
QList<controls::TextSlot> textSlots()
{
    using layout::WindowWidth;
    constexpr int Row = 16, LaneRow = 24, Field = 21;
    return {{texts::CreditsCaption, 224 - 144, Row},
            {texts::WinningsCaption, 216 - 144, Row},
            {texts::SkinCaption, WindowWidth - 440, Row},
            {texts::TimeHeader, WindowWidth - 712, Row},
            {QStringLiteral("00:000"), WindowWidth - 720, LaneRow}, // the widest race time
            {StartCaption, 105 - 8, 22},
            {BetsCaption, 105 - 8, 22},
            {rules::NoStake, 145 - 32, Field},
            {texts::StandardSkin, 177 - 28, Field},
            {texts::CarsSkin, 177 - 28, Field}};
}

// What a place label stands for, told to a screen reader until its runner is in.
QString placeDescription(int lane)
{
    return QStringLiteral("Место на дорожке %1").arg(lane);
}

constexpr std::array StakeHandlers = {&TForm1::cbox1Change, &TForm1::cbox2Change,
                                      &TForm1::cbox3Change, &TForm1::cbox4Change,
                                      &TForm1::cbox5Change, &TForm1::cbox6Change};

} // namespace

TForm1::TForm1(GameServices services, QWidget *parent)
    : QWidget(parent),
      cues_(*services.cues),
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
    setFont(windowFont(textSlots()));
    setAutoFillBackground(true);
    setColour(this, palette().color(QPalette::Button));

    createControls();
    components_.emplace(this);
    for (int lane = 1; lane <= LaneCount; ++lane)
        keepLaneLabelsReadable(lane);
    describeForScreenReaders();
    connectHandlers();
    createGameKeys();
    windowPause_.follow(this);
    for (int lane = 1; lane <= LaneCount; ++lane)
        laneControl<GifAnimator>("i", lane)->enableAutoSize();

    move(layout::placement(size(), screen()->availableGeometry()));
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
        createLane(lane, colours[lane - 1]);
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
    start->setText(StartCaption);
    start->setGeometry(0, 8, 105, 22);
    start->setEnabled(false);
    // The button takes no focus, so the keyboard reaches it through the window's own shortcut;
    // a shortcut of the button's would be dropped each time its caption changes.
    auto *startKey = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(startKey, &QShortcut::activated, start, &QToolButton::animateClick);

    Label1 = createLabel(this, "Label1", {224, 8}, texts::StartingCredits);
    Label2 = createLabel(this, "Label2", {144, 8}, texts::CreditsCaption);
    Label3 = createLabel(this, "Label3", {144, 24}, texts::WinningsCaption);
    Label4 = createLabel(this, "Label4", {216, 24}, QStringLiteral("0"));
    Label5 = createLabel(this, "Label5", {224, 64}, texts::PlaceHeader);
    Label6 = createLabel(this, "Label6", {712, 64}, texts::TimeHeader);
    Label7 = createLabel(this, "Label7", {440, 8}, texts::SkinCaption);
    Label5->hide();
    Label6->hide();

    ComboBox1 = createDropDown(this, QStringLiteral("ComboBox1"), {440, 24, 177, 21},
                               skins::names(), skins::standard().name);
    ComboBox1->setCurrentIndex(0);
    ComboBox1->setFrame(false);
}

void TForm1::createLane(int lane, const QColor &colour)
{
    const layout::LaneLayout &lanes = layout::Lanes[lane - 1];
    const QString number = QString::number(lane);
    QFrame *strip = createLaneStrip(this, "Panel" + QString::number(lane + 2),
                                    {0, lanes.top, layout::WindowWidth, lanes.height}, colour);
    createLabel(strip, "sc" + number, {240, lanes.labelRow});
    createLabel(strip, "l" + number, {720, lanes.labelRow});

    auto *runner = new GifAnimator(frameClock_, strip);
    runner->setObjectName("i" + number);
    runner->setPicture(GifPicture::load(":/runners/" + number + ".gif"));
    runner->setGeometry(lanes.runner);

    auto *stakeBox = createDropDown(strip, "cbox" + number, {320, 16, 145, 21},
                                    {QStringLiteral("50"), QStringLiteral("100"),
                                     QStringLiteral("200")},
                                    rules::NoStake);
    stakeBox->setClickSelectsText(rules::NoStake); // the stake typed next replaces it
}

void TForm1::createLines()
{
    Panel2 = createLine(this, QStringLiteral("Panel2"), {72, 89, 3, 354}, Qt::black);
    Panel1 = createLine(this, QStringLiteral("Panel1"), {635, 89, 3, 354}, Qt::red);
}

void TForm1::connectHandlers()
{
    // F5's animated click releases the button 100 ms later even if it was disabled meanwhile,
    // by a click that started the race; a disabled START is never pressed.
    auto pressStart = [this] {
        if (start->isEnabled())
            startClick();
    };
    connect(start, &QToolButton::clicked, this, guarded(dialogs_, pressStart));
    connect(Timer1, &QTimer::timeout, this, guarded(dialogs_, [this] { Timer1Timer(); }));
    for (int lane = 0; lane < LaneCount; ++lane) {
        auto handler = guarded(dialogs_, [this, lane] { (this->*StakeHandlers[lane])(); });
        connect(laneControl<DropDownBox>("cbox", lane + 1), &DropDownBox::changedByPlayer, this,
                handler);
    }
    connect(ComboBox1, &DropDownBox::changedByPlayer, this,
            guarded(dialogs_, [this] { ComboBox1Change(); }));
}

// By name and not by member on purpose: the handlers answer to whatever control bears the name,
// with the game's lookup rules; see docs/DESIGN.md.
template <class Control>
Control *TForm1::laneControl(const char *prefix, int lane) const
{
    return components_->find<Control>(QLatin1String(prefix) + QString::number(lane));
}

void TForm1::setStakeBoxesVisible(bool visible)
{
    for (int lane = 1; lane <= LaneCount; ++lane)
        laneControl<QComboBox>("cbox", lane)->setVisible(visible);
}

// Stakes are checked before anything is reset, so a mistyped stake costs the player nothing.
void TForm1::checkStakes() const
{
    for (int lane = 1; lane <= LaneCount; ++lane) {
        const QString stake = laneControl<QComboBox>("cbox", lane)->currentText();
        if (stake != rules::NoStake)
            rules::stakeValue(stake);
    }
}

void TForm1::startClick()
{
    checkStakes();
    raceWinnings = 0;
    setCaption(Label4, QStringLiteral("0"));
    describeWinnings(false);
    finishCount = 0;
    for (int lane = 1; lane <= LaneCount; ++lane)
        laneControl<GifAnimator>("i", lane)->setLeft(0);
    for (int lane = 1; lane <= LaneCount; ++lane)
        laneControl<GifAnimator>("i", lane)->setAnimate(true);
    for (int lane = 1; lane <= LaneCount; ++lane)
        clearPlace(lane);
    // The focus rests on the window, where a stray key does nothing; Tab still reaches the
    // selector. Taken before the boxes hide, so it never passes through the selector's text.
    setFocus();
    setStakeBoxesVisible(false);
    Label5->hide();
    Label6->hide();

    // The caption is the game's state: no flag beside it says whether a race or the stakes come.
    const bool ready = start->text() == StartCaption;
    if (ready) {
        playCue(StartCue);
        start->setEnabled(false);
    }
    raceStartTime = now_();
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
            laneControl<QComboBox>("cbox", 1)->setFocus(Qt::TabFocusReason); // the next stake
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
            QLabel *time = laneControl<QLabel>("l", lane);
            // Named once while its time runs: a screen reader is not told of every tick.
            if (time->accessibleName() != texts::TimeRunning)
                time->setAccessibleName(texts::TimeRunning);
            showTime(time, rules::formatElapsed(now_() - raceStartTime, timeSeparator_));
        }
        if (runner->left() > FinishLeft && runner->animate()) {
            runner->setAnimate(false);
            ++finishCount;
            if (finishCount == 1)
                playCue(FirstFinisherCue);
            latestPlace = laneControl<QLabel>("sc", lane);
            latestStake = laneControl<DropDownBox>("cbox", lane);
            announceFinish(lane);
            setCaption(latestPlace, QString::number(finishCount));
        }
        // Settled after every lane, not once per tick, as the game always has: a failing box
        // stops the rest of this tick only. Later lanes of this tick present the same finisher
        // again; its box reads "no stake" by then, so it is settled once.
        settle(latestPlace, latestStake);
    }
    if (finishCount == LaneCount)
        closeRace();
}

// The payout is read from the place label's text: the label is the one record of the place.
void TForm1::settle(QLabel *place, DropDownBox *stakeBox)
{
    const int factor = rules::payoutFactor(place ? place->text() : QString());
    if (factor == 0 || stakeBox->currentText() == rules::NoStake)
        return;
    raceWinnings += qint64(factor) * rules::stakeValue(stakeBox->currentText());
    stakeBox->setGameText(rules::NoStake);
}

void TForm1::closeRace()
{
    Timer1->stop();
    setStartCaption(BetsCaption);
    for (int lane = 1; lane <= LaneCount; ++lane)
        laneControl<DropDownBox>("cbox", lane)->setGameText(rules::NoStake);
    start->setEnabled(true);
    setCaption(Label4, QString::number(raceWinnings));

    creditTotal = Label1->text().toLongLong();
    creditTotal += raceWinnings;
    setCaption(Label1, QString::number(creditTotal));
    Label5->show();
    Label6->show();
    describeWinnings(true);
}

void TForm1::stakeBoxChanged()
{
    start->setEnabled(true);
    playCue(StakeCue);
}

void TForm1::cbox1Change() { stakeBoxChanged(); }
void TForm1::cbox2Change() { stakeBoxChanged(); }
void TForm1::cbox3Change() { stakeBoxChanged(); }
void TForm1::cbox4Change() { stakeBoxChanged(); }
void TForm1::cbox5Change() { stakeBoxChanged(); }
void TForm1::cbox6Change() { stakeBoxChanged(); }

// A skin is switched all or nothing: the six pictures are read first, and only when all of them
// load does the field change, so a bad file never leaves a blank runner or a half-switched field.
// They come from one folder, the first that has the skin: a player's skin is never mixed with
// pictures of another.
void TForm1::ComboBox1Change()
{
    const skins::Skin *skin = skins::find(ComboBox1->currentText());
    if (!skin)
        return; // a partly typed name changes nothing

    std::array<GifPicture, LaneCount> pictures;
    try {
        PictureBudget budget(skins::SkinBudgetBytes, skins::SkinBudgetPixels,
                             devicePixelRatioF());
        const QString folder = locate_(skins::folderPath(*skin));
        for (int lane = 1; lane <= LaneCount; ++lane)
            pictures[lane - 1] = GifPicture::load(skins::picturePath(folder, lane), &budget);
    } catch (...) {
        // The field keeps its skin; the selector shows it again, so the player can retry at once.
        ComboBox1->setCurrentIndex(ComboBox1->findText(skinOnField_));
        ComboBox1->setGameText(skinOnField_);
        throw;
    }

    for (int lane = 1; lane <= LaneCount; ++lane) {
        auto *runner = laneControl<GifAnimator>("i", lane);
        runner->setPicture(std::move(pictures[lane - 1]));
        runner->setTop(skin->runnerTops[lane - 1]);
    }
    Panel2->move(skin->startLine, Panel2->y());
    Panel1->move(skin->finishLine, Panel1->y());
    const auto colours = skin->laneColours(palette());
    for (int lane = 1; lane <= LaneCount; ++lane) {
        setColour(laneControl<QFrame>("Panel", lane + 2), colours[lane - 1]);
        keepLaneLabelsReadable(lane);
    }
    skinOnField_ = skin->name;
}

// A screen reader hears what a sighted player reads off the layout: which lane a stake box,
// a runner or a place belongs to, and which caption a number stands beside. Nothing visible
// changes. Stake boxes name their text field too: on Linux a combo box is named by its value.
void TForm1::describeForScreenReaders()
{
    for (int lane = 1; lane <= LaneCount; ++lane) {
        const QString number = QString::number(lane);
        laneControl<QFrame>("Panel", lane + 2)->setAccessibleName("Дорожка " + number);
        laneControl<GifAnimator>("i", lane)->setAccessibleName("Бегун на дорожке " + number);
        laneControl<QLabel>("sc", lane)->setAccessibleDescription(placeDescription(lane));
        laneControl<QLabel>("l", lane)->setAccessibleDescription("Время на дорожке " + number);
        auto *stakeBox = laneControl<QComboBox>("cbox", lane);
        stakeBox->setAccessibleName("Ставка на дорожку " + number);
        stakeBox->lineEdit()->setAccessibleName(stakeBox->accessibleName());
    }
    ComboBox1->setAccessibleName(texts::SkinSelectorName);
    ComboBox1->lineEdit()->setAccessibleName(texts::SkinSelectorName);
    // A label's buddy is what it labels; the numbers come before their captions in the window.
    Label2->setBuddy(Label1);
    Label3->setBuddy(Label4);
    Label7->setBuddy(ComboBox1);
    Label1->setAccessibleDescription(Label2->text());
    describeWinnings(false);
    setStartCaption(start->text());
}

// The caption is the button's state, so what the button does is told along with it, to the eye
// and to the ear alike.
void TForm1::setStartCaption(const QString &caption)
{
    start->setText(caption);
    start->setToolTip(caption == BetsCaption ? BetsHint : StartHint);
    start->setAccessibleDescription(caption == BetsCaption ? texts::BetsDescription
                                                           : texts::StartDescription);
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

// The winnings carry their caption. A race's end is told to a screen reader as a change of that
// description, since the places and the winnings change while the focus stays where it was.
void TForm1::describeWinnings(bool raceOver)
{
    Label4->setAccessibleDescription(
        raceOver ? QStringLiteral("Забег окончен, выигрыш %1").arg(raceWinnings) : Label3->text());
}

// A finish is told once, as the race's end is, by a change of a description: the place label's
// says which lane came in where. The time label, still now, is named by the time it shows.
void TForm1::announceFinish(int lane)
{
    QLabel *time = laneControl<QLabel>("l", lane);
    time->setAccessibleName(time->text());
    laneControl<QLabel>("sc", lane)
        ->setAccessibleDescription(texts::finishAnnouncement(lane, finishCount));
}

void TForm1::clearPlace(int lane)
{
    auto *place = laneControl<QLabel>("sc", lane);
    setCaption(place, {});
    place->setAccessibleDescription(placeDescription(lane));
}

// An emptied time label is named by its empty text again.
void TForm1::clearTime(int lane)
{
    auto *time = laneControl<QLabel>("l", lane);
    setCaption(time, {});
    time->setAccessibleName({});
}

// The window's keys take the focus from no control, so they work wherever it is.
void TForm1::createGameKeys()
{
    auto *newGameKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
    connect(newGameKey, &QShortcut::activated, this, guarded(dialogs_, [this] { newGame(); }));
    auto *soundKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), this);
    connect(soundKey, &QShortcut::activated, this, [this] { switchSound(); });
}

// A new game is the window as the program starts it, with the skin kept. A race under way is
// not cut short; between races it is also the way out when the credits are gone.
void TForm1::newGame()
{
    if (Timer1->isActive())
        return;
    raceWinnings = 0;
    finishCount = 0;
    setCaption(Label1, texts::StartingCredits);
    setCaption(Label4, QStringLiteral("0"));
    describeWinnings(false);
    for (int lane = 1; lane <= LaneCount; ++lane) {
        auto *runner = laneControl<GifAnimator>("i", lane);
        runner->setLeft(0);
        runner->setAnimate(true);
        clearPlace(lane);
        clearTime(lane);
        auto *stakeBox = laneControl<DropDownBox>("cbox", lane);
        stakeBox->setCurrentIndex(-1);
        stakeBox->setGameText(rules::NoStake);
    }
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

void TForm1::switchSound()
{
    soundOn_ = !soundOn_;
}

// With the sound off nothing plays, not even the alert a missing cue falls back to. A cue is
// played from the first data folder that holds its file.
void TForm1::playCue(const QString &cue)
{
    if (soundOn_)
        cues_.play(locate_(cue));
}
