#pragma once

#include "gameerror.h"

#include <QApplication>
#include <QHash>
#include <QObject>
#include <QString>
#include <exception>
#include <utility>

class QWidget;

namespace tarvenna {

// The title of the game's boxes: the executable's file name up to its first period, the first
// letter upper case and every later letter lower case ("tarvenna" -> "Tarvenna").
QString applicationTitleFor(const QString &executablePath);

// The error box appends a period unless the message already ends in a period or in a character
// that sorts below it (a space, '!', '\'', ')', ',', '-' and the like).
QString errorBoxText(const QString &message);

// Finds the owner's descendant object with this name, folding only A-Z to one case; the first
// match in creation order, or nullptr for an unknown or empty name.
QObject *findComponent(const QObject *owner, const QString &name);
template <class T>
T *findComponent(const QObject *owner, const QString &name)
{
    return qobject_cast<T *>(findComponent(owner, name));
}

// The same lookup over the owner's components as they stand when the index is made, answered
// without walking the tree again. For a window whose controls are all made up front and live as
// long as it does, such as the game's, whose race tick looks up two dozen names ten times a second.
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

// The game's application object: its title follows applicationTitleFor(argv[0]) and its windows
// carry the game's icon.
class GameApplication : public QApplication {
    Q_OBJECT
public:
    GameApplication(int &argc, char **argv);
};

// The two modal boxes the game shows. Modal boxes run a nested event loop, so races and
// animations go on behind them. Tests pass a recorder instead.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The error box: stop icon, OK, titled with the application title; errorBoxText's period rule.
    virtual void showError(const QString &message) = 0;
    // The message box: no icon, one OK button that also answers Enter and Esc.
    virtual void showMessage(const QString &text) = 0;
};

class ModalDialogs final : public Dialogs {
public:
    explicit ModalDialogs(QWidget *parent = nullptr) : parent_(parent) {}
    void showError(const QString &message) override;
    void showMessage(const QString &text) override;

private:
    QWidget *parent_;
};

// Wraps an event handler so that an error escaping it is shown in the error box and the game
// carries on with the next event: Qt never sees an exception.
template <class Handler>
auto guarded(Dialogs &dialogs, Handler handler)
{
    return [&dialogs, handler = std::move(handler)]() {
        try {
            handler();
        } catch (const GameError &error) {
            dialogs.showError(error.message());
        } catch (const std::exception &error) {
            dialogs.showError(QString::fromUtf8(error.what()));
        }
    };
}

} // namespace tarvenna
