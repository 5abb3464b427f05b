// SPDX-License-Identifier: GPL-3.0-or-later
#include "unit1.h"

#include "game/rules.h"
#include "game/texts.h"
#include "platform/cueplayer.h"
#include "platform/dialogs.h"
#include "platform/dropdownbox.h"
#include "platform/gifanimator.h"
#include "platform/windowhints.h"

#include <QComboBox>
#include <QCompleter>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <cmath>

using namespace tarvenna;

namespace {

using texts::BetsCaption;
using texts::BetsHint;
using texts::CarsSkin;
using texts::FirstFinisherCue;
using texts::StakeCue;
using texts::StandardSkin;
using texts::StartCaption;
using texts::StartCue;
using texts::StartHint;

constexpr int LaneCount = 6;
constexpr int WindowWidth = 771;
constexpr int WindowHeight = 434;
// A runner moves while its Left is below this and has finished once it is beyond it, wherever
// the finish line is drawn.
constexpr int FinishLeft = 625;
// Far above any stake or skin name, and low enough that each keystroke's completion and layout
// stay quick however much is typed or pasted.
constexpr int MaxBoxText = 500;
// What a skin's six pictures may cost together, drawn copies included. The real skins need under
// 2 MiB; six runners of 100 × 100 pixels and 100 frames each still fit four times over.
constexpr qint64 SkinBudgetBytes = qint64(256) << 20;

// Each run draws its steps from one generator seeded once from the system's entropy, so the six
// lanes' steps are independent of each other and of the clock.
std::function<int()> randomSteps()
{
    return [generator = QRandomGenerator::securelySeeded()]() mutable {
        return rules::runnerStep(generator);
    };
}

QFont windowFont()
{
    // Metrics close to the classic 8-point desktop font, so every caption fits its slot.
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPixelSize(11);
    return font;
}

void setCaption(QLabel *label, const QString &text)
{
    label->setText(text);
    label->adjustSize(); // labels size themselves to their text
}

// Every race time has the same shape, "ss:zzz". The first time a label shows takes the size of
// the widest such time, which it keeps: each new time then only repaints the label, where
// sizing it to its text would lay the text out again and resize it on every tick. The size
// beyond the text is filled in the lane's own colour, so the label looks as one sized to it.
void showTime(QLabel *label, const QString &time)
{
    if (label->text().isEmpty()) {
        const QFontMetrics metrics = label->fontMetrics();
        QChar widestDigit = u'0';
        for (QChar digit = u'1'; digit <= u'9'; digit = QChar(digit.unicode() + 1)) {
            if (metrics.horizontalAdvance(digit) > metrics.horizontalAdvance(widestDigit))
                widestDigit = digit;
        }
        QString widest = time;
        for (QChar &c : widest) {
            if (c.isDigit())
                c = widestDigit;
        }
        setCaption(label, widest);
        label->setFixedSize(label->size());
    }
    label->setText(time);
}

QLabel *createLabel(QWidget *parent, const QString &name, QPoint position, const QString &text = {})
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAutoFillBackground(true); // opaque, in the colour of its parent
    label->move(position);
    setCaption(label, text);
    return label;
}

DropDownBox *createDropDown(QWidget *parent, const QString &name, QRect geometry,
                            const QStringList &items, const QString &text)
{
    auto *box = new DropDownBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert); // Enter never adds an item
    box->lineEdit()->setMaxLength(MaxBoxText);
    box->setMaxVisibleItems(8);
    box->addItems(items);
    box->completer()->setCompletionMode(QCompleter::InlineCompletion);
    box->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    box->setCurrentIndex(-1);
    box->setEditText(text);
    box->setGeometry(geometry);
    return box;
}

void setColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

// The contrast of two colours as the web accessibility guidelines (WCAG) measure it: 1 for the
// same luminance, 21 for black on white.
double contrastRatio(const QColor &a, const QColor &b)
{
    auto luminance = [](const QColor &colour) {
        auto linear = [](double channel) {
            return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
               0.0722 * linear(colour.blueF());
    };
    const double first = luminance(a), second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// Below this contrast with its lane, the system's text colour cannot be read at all.
constexpr double UnreadableContrast = 1.5;

// The text colour for labels on a lane: the system's own, unless it all but vanishes on the
// lane's colour (white on yellow in a dark theme); then black or white, whichever reads better.
QColor readableTextColour(const QColor &system, const QColor &lane)
{
    if (contrastRatio(system, lane) >= UnreadableContrast)
        return system;
    const QColor black(Qt::black), white(Qt::white);
    return contrastRatio(black, lane) >= contrastRatio(white, lane) ? black : white;
}

// A lane's strip is its background and nothing more. Qt fills the background before the paint
// event, so the strip skips the frame drawing every QFrame does on each paint, which the
// runners' moves and frame changes ask for many times a second.
class LaneStrip final : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent *) override {}
};

