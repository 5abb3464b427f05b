// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/controls.h"

#include "platform/desktop/dropdownbox.h"
#include "platform/desktop/screenreaderroles.h"

#include <QCompleter>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractButton>
#include <QTimer>
#include <algorithm>

namespace tarvenna::controls {

namespace {

// A lane's strip is its background and nothing more. Qt fills the background before the paint
// event, so the strip skips the frame drawing every QFrame does on each paint, which the
// runners' moves and frame changes ask for many times a second.
//
// To a screen reader it is the group of its lane's controls, named for the lane.
class LaneStrip final : public QFrame {
public:
    explicit LaneStrip(QWidget *parent) : QFrame(parent)
    {
        setScreenReaderRole(this, QAccessible::Grouping);
    }

protected:
    void paintEvent(QPaintEvent *) override {}
};

QFrame *placeStrip(QFrame *strip, const QString &name, QRect geometry, const QColor &colour)
{
    strip->setObjectName(name);
    strip->setAutoFillBackground(true);
    strip->setGeometry(geometry);
    setColour(strip, colour);
    return strip;
}

} // namespace

namespace {

bool fits(const QFont &font, const QList<layout::TextSlot> &room)
{
    const QFontMetrics metrics(font);
    return std::all_of(room.begin(), room.end(), [&](const layout::TextSlot &slot) {
        const QSize size = metrics.size(Qt::TextSingleLine, slot.text);
        return size.width() <= slot.width && size.height() <= slot.height;
    });
}

} // namespace

QFont windowFont(const QList<layout::TextSlot> &room)
{
    // Liberation Sans has the metrics of the font the layout was drawn for; the package depends
    // on it, but a system may give another family in its place.
    constexpr int Largest = 11, Smallest = 6;
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPixelSize(Largest);
    while (font.pixelSize() > Smallest && !fits(font, room))
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

void setCaption(QLabel *label, const QString &text)
{
    label->setText(text);
    label->adjustSize();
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

void showPressedAMoment(QAbstractButton *button)
{
    constexpr int ClickMs = 100; // as long as Qt shows an animated click
    button->setDown(true);
    QTimer::singleShot(ClickMs, button, [button] { button->setDown(false); });
}

void setColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

QLabel *createLabel(QWidget *parent, const QString &name, QPoint position, const QString &text)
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
    box->setGameText(text);
    box->setGeometry(geometry);
    return box;
}

QFrame *createLaneStrip(QWidget *parent, const QString &name, QRect geometry, const QColor &colour)
{
    return placeStrip(new LaneStrip(parent), name, geometry, colour);
}

QFrame *createLine(QWidget *parent, const QString &name, QRect geometry, const QColor &colour)
{
    QFrame *line = placeStrip(new QFrame(parent), name, geometry, colour);
    line->setFrameStyle(QFrame::Panel | QFrame::Raised); // light, line colour, dark
    line->setLineWidth(1);
    return line;
}

} // namespace tarvenna::controls
