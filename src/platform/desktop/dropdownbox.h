// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>
#include <QString>

namespace tarvenna {

class PlayerEdit;

// An editable drop-down box that tells of each change the player makes, once: a typed
// character, a deletion, a paste or cut, a pick from the list or with Up/Down. The signal comes
// once the box has completed the typed text, so a handler reads the completed item. Nothing else
// raises it: not Enter, Tab or the focus leaving (on which Qt's box re-announces its item), not
// the box hidden or shown, not the game setting the text, not a modal box taking the focus.
// Whoever sets the text, the box's current item is the item it shows, if any, so that Up and Down
// move on from there.
//
// A hidden box is closed to the player: its list shuts, and until it is shown again it takes no
// focus, no key, no paste and no pick, so its text stays exactly as it was when it was hidden.
class DropDownBox final : public QComboBox {
    Q_OBJECT
public:
    explicit DropDownBox(QWidget *parent = nullptr);

    // A click into the box while it reads this text selects all of it, so that what the player
    // types replaces it; a click into any other text places the caret.
    void setClickSelectsText(const QString &text);

    void setVisible(bool visible) override;

signals:
    void changedByPlayer();

private:
    void tellOfPick();
    void tellOfEdit();
    void followText();
    void tellOfChange();

    PlayerEdit *edit_;
};

} // namespace tarvenna