template <class Strip = QFrame>
QFrame *createStrip(QWidget *parent, const QString &name, QRect geometry, const QColor &colour)
{
    auto *strip = new Strip(parent);
    strip->setObjectName(name);
    strip->setAutoFillBackground(true);
    strip->setGeometry(geometry);
    setColour(strip, colour);
    return strip;
}

struct LaneLayout {
    int top;
    int height;
    int labelRow;
    QRect runner;
};

// Lanes from the top down: strip position and height, the row of its labels, and where its
// runner stands at start.
constexpr std::array<LaneLayout, LaneCount> Lanes = {{
    {90, 58, 20, {0, 2, 55, 55}},
    {148, 58, 28, {0, 2, 55, 55}},
    {206, 58, 20, {0, 7, 57, 50}},
    {264, 54, 30, {0, 4, 55, 55}},
    {318, 58, 30, {0, 13, 73, 42}},
    {376, 58, 30, {0, -5, 68, 55}},
}};

struct Skin {
    const QString &name;
    const char *folder;
    int startLine;
    int finishLine;
    std::array<int, LaneCount> runnerTops;
    std::array<QColor, LaneCount> (*laneColours)(const QPalette &);
};

std::array<QColor, LaneCount> standardColours(const QPalette &system)
{
    return {QColor(255, 255, 0), QColor(128, 0, 0),
            system.color(QPalette::Active, QPalette::Highlight), // the active title bar's colour
            QColor(255, 0, 0), QColor(0, 255, 0),
            system.color(QPalette::Active, QPalette::Base)}; // a window's background colour
}

std::array<QColor, LaneCount> carColours(const QPalette &)
{
    const QColor grey(128, 128, 128), silver(192, 192, 192);
    return {grey, silver, grey, silver, grey, silver};
}

const std::array<Skin, 2> Skins = {{
    {StandardSkin, "skins\\Default\\", 72, 635, {2, 2, 2, 2, 2, 2}, standardColours},
    {CarsSkin, "skins\\cars\\", 100, 620, {30, 20, 30, 30, 30, 30}, carColours},
}};

// Skin pictures are named with the backslash; every platform reads the same files with '/'.
QString skinPicturePath(const Skin &skin, int lane)
{
    QString path = QLatin1String(skin.folder) + QString::number(lane) + QStringLiteral(".gif");
    return path.replace(u'\\', u'/');
}

// The members that hold each lane's controls, lane 1 first. Construction fills the members through
// these tables; the handlers find the same controls by name, as the game always has (laneControl).
constexpr std::array Strips = {&TForm1::Panel3, &TForm1::Panel4, &TForm1::Panel5,
                               &TForm1::Panel6, &TForm1::Panel7, &TForm1::Panel8};
constexpr std::array Places = {&TForm1::sc1, &TForm1::sc2, &TForm1::sc3,
                               &TForm1::sc4, &TForm1::sc5, &TForm1::sc6};
constexpr std::array Times = {&TForm1::l1, &TForm1::l2, &TForm1::l3,
                              &TForm1::l4, &TForm1::l5, &TForm1::l6};
constexpr std::array Runners = {&TForm1::i1, &TForm1::i2, &TForm1::i3,
                                &TForm1::i4, &TForm1::i5, &TForm1::i6};
constexpr std::array StakeBoxes = {&TForm1::cbox1, &TForm1::cbox2, &TForm1::cbox3,
                                   &TForm1::cbox4, &TForm1::cbox5, &TForm1::cbox6};
constexpr std::array StakeHandlers = {&TForm1::cbox1Change, &TForm1::cbox2Change,
                                      &TForm1::cbox3Change, &TForm1::cbox4Change,
                                      &TForm1::cbox5Change, &TForm1::cbox6Change};

} // namespace

