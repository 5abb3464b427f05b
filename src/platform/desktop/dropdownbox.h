// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>
#include <QString>
#include <vector>

namespace tarvenna {

class PlayerEdit;

// An editable drop-down box that tells of each change the player makes, once: a typed
// character, a deletion, a paste or cut, a pick from the list, with Up/Down or the wheel, an undo
// or a redo. The signal comes once the box has completed the typed text, so a handler reads the
// completed item. Nothing else raises it: not Enter, Tab or the focus leaving (on which Qt's box
// re-announces its item), not the box hidden or shown, not the game setting the text, not a
// modal box taking the focus. Whoever sets the text, the box's current item is the item it
// shows, if any, so that Up and Down move on from there.
//
// Ctrl+Z and Ctrl+Shift+Z step back and forth through the player's changes since the game last
// set the text. The wheel turns only the box that has the focus; over any other it does nothing.
//
// A hidden box is closed to the player: its list shuts, and until it is shown again its list does
// not open, it offers a screen reader no action, and it takes no focus, no key, no paste, no pick
// and no wheel; any change made to its text by other means is put back at once. Only the game
// changes it then. A screen reader's edit of a shown box is the player's (dropdownboxaccess.h).
class DropDownBox final : public QComboBox {
    Q_OBJECT
public:
    explicit DropDownBox(QWidget *parent = nullptr);

    // A click into the box while it reads this text selects all of it, so that what the player
    // types replaces it; a click into any other text places the caret, and a middle-click paste
    // replaces it as well.
    void setClickSelectsText(const QString &text);

    // The game sets the text, also while the box is hidden; the player's history starts anew.
    void setGameText(const QString &text);

    void setVisible(bool visible) override;
    void showPopup() override;

signals:
    void changedByPlayer();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void initStyleOption(QStyleOptionComboBox *option) const override;

private:
    // What the box shows, as far as stepping through the history restores it.
    struct Shown {
        QString text;
        int cursor = 0;
    };

    void tellOfPick();
    void tellOfEdit();
    void followText();
    void followOutsideChange();
    void record(const Shown &before);
    bool stepThroughHistory(bool forth);
    bool putBackWhileClosed();

    // The palettes the box has been drawn with, the first of each look (see initStyleOption).
    mutable std::vector<QPalette> looks_;
    Shown shown() const;
    void tellOfChange();

    PlayerEdit *edit_;
    std::vector<Shown> undo_;
    std::vector<Shown> redo_;
    Shown lastShown_;     // after the last change, the player's or the game's
    Shown beforeOutside_; // before the last change made outside the edit field, as a pick is
    bool closed_ = false; // hidden by the game
    QString heldText_;    // what a closed box shows
};

} // namespace tarvenna
