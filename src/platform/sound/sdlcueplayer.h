// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/sound/cueplayer.h"

#include <chrono>
#include <functional>
#include <memory>

namespace tarvenna {

// The real player, on SDL's audio subsystem. A missing or unreadable file rings the system's
// alert instead, as does anything but a regular file, a file over 4 MiB and a WAV of a sample
// rate, channel count or length out of all reason; a cue longer than 20 s is cut there. A machine
// without an audio device plays nothing. Never reports an error, never keeps the window waiting
// longer than reading and converting those bounds takes.
class SdlCuePlayer final : public CuePlayer {
public:
    // The device is opened on the first cue, so start-up does not wait for audio, and closed
    // again idleClose after the last cue has played out: an open SDL device keeps a thread
    // waking to feed silence, which a game sitting idle or minimised should not pay for.
    // The alert is the system's beep unless a test listens for it.
    explicit SdlCuePlayer(std::chrono::milliseconds idleClose = std::chrono::seconds(2),
                          std::function<void()> alert = {});
    ~SdlCuePlayer() override;
    SdlCuePlayer(const SdlCuePlayer &) = delete;
    SdlCuePlayer &operator=(const SdlCuePlayer &) = delete;

    void play(const QString &relativePath) override;
    bool isDeviceOpen() const;

private:
    struct Audio;
    std::unique_ptr<Audio> audio_;
};

} // namespace tarvenna
