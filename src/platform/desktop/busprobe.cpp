// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/busprobe.h"

#include <dbus/dbus.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

namespace tarvenna {

namespace {

// One bus's try, held by its thread and by the one waiting for it, since the try may outlive
// the wait and everything else in the process.
struct BusTry {
    std::mutex mutex;
    std::condition_variable finished;
    bool started = false;
    bool done = false;
    pid_t thread = 0; // the try's own thread, where the system tells it apart
};

void join(const QByteArray &address, const std::shared_ptr<BusTry> &attempt)
{
#ifdef __linux__
    {
        const std::lock_guard lock(attempt->mutex);
        attempt->thread = gettid();
    }
#endif
    DBusError error;
    dbus_error_init(&error);
    if (DBusConnection *connection = dbus_connection_open_private(address.constData(), &error)) {
        dbus_bus_register(connection, &error);
        // libdbus aborts the process when a private connection's last reference goes unclosed.
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
    dbus_error_free(&error);
    const std::lock_guard lock(attempt->mutex);
    attempt->done = true;
    attempt->finished.notify_all();
}

// Ends what a try's thread started and still waits on, the program of a unixexec: address or
// dbus-launch, so that it does not outlive the game. Linux lists a thread's children.
void endProgramsStartedBy([[maybe_unused]] pid_t thread)
{
#ifdef __linux__
    std::ifstream children("/proc/self/task/" + std::to_string(thread) + "/children");
    for (pid_t child = 0; children >> child;)
        kill(child, SIGTERM);
#endif
}

} // namespace

QList<bool> busesStillJoiningAfter(const QList<QByteArray> &addresses,
                                   std::chrono::milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    dbus_threads_init_default();
    std::vector<std::shared_ptr<BusTry>> tries;
    for (const QByteArray &address : addresses) {
        auto attempt = std::make_shared<BusTry>();
        if (!address.isEmpty()) {
            try {
                std::thread(join, address, attempt).detach();
                attempt->started = true;
            } catch (const std::system_error &) {
                // Without a thread the deadline cannot be kept, and Qt could not start the
                // thread it joins buses on either: counted as still joining.
            }
        }
        tries.push_back(std::move(attempt));
    }
    QList<bool> stillJoining;
    for (qsizetype at = 0; at < addresses.size(); ++at) {
        BusTry &attempt = *tries[size_t(at)];
        if (addresses[at].isEmpty()) {
            stillJoining << false;
            continue;
        }
        std::unique_lock lock(attempt.mutex);
        const bool done = attempt.started &&
                          attempt.finished.wait_until(lock, deadline, [&] { return attempt.done; });
        if (!done && attempt.thread != 0)
            endProgramsStartedBy(attempt.thread);
        stillJoining << !done;
    }
    return stillJoining;
}

} // namespace tarvenna
