// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QObject>
#include <QString>

namespace tarvenna {

// Finds the owner's descendant objects by name, folding only A-Z to one case; the first match in
// creation order, or nullptr for an unknown or empty name. The components are taken as they
// stand when the index is made, and answered without walking the tree again: for a window whose
// controls are all made up front and live as long as it does, such as the game's, whose race
// tick looks up two dozen names ten times a second.
class ComponentIndex {
public:
    explicit ComponentIndex(const QObject *owner);
    QObject *find(const QString &name) const;
    template <class T>
    T *find(const QString &name) const
    {
        return qobject_cast<T *>(find(name));
    }

private:
    QHash<QString, QObject *> byFoldedName_; // the first component made wins among namesakes
};

} // namespace tarvenna