TForm1::TForm1(GameServices services, QWidget *parent)
    : QWidget(parent),
      ownCues_(services.cues ? nullptr : std::make_unique<SdlCuePlayer>()),
      ownDialogs_(services.dialogs ? nullptr : std::make_unique<ModalDialogs>(this)),
      cues_(services.cues ? *services.cues : *ownCues_),
      dialogs_(services.dialogs ? *services.dialogs : *ownDialogs_),
      nextStep_(services.nextStep ? std::move(services.nextStep) : randomSteps()),
      now_(services.clock ? std::move(services.clock) : monotonicMilliseconds()),
      frameClock_(nullptr, now_),
      windowPause_(frameClock_),
      timeSeparator_(rules::timeSeparator(QLocale::system())),
      skinOnField_(StandardSkin)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(texts::WindowTitle);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(WindowWidth, WindowHeight);
    forbidResizing(this);
    setFont(windowFont());
    setAutoFillBackground(true);
    setColour(this, palette().color(QPalette::Button));

    createControls();
    describeForScreenReaders();
    components_.emplace(this);
    connectHandlers();
    windowPause_.follow(this);
    for (auto runner : Runners)
        (this->*runner)->enableAutoSize();

    move(screen()->availableGeometry().center() - rect().center());
    ComboBox1->setFocus();
    ComboBox1->lineEdit()->selectAll(); // the first tab stop, reached as by the keyboard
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
    const auto colours = standardColours(palette());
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
    start->setToolTip(StartHint);
    start->setGeometry(0, 8, 105, 22);
    start->setEnabled(false);
    // The button takes no focus, so the keyboard reaches it through the window's own shortcut;
    // a shortcut of the button's would be dropped each time its caption changes.
    auto *startKey = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(startKey, &QShortcut::activated, start, &QToolButton::animateClick);

    Label1 = createLabel(this, "Label1", {224, 8}, QStringLiteral("1000"));
    Label2 = createLabel(this, "Label2", {144, 8}, QStringLiteral("Ваши кредиты:"));
    Label3 = createLabel(this, "Label3", {144, 24}, QStringLiteral("Выигрышь: "));
    Label4 = createLabel(this, "Label4", {216, 24}, QStringLiteral("0"));
    Label5 = createLabel(this, "Label5", {224, 64}, QStringLiteral("Позиция"));
    Label6 = createLabel(this, "Label6", {712, 64}, QStringLiteral("Время"));
    Label7 = createLabel(this, "Label7", {440, 8}, QStringLiteral("Выберите скин:"));
    Label5->hide();
    Label6->hide();

    ComboBox1 = createDropDown(this, QStringLiteral("ComboBox1"), {440, 24, 177, 21},
                               {StandardSkin, CarsSkin}, StandardSkin);
    ComboBox1->setCurrentIndex(0);
    ComboBox1->setFrame(false);
}

void TForm1::createLane(int lane, const QColor &colour)
{
    const LaneLayout &layout = Lanes[lane - 1];
    const QString number = QString::number(lane);
    QFrame *strip = createStrip<LaneStrip>(this, "Panel" + QString::number(lane + 2),
                                           {0, layout.top, WindowWidth, layout.height}, colour);
    this->*Strips[lane - 1] = strip;
    this->*Places[lane - 1] = createLabel(strip, "sc" + number, {240, layout.labelRow});
    this->*Times[lane - 1] = createLabel(strip, "l" + number, {720, layout.labelRow});

    auto *runner = new GifAnimator(frameClock_, strip);
    runner->setObjectName("i" + number);
    runner->setPicture(GifPicture::load(":/runners/" + number + ".gif"));
    runner->setGeometry(layout.runner);
    this->*Runners[lane - 1] = runner;

    auto *stakeBox = createDropDown(strip, "cbox" + number, {320, 16, 145, 21},
                                    {QStringLiteral("50"), QStringLiteral("100"),
                                     QStringLiteral("200")},
                                    rules::NoStake);
    stakeBox->setClickSelectsText(rules::NoStake); // the stake typed next replaces it
    this->*StakeBoxes[lane - 1] = stakeBox;
    keepLaneLabelsReadable(lane);
}

