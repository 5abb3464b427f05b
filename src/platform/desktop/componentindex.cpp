// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/componentindex.h"

#include <algorithm>

namespace tarvenna {

namespace {

QChar foldAsciiLetter(QChar c)
{
    return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + ('a' - 'A')) : c;
}

QString foldedName(const QString &name)
{
    QString folded = name;
    std::transform(folded.begin(), folded.end(), folded.begin(), foldAsciiLetter);
    return folded;
}

// Visits the owner's descendants parent before children, children in the order they were made:
// the window builds each lane strip and then its controls, so this is the order the controls
// were created in.
template <class Visitor>
void visitDescendants(const QObject *owner, Visitor &visit)
{
    for (QObject *child : owner->children()) {
        visit(child);
        visitDescendants(child, visit);
    }
}

} // namespace

ComponentIndex::ComponentIndex(const QObject *owner)
{
    auto remember = [this](QObject *object) {
        const QString name = foldedName(object->objectName());
        if (!name.isEmpty() && !byFoldedName_.contains(name))
            byFoldedName_.insert(name, object);
    };
    visitDescendants(owner, remember);
}

QObject *ComponentIndex::find(const QString &name) const
{
    return byFoldedName_.value(foldedName(name));
}

} // namespace tarvenna
