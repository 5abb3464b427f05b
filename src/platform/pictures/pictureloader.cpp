// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pictures/pictureloader.h"

namespace tarvenna {

PictureLoader::PictureLoader(QObject *parent) : QObject(parent)
{
    thread_.setObjectName(QStringLiteral("pictures"));
}

PictureLoader::~PictureLoader()
{
    thread_.quit();
    thread_.wait();
    delete worker_;
}

bool PictureLoader::start(Work work, Done done)
{
    if (!thread_.isRunning()) {
        // Made at the first load: most players never switch to a skin that needs it.
        thread_.start();
        if (!thread_.isRunning())
            return false;
        if (!worker_) {
            worker_ = new QObject;
            worker_->moveToThread(&thread_);
        }
    }
    QMetaObject::invokeMethod(
        worker_,
        [this, work = std::move(work), done = std::move(done)]() mutable {
            std::vector<GifPicture> pictures;
            std::exception_ptr error;
            try {
                pictures = work();
            } catch (...) {
                error = std::current_exception();
            }
            // This object outlives the thread, which its destructor waits for; a call still
            // queued when it goes is dropped with it.
            QMetaObject::invokeMethod(
                this,
                [done = std::move(done), pictures = std::move(pictures), error]() mutable {
                    done(std::move(pictures), error);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return true;
}

} // namespace tarvenna