void TForm1::createLines()
{
    Panel2 = createStrip(this, QStringLiteral("Panel2"), {72, 89, 3, 354}, Qt::black);
    Panel1 = createStrip(this, QStringLiteral("Panel1"), {635, 89, 3, 354}, Qt::red);
    for (QFrame *line : {Panel2, Panel1}) {
        line->setFrameStyle(QFrame::Panel | QFrame::Raised); // light, line colour, dark
        line->setLineWidth(1);
    }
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
        connect(this->*StakeBoxes[lane], &DropDownBox::changedByPlayer, this, handler);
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
        setCaption(laneControl<QLabel>("sc", lane), {});
    setStakeBoxesVisible(false);
    Label5->hide();
    Label6->hide();

    // The caption is the game's state: no flag beside it says whether a race or the stakes come.
    const bool ready = start->text() == StartCaption;
    if (ready) {
        cues_.play(StartCue);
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
    QComboBox *latestStake = nullptr;
    for (int lane = 1; lane <= LaneCount; ++lane) {
        const int step = nextStep_();
        auto *runner = laneControl<GifAnimator>("i", lane);
        if (runner->left() < FinishLeft) {
            runner->setLeft(runner->left() + step);
            showTime(laneControl<QLabel>("l", lane),
                     rules::formatElapsed(now_() - raceStartTime, timeSeparator_));
        }
        if (runner->left() > FinishLeft && runner->animate()) {
            runner->setAnimate(false);
            ++finishCount;
            if (finishCount == 1)
                cues_.play(FirstFinisherCue);
            latestPlace = laneControl<QLabel>("sc", lane);
            latestStake = laneControl<QComboBox>("cbox", lane);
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
void TForm1::settle(QLabel *place, QComboBox *stakeBox)
{
    const int factor = rules::payoutFactor(place ? place->text() : QString());
    if (factor == 0 || stakeBox->currentText() == rules::NoStake)
        return;
    raceWinnings += qint64(factor) * rules::stakeValue(stakeBox->currentText());
    stakeBox->setEditText(rules::NoStake);
}

void TForm1::closeRace()
{
    Timer1->stop();
    setStartCaption(BetsCaption);
    for (int lane = 1; lane <= LaneCount; ++lane)
        laneControl<QComboBox>("cbox", lane)->setEditText(rules::NoStake);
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
    cues_.play(StakeCue);
}

void TForm1::cbox1Change() { stakeBoxChanged(); }
void TForm1::cbox2Change() { stakeBoxChanged(); }
void TForm1::cbox3Change() { stakeBoxChanged(); }
void TForm1::cbox4Change() { stakeBoxChanged(); }
void TForm1::cbox5Change() { stakeBoxChanged(); }
void TForm1::cbox6Change() { stakeBoxChanged(); }

// A skin is switched all or nothing: the six pictures are read first, and only when all of them
// load does the field change, so a bad file never leaves a blank runner or a half-switched field.
void TForm1::ComboBox1Change()
{
    const QString choice = ComboBox1->currentText();
    const auto skin = std::find_if(Skins.begin(), Skins.end(),
                                   [&](const Skin &s) { return s.name == choice; });
    if (skin == Skins.end())
        return; // a partly typed name changes nothing

    std::array<GifPicture, LaneCount> pictures;
    try {
        PictureBudget budget(SkinBudgetBytes, devicePixelRatioF());
        for (int lane = 1; lane <= LaneCount; ++lane)
            pictures[lane - 1] = GifPicture::load(skinPicturePath(*skin, lane), &budget);
    } catch (...) {
        // The field keeps its skin; the selector shows it again, so the player can retry at once.
        ComboBox1->setCurrentIndex(ComboBox1->findText(skinOnField_));
        ComboBox1->setEditText(skinOnField_);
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
        setColour(this->*Strips[lane - 1], colours[lane - 1]);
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
        (this->*Strips[lane - 1])->setAccessibleName("Дорожка " + number);
        (this->*Runners[lane - 1])->setAccessibleName("Бегун на дорожке " + number);
        (this->*Places[lane - 1])->setAccessibleDescription("Место на дорожке " + number);
        (this->*Times[lane - 1])->setAccessibleDescription("Время на дорожке " + number);
        QComboBox *stakeBox = this->*StakeBoxes[lane - 1];
        stakeBox->setAccessibleName("Ставка на дорожку " + number);
        stakeBox->lineEdit()->setAccessibleName(stakeBox->accessibleName());
    }
    // A label's buddy is what it labels; the numbers come before their captions in the window.
    Label2->setBuddy(Label1);
    Label3->setBuddy(Label4);
    Label7->setBuddy(ComboBox1);
    Label1->setAccessibleDescription(Label2->text());
    describeWinnings(false);
    setStartCaption(start->text());
}

// The caption is the button's state, so what the button does is told along with it.
void TForm1::setStartCaption(const QString &caption)
{
    start->setText(caption);
    start->setAccessibleDescription(caption == BetsCaption ? BetsHint : StartHint);
}

// The labels of a lane take the system's text colour, unless it cannot be read on the lane.
void TForm1::keepLaneLabelsReadable(int lane)
{
    const QColor system = palette().color(QPalette::WindowText);
    const QColor laneColour = (this->*Strips[lane - 1])->palette().color(QPalette::Window);
    QPalette text; // sets only the text colour: the background stays the lane's
    text.setColor(QPalette::WindowText, readableTextColour(system, laneColour));
    for (QLabel *label : {this->*Places[lane - 1], this->*Times[lane - 1]})
        label->setPalette(text);
}

// The winnings carry their caption. A race's end is told to a screen reader as a change of that
// description, since the places and the winnings change while the focus stays where it was.
void TForm1::describeWinnings(bool raceOver)
{
    Label4->setAccessibleDescription(
        raceOver ? QStringLiteral("Забег окончен, выигрыш %1").arg(raceWinnings) : Label3->text());
}
