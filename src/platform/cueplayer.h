#pragma once

#include <QString>

namespace tarvenna {

// Plays the game's short sound cues. The window reaches sound only through this interface,
// so tests can record which cues a race plays.
class CuePlayer {
public:
    virtual ~CuePlayer() = default;
    // Starts the WAV file at the relative path and returns at once; a cue still playing is cut off.
    virtual void play(const QString &relativePath) = 0;
};

// The real player, on SDL's audio subsystem. A missing or unreadable file rings the system's
// alert instead; a machine without an audio device plays nothing. Never reports an error.
class SdlCuePlayer final : public CuePlayer {
public:
    SdlCuePlayer();
    ~SdlCuePlayer() override;
    SdlCuePlayer(const SdlCuePlayer &) = delete;
    SdlCuePlayer &operator=(const SdlCuePlayer &) = delete;

    void play(const QString &relativePath) override;

private:
    struct Device;
    Device *device_ = nullptr; // opened on the first cue, so start-up does not wait for audio
};

} // namespace tarvenna
