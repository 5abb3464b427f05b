// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

namespace tarvenna::support {

// Hands each of the game's boxes to a test as it opens, from inside the box's own event loop,
// and closes it afterwards if the test left it open: a test never hangs in a box. The game's
// boxes open once the event that asked for them is handled, so a test asks, then waits.
class BoxWatch {
public:
    explicit BoxWatch(std::function<void(QMessageBox *)> inspect) : inspect_(std::move(inspect))
    {
        QObject::connect(&look_, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            ++seen_;
            inspect_(box);
            if (box->isVisible())
                box->done(QMessageBox::Cancel);
        });
        look_.start(0);
    }

    int seen() const { return seen_; }

private:
    std::function<void(QMessageBox *)> inspect_;
    QTimer look_;
    int seen_ = 0;
};

} // namespace tarvenna::support
