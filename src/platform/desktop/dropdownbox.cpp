// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/dropdownbox.h"

#include "platform/desktop/dropdownboxaccess.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <utility>

namespace tarvenna {

// The box's edit field. Qt reports a typed character as an edit before the completion has put
// the rest of the item into the text, so an edit made while the field handles an input event is
// passed on only once that event has been handled in full.
class PlayerEdit final : public QLineEdit {
public:
    PlayerEdit(QWidget *parent, std::function<void()> changed, std::function<bool(bool)> step)
        : QLineEdit(parent), changed_(std::move(changed)), step_(std::move(step))
    {
        connect(this, &QLineEdit::textEdited, this, &PlayerEdit::noteEdit);
    }

    // Whether the field is inside an event of its own: a key, a click, the focus coming or going.
    bool handlingEvent() const { return depth_ > 0; }

    QString clickSelects;

protected:
    bool event(QEvent *event) override
    {
        ++depth_;
        const bool handled = QLineEdit::event(event);
        --depth_;
        if (depth_ == 0 && std::exchange(edited_, false))
            changed_();
        return handled;
    }

    // The box keeps the history: the field's own is wiped each time the box follows its text.
    void keyPressEvent(QKeyEvent *event) override
    {
        const bool undo = event->matches(QKeySequence::Undo);
        const bool redo = event->matches(QKeySequence::Redo);
        if (!undo && !redo) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        if (step_(redo))
            edited_ = true;
    }

    // Qt selects the text for the keyboard's focus alone; a screen reader's, which comes with no
    // reason, selects it too, so that a stake typed next replaces "no stake" as after Tab.
    //
    // Qt reports the focus on the box, which it names by its text, and Orca reads no more of
    // it: the field, named for what it holds, is where the keys go. Told once the box's own
    // report has gone out, so that it comes last.
    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        if (event->reason() == Qt::OtherFocusReason && !hasSelectedText())
            selectAll();
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!hasFocus())
                    return;
                QAccessibleEvent focus(this, QAccessible::Focus);
                QAccessible::updateAccessibility(&focus);
            },
            Qt::QueuedConnection);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::MiddleButton && replacesPaste()) {
            // The text under the pointer is not the player's to keep, as with a click into it.
            const QString pasted = QGuiApplication::clipboard()->text(QClipboard::Selection);
            if (!pasted.isEmpty()) {
                selectAll();
                insert(pasted);
                return;
            }
        }
        QLineEdit::mouseReleaseEvent(event);
        if (!clickSelects.isEmpty() && text() == clickSelects)
            selectAll();
    }

private:
    bool replacesPaste() const
    {
        return !clickSelects.isEmpty() && text() == clickSelects && !isReadOnly();
    }

    void noteEdit()
    {
        if (handlingEvent())
            edited_ = true;
        else
            changed_();
    }

    std::function<void()> changed_;
    std::function<bool(bool)> step_;
    int depth_ = 0;
    bool edited_ = false;
};

DropDownBox::DropDownBox(QWidget *parent)
    : QComboBox(parent),
      edit_(new PlayerEdit(
          this, [this] { tellOfEdit(); }, [this](bool forth) { return stepThroughHistory(forth); }))
{
    installDropDownBoxAccess();
    setLineEdit(edit_);
    setFocusPolicy(Qt::StrongFocus); // the wheel gives no focus
    connect(this, &QComboBox::activated, this, &DropDownBox::tellOfPick);
    // A text the game sets, or a pick; the player's edits are followed once their event is
    // handled in full.
    connect(this, &QComboBox::editTextChanged, this, [this] {
        if (putBackWhileClosed())
            return; // followed as the text put back comes in
        if (!edit_->handlingEvent())
            followOutsideChange();
    });
}

void DropDownBox::setClickSelectsText(const QString &text)
{
    edit_->clickSelects = text;
}

// The current item is set first with the field held still, so that following it neither empties
// the field nor has the put-back of a hidden box answer that: the text changes once, straight
// to the game's.
void DropDownBox::setGameText(const QString &text)
{
    heldText_ = text;
    const int item = findText(text, Qt::MatchFixedString);
    if (item != currentIndex()) {
        const QString before = edit_->text();
        const QSignalBlocker holdStill(edit_);
        setCurrentIndex(item);
        edit_->setText(before);
    }
    setEditText(text);
    undo_.clear();
    redo_.clear();
    lastShown_ = beforeOutside_ = shown();
}

