// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/pictures/gifpicture.h"

#include <QObject>
#include <QThread>
#include <exception>
#include <functional>
#include <vector>

namespace tarvenna {

// Loads pictures on a thread of its own, so that a big set never holds the window: one load at a
// time, in the order asked, each handed back on the thread the loader belongs to.
class PictureLoader : public QObject {
public:
    using Work = std::function<std::vector<GifPicture>()>;
    // The pictures, or the error the work threw (pictures then empty).
    using Done = std::function<void(std::vector<GifPicture> pictures, std::exception_ptr error)>;

    explicit PictureLoader(QObject *parent = nullptr);
    // Waits for the load under way; the loads after it and every Done not yet called are dropped.
    ~PictureLoader() override;

    // Runs work on the loader's thread, then done on this object's. False, with nothing run,
    // where no thread can be made: the caller loads the pictures itself.
    bool start(Work work, Done done);

private:
    QThread thread_;
    QObject *worker_ = nullptr; // lives on thread_
};

} // namespace tarvenna
