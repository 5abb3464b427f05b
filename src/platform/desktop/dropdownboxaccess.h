// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tarvenna {

// What a screen reader reaches of a drop-down box (dropdownbox.h) and of its edit field, in
// place of Qt's own interfaces for them, which differ from these in three ways:
// - The field's text reads as one run of attributes from its first character to its last. Qt
//   reports a run of no length at each offset, and Orca, building the field's text from the runs,
//   drops its last character ("100" is spoken "10").
// - A box closed to the player offers no action: Qt's "Press" and "ShowMenu" opened the list of a
//   box the game had hidden.
// - Text written into the field (inserted, deleted, replaced or set whole) is written as the
//   player's edit, so the box tells of it as of a typed one; Qt set it as the game does. A field
//   that takes no input takes none this way either.
// Made once, before the first box asks for its interface.
void installDropDownBoxAccess();

} // namespace tarvenna
