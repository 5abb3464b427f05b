// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/dropdownboxaccess.h"

#include "platform/desktop/dropdownbox.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLineEdit>
#include <algorithm>

namespace tarvenna {

namespace {

// Answers a screen reader's questions about a drop-down box and the line edit inside it. The
// installer at the end registers a factory with Qt, which hands it an object whose interface is
// wanted and gets back one of the two classes here, or null for other objects. Neither class keeps
// state of its own: answers are read from the widget at the time of the call. The box reaches its
// field through Qt's lookup, which comes back to the same factory. Changes to the field's text end
// in one private writing method, which decides whether the field may be edited at all.
class BoxAccess final : public QAccessibleWidget {
public:
    explicit BoxAccess(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    int childCount() const override { return 2; }

    // The list first, then the field, as a screen reader knows a drop-down box by.
    QAccessibleInterface *child(int index) const override
    {
        // The numbers here and in indexOfChild() must stay in step, as one undoes the other.
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1)
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Compared by the widget behind the interface, so any interface for the same widget gets
        // the same index.
        if (child->object() == box()->view())
            return 0;
        if (child->object() == box()->lineEdit())
            return 1;
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        QLineEdit *field = box()->lineEdit();
        // The point comes in screen coordinates. One beside the field, such as on the arrow, gives
        // null, and so does one on the open list.
        return field->rect().contains(field->mapFromGlobal(QPoint(x, y))) ? child(1) : nullptr;
    }

    // The box passes its focus on to the field, where the keys go.
    QAccessibleInterface *focusChild() const override { return child(1); }

    // Named by what it shows, as Qt names a drop-down box on Linux: its label relation names it.
    QString text(QAccessible::Text kind) const override
    {
        QString said;
        if (kind == QAccessible::Name || kind == QAccessible::Value)
            said = box()->lineEdit()->text();
        else if (kind == QAccessible::Accelerator)
            said = QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
        // With an empty field the name and value fall back to Qt's answer, as do the other kinds
        // of text.
        return said.isEmpty() ? QAccessibleWidget::text(kind) : said;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        // The same test decides in doAction() whether to open or close, so the state told and the
        // action's effect agree.
        state.expanded = box()->view()->isVisible();
        return state;
    }

    QStringList actionNames() const override
    {
        // The one place where a disabled box loses its actions: doAction() and
        // localizedActionDescription() both look a name up in this list.
        if (!box()->isEnabled())
            return {};
        return {showMenuAction(), pressAction()};
    }

    QString localizedActionDescription(const QString &action) const override
    {
        return actionNames().contains(action) ? QComboBox::tr("Open the combo box selection popup")
                                              : QString();
    }

    void doAction(const QString &action) override
    {
        // An action can be asked for by name without the list being read first, so the name is
        // checked again at this moment.
        if (!actionNames().contains(action))
            return;
        // Both actions toggle: "show menu" on an open list closes it.
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }
};

class FieldAccess final : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
public:
    explicit FieldAccess(QLineEdit *field) : QAccessibleWidget(field, QAccessible::EditableText)
    {
        // Objects connected to these signals are told as controlled by the field, through
        // QAccessibleWidget's relations.
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The result travels as a bare pointer, and each base class sits at its own address within
        // the object. Without the cast to the exact interface asked for, the caller would read the
        // wrong base.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        const QString said = kind == QAccessible::Value ? field()->text() : QString();
        return said.isEmpty() ? QAccessibleWidget::text(kind) : said;
    }

