// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/dropdownbox.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <functional>
#include <utility>

namespace tarvenna {

// The box's edit field. Qt reports a typed character as an edit before the completion has put
// the rest of the item into the text, so an edit made while the field handles an input event is
// passed on only once that event has been handled in full.
class PlayerEdit final : public QLineEdit {
public:
    PlayerEdit(QWidget *parent, std::function<void()> changed)
        : QLineEdit(parent), changed_(std::move(changed))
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

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLineEdit::mouseReleaseEvent(event);
        if (!clickSelects.isEmpty() && text() == clickSelects)
            selectAll();
    }

private:
    void noteEdit()
    {
        if (handlingEvent())
            edited_ = true;
        else
            changed_();
    }

    std::function<void()> changed_;
    int depth_ = 0;
    bool edited_ = false;
};

DropDownBox::DropDownBox(QWidget *parent)
    : QComboBox(parent), edit_(new PlayerEdit(this, [this] { tellOfEdit(); }))
{
    setLineEdit(edit_);
    connect(this, &QComboBox::activated, this, &DropDownBox::tellOfPick);
    // A text the game sets; the player's are followed once their event is handled in full.
    connect(this, &QComboBox::editTextChanged, this, [this] {
        if (!edit_->handlingEvent())
            followText();
    });
}

void DropDownBox::setClickSelectsText(const QString &text)
{
    edit_->clickSelects = text;
}

void DropDownBox::setVisible(bool visible)
{
    if (!visible)
        hidePopup();
    QComboBox::setVisible(visible);
    setEnabled(visible); // a disabled box is given no focus and no input
}

// Qt's box also announces its item as activated when editing finishes (Enter, the focus
// leaving), which happens inside an event of the edit field; a pick from the list or with the
// arrow keys never does.
void DropDownBox::tellOfPick()
{
    if (!edit_->handlingEvent())
        tellOfChange();
}

void DropDownBox::tellOfEdit()
{
    followText();
    tellOfChange();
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

void DropDownBox::tellOfChange()
{
    if (isVisibleTo(window()))
        emit changedByPlayer();
}

} // namespace tarvenna