void DropDownBox::setVisible(bool visible)
{
    if (!visible)
        hidePopup();
    closed_ = !visible;
    heldText_ = edit_->text();
    QComboBox::setVisible(visible);
    setEnabled(visible); // a disabled box is given no focus and no input
}

void DropDownBox::showPopup()
{
    if (!closed_)
        QComboBox::showPopup();
}

void DropDownBox::wheelEvent(QWheelEvent *event)
{
    if (hasFocus())
        QComboBox::wheelEvent(event);
    else
        event->ignore();
}

// The style keeps its drawings of the box (in Qt's pixmap cache) under the identity of the
// palette they were drawn with, and each time the lane under the box changes colour Qt makes the
// box a new palette, though a skin switch only brings back colours it had before. The drawings
// would pile up with every switch: the pictures up to the cache's 10 MB, their names for good.
// Drawn with the first palette of each look, the box keeps one set of drawings per look.
void DropDownBox::initStyleOption(QStyleOptionComboBox *option) const
{
    QComboBox::initStyleOption(option);
    constexpr std::size_t MostLooks = 8; // the skins' colours, in a theme or two
    const auto same = std::find(looks_.begin(), looks_.end(), option->palette);
    if (same != looks_.end()) {
        option->palette = *same;
        return;
    }
    if (looks_.size() == MostLooks)
        looks_.erase(looks_.begin());
    looks_.push_back(option->palette);
}

// Qt's box also announces its item as activated when editing finishes (Enter, the focus
// leaving), which happens inside an event of the edit field; a pick from the list, with the
// arrow keys or the wheel never does.
void DropDownBox::tellOfPick()
{
    if (edit_->handlingEvent())
        return;
    record(beforeOutside_);
    tellOfChange();
}

void DropDownBox::tellOfEdit()
{
    const Shown before = lastShown_;
    followText();
    record(before);
    tellOfChange();
}

void DropDownBox::followOutsideChange()
{
    beforeOutside_ = lastShown_;
    followText();
    lastShown_ = shown();
}

// Qt's box keeps its current item when the text changes, and its completion fills in the rest of
// an item but keeps the letters as typed ("м" becomes "машинки"). The box shows the item as
// written, which the game compares exactly, and makes it the current one, so that Up and Down move
// on from what the player sees; a text that is no item leaves no item current.
void DropDownBox::followText()
{
    const int item = findText(edit_->text(), Qt::MatchFixedString);
    const QString text = item >= 0 ? itemText(item) : edit_->text();
    if (item == currentIndex() && text == edit_->text())
        return;
    const int selectionStart = edit_->selectionStart();
    const int selectionLength = int(edit_->selectedText().size());
    const int cursor = edit_->cursorPosition();
    setCurrentIndex(item);
    edit_->setText(text); // no item current empties the field
    if (selectionLength > 0)
        edit_->setSelection(selectionStart, selectionLength);
    else
        edit_->setCursorPosition(cursor);
}

// A change the player made is a step of the history; stepping back or forth is none.
void DropDownBox::record(const Shown &before)
{
    const Shown now = shown();
    if (before.text != now.text) {
        undo_.push_back(before);
        redo_.clear();
    }
    lastShown_ = beforeOutside_ = now;
}

bool DropDownBox::stepThroughHistory(bool forth)
{
    std::vector<Shown> &from = forth ? redo_ : undo_;
    std::vector<Shown> &to = forth ? undo_ : redo_;
    if (from.empty())
        return false;
    to.push_back(shown());
    lastShown_ = from.back();
    from.pop_back();
    edit_->setText(lastShown_.text);
    edit_->setCursorPosition(lastShown_.cursor);
    if (lastShown_.text == edit_->clickSelects)
        edit_->selectAll(); // back to a text that is there to be typed over
    return true;
}

bool DropDownBox::putBackWhileClosed()
{
    if (!closed_ || edit_->text() == heldText_)
        return false;
    edit_->setText(heldText_);
    return true;
}

DropDownBox::Shown DropDownBox::shown() const
{
    return {edit_->text(), edit_->cursorPosition()};
}

void DropDownBox::tellOfChange()
{
    if (isVisibleTo(window()))
        emit changedByPlayer();
}

} // namespace tarvenna