    void setText(QAccessible::Text kind, const QString &text) override
    {
        if (kind == QAccessible::Value)
            write(0, characterCount(), text);
        else
            QAccessibleWidget::setText(kind, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = field()->isReadOnly();
        state.editable = !field()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    // The text ------------------------------------------------------------------------------

    QString text(int startOffset, int endOffset) const override
    {
        // Without this check a reversed range could give a length of -1, which mid() takes as "to
        // the end": 1 to 0 in "100" would read "00" instead of nothing.
        if (startOffset > endOffset)
            return {};
        // The end offset is exclusive and may lie past the text: in "100", 0 to 2 gives "10" and 1
        // to 9 gives "00".
        return field()->text().mid(startOffset, endOffset - startOffset);
    }

    // Counted in QString's UTF-16 units, as are the offsets throughout this class.
    int characterCount() const override { return int(field()->text().size()); }

    // The field has no attributes of its own, so all of its text is one run of them.
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // An offset of -2 stands for the caret's.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                             int *endOffset) const override
    {
        return QAccessibleTextInterface::textBeforeOffset(atCaret(offset), boundary, startOffset,
                                                          endOffset);
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                            int *endOffset) const override
    {
        return QAccessibleTextInterface::textAfterOffset(atCaret(offset), boundary, startOffset,
                                                         endOffset);
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                         int *endOffset) const override
    {
        return QAccessibleTextInterface::textAtOffset(atCaret(offset), boundary, startOffset,
                                                      endOffset);
    }

    // Measured from the caret, which the field places where it draws the text.
    QRect characterRect(int offset) const override
    {
        const QString character = text(offset, offset + 1);
        // An offset at the end of the text has no character, hence no rectangle.
        if (character.isEmpty())
            return {};
        const QFontMetrics metrics(field()->font());
        const QString shown = field()->text();
        const QRect caret = field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // The caret's place already includes the field's margins and scrolling, so the difference
        // of two text widths is enough. With digits 8 pixels wide and the caret at 30 after "100",
        // offset 1 lies at 30 + 8 - 24 = 14.
        const int x = caret.left() + metrics.horizontalAdvance(shown.left(offset)) -
                      metrics.horizontalAdvance(shown.left(field()->cursorPosition()));
        const QRect rect(x, caret.top(), metrics.horizontalAdvance(character), metrics.height());
        return rect.translated(field()->mapToGlobal(QPoint(0, 0)));
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        return field()->cursorPositionAt(field()->mapFromGlobal(point));
    }

    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // The end is brought into view first and the start last, so the start is what shows when
        // the range is wider than the field. The caret stays at the start.
        field()->setCursorPosition(endIndex);
        field()->setCursorPosition(startIndex);
    }

    // The caret and the selection ------------------------------------------------------------

    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }

    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }

    void selection(int index, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (index != 0 || !field()->hasSelectedText())
            return;
        *startOffset = field()->selectionStart();
        *endOffset = field()->selectionEnd();
    }

    void setSelection(int index, int startOffset, int endOffset) override
    {
        // Qt takes a start and a length: 1 to 3 becomes start 1, length 2.
        if (index == 0)
            field()->setSelection(startOffset, endOffset - startOffset);
    }

    void addSelection(int startOffset, int endOffset) override
    {
        // The field holds one selection at most, so an added one replaces it.
        setSelection(0, startOffset, endOffset);
    }

    void removeSelection(int index) override
    {
        if (index == 0)
            field()->deselect();
    }

    // Editing -----------------------------------------------------------------------------------

    void deleteText(int startOffset, int endOffset) override { write(startOffset, endOffset, {}); }

    void insertText(int offset, const QString &text) override { write(offset, offset, text); }

    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        write(startOffset, endOffset, text);
    }

private:
    QLineEdit *field() const { return static_cast<QLineEdit *>(widget()); }

    // Other offsets, -1 included, go on to Qt unchanged.
    int atCaret(int offset) const { return offset == -2 ? cursorPosition() : offset; }

    // Written as the player types: over a selection of the range, so that the field tells of an
    // edit. A field the game closed to the player takes nothing.
    void write(int startOffset, int endOffset, const QString &text)
    {
        QLineEdit *edit = field();
        // Checked here for setText() with a value, deleteText(), insertText() and replaceText()
        // alike.
        if (!edit->isEnabled() || edit->isReadOnly())
            return;
        const int length = characterCount();
        startOffset = std::clamp(startOffset, 0, length);
        // Clamped after the start and against it, so a reversed range becomes an empty one at the
        // start. In "100", 5 to 9 becomes 3 to 3, and the text is appended.
        endOffset = std::clamp(endOffset, startOffset, length);
        // An empty range still matters: it drops any earlier selection and puts the caret where
        // the text goes.
        edit->setSelection(startOffset, endOffset - startOffset);
        // Replaces the selection, so an empty text deletes the range. The field's validator, if it
        // has one, still has its say.
        edit->insert(text);
    }
};

QAccessibleInterface *accessForDropDownBoxes(const QString &, QObject *object)
{
    if (auto *box = qobject_cast<DropDownBox *>(object))
        return new BoxAccess(box);
    // The one line edit of a box is its field.
    auto *field = qobject_cast<QLineEdit *>(object);
    // Line edits elsewhere fail the parent test and keep Qt's own interface.
    if (field && qobject_cast<DropDownBox *>(field->parentWidget()))
        return new FieldAccess(field);
    // Null tells Qt to go on to its other factories.
    return nullptr;
}

} // namespace

void installDropDownBoxAccess()
{
    // A static local is initialised on the first call alone, so later calls register nothing; the
    // value merely gives it something to hold.
    static const bool installed = [] {
        QAccessible::installFactory(accessForDropDownBoxes);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace tarvenna
