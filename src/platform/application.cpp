#include "application.h"

#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>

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
// were created in. Stops when the visitor returns true.
template <class Visitor>
bool visitDescendants(const QObject *owner, Visitor &visit)
{
    for (QObject *child : owner->children())
        if (visit(child) || visitDescendants(child, visit))
            return true;
    return false;
}

// The game's boxes stand in the middle of the screen, wherever the window was dragged to.
class ScreenCentredBox : public QMessageBox {
public:
    ScreenCentredBox(Icon icon, const QString &text, QWidget *parent)
        : QMessageBox(icon, QGuiApplication::applicationDisplayName(), text, Ok, parent)
    {
        setDefaultButton(Ok);
        setEscapeButton(Ok);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event); // settles the box's size and places it over its parent
        if (!event->spontaneous())
            move(screen()->availableGeometry().center() -
                 QRect(QPoint(), frameGeometry().size()).center());
    }
};

} // namespace

QString applicationTitleFor(const QString &executablePath)
{
    const QString name = QFileInfo(executablePath).fileName().section(u'.', 0, 0);
    return name.left(1).toUpper() + name.mid(1).toLower();
}

QString errorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

QObject *findComponent(const QObject *owner, const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    const QString wanted = foldedName(name);
    QObject *found = nullptr;
    auto matches = [&](QObject *object) {
        if (object->objectName().size() == wanted.size() && foldedName(object->objectName()) == wanted)
            found = object;
        return found != nullptr;
    };
    visitDescendants(owner, matches);
    return found;
}

ComponentIndex::ComponentIndex(const QObject *owner)
{
    auto remember = [this](QObject *object) {
        const QString name = foldedName(object->objectName());
        if (!name.isEmpty() && !byFoldedName_.contains(name))
            byFoldedName_.insert(name, object);
        return false;
    };
    visitDescendants(owner, remember);
}

QObject *ComponentIndex::find(const QString &name) const
{
    return byFoldedName_.value(foldedName(name));
}

GameApplication::GameApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // Set as the application name, not the display name: Qt appends a display name to every
    // window title on some desktops, and the window's caption must read exactly as designed.
    // applicationDisplayName() still returns it for the boxes.
    setApplicationName(applicationTitleFor(arguments().value(0)));
    setWindowIcon(QIcon(QStringLiteral(":/icon/tarvenna.png")));
}

void ModalDialogs::showError(const QString &message)
{
    ScreenCentredBox box(QMessageBox::Critical, errorBoxText(message), parent_);
    box.exec();
}

void ModalDialogs::showMessage(const QString &text)
{
    ScreenCentredBox box(QMessageBox::NoIcon, text, parent_);
    box.exec();
}

} // namespace tarvenna
