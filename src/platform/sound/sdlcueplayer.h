// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/sound/cueplayer.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace tarvenna {

// The real player, on SDL's audio subsystem. A missing or unreadable file rings the system's
// alert instead, as does anything but a regular file, a file over 4 MiB and a WAV whose header
// declares a sample rate or channel count out of all reason, or whose length is; a cue longer
// than 20 s is cut there. A machine without an audio device plays nothing. Never reports an error.
//
// Everything SDL does happens on a sound thread of the player's own: a sound server that takes
// half a minute to answer, or a cue that takes a while to convert, keeps only that thread
// waiting. play() hands the cue over and returns; a cue asked for while the thread is still busy
// waits for it in place of any cue asked for before it, which it would have cut off anyway.
class SdlCuePlayer final : public CuePlayer {
public:
    // SDL is loaded and the device opened on the first cue, so start-up neither waits for audio nor
    // loads SDL's libraries. The device stays open while cues follow each other within idleClose
    // of the last one playing out; then it closes:
    // an open SDL device keeps a thread waking to feed silence, which a game sitting idle or
    // minimised should not pay for. After a device fails to open, cues stay silent for
    // retryAfter before the next one tries again. The alert is the system's beep unless a test
    // listens for it; it rings on the thread that made the player.
    // Without SDL's library, or without a thread to play on (start throws std::system_error),
    // cues stay silent as without a device, and the terminal is told once.
    using ThreadStart = std::function<std::thread(std::function<void()>)>;
    explicit SdlCuePlayer(std::chrono::milliseconds idleClose = std::chrono::seconds(5),
                          std::function<void()> alert = {},
                          std::chrono::milliseconds retryAfter = std::chrono::seconds(30),
                          const ThreadStart &start = startThread);
    // Waits for a cue being taken up to be done with; a sound thread waiting on a sound server that
    // may never answer finishes on its own, touching nothing the program's end takes down.
    ~SdlCuePlayer() override;
    SdlCuePlayer(const SdlCuePlayer &) = delete;
    SdlCuePlayer &operator=(const SdlCuePlayer &) = delete;

    void play(const QString &path) override;
    // The cue is looked for on the sound thread, as it is taken up: the window's thread never
    // waits on the search path, however long it is.
    void findAndPlay(const QString &cue, const Locate &locate) override;
    bool isDeviceOpen() const;
    // True once the sound thread has finished with every cue asked for; any alert they rang is
    // then waiting in the making thread's events.
    bool isSettled() const;

private:
    static std::thread startThread(std::function<void()> run);

    struct Audio;
    QObject alertContext_; // where the sound thread's alerts are delivered
    std::shared_ptr<Audio> audio_;
    std::thread thread_;
};

} // namespace tarvenna
