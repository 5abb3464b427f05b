# SPDX-License-Identifier: GPL-3.0-or-later
"""The ear that counts the game's cues: what SDL's disk driver writes of the game's sound, read
back and told apart by pitch."""

import array
import os
import time
import wave

from desktop import wait_until

# Sound ---------------------------------------------------------------------------------------

def audio_samples(path, start=0):
    """The 16-bit samples SDL's disk driver has written to the file from a byte offset on."""
    try:
        with open(path, "rb") as raw:
            raw.seek(start)
            data = raw.read()
    except FileNotFoundError:
        return array.array("h")
    samples = array.array("h")
    samples.frombytes(data[:len(data) // 2 * 2])
    return samples


# About a fifth of a second of 16-bit stereo at 44.1 kHz.
QUIET_TAIL_BYTES = 32768


def audible(samples):
    return any(abs(sample) > 64 for sample in samples)


def quiet_audio_offset(path):
    """Waits for the stake cue to play out and returns where in the audio output the next cue's
    samples will begin. A player that closes its device when idle stops the disk driver's
    writing; the file is then removed, so the next cue starts a new one. A player that keeps its
    device open goes on writing silence after the cue."""
    last_size, since = None, time.monotonic()
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        size = os.path.getsize(path) if os.path.exists(path) else None
        if size != last_size:
            last_size, since = size, time.monotonic()
        elif time.monotonic() - since >= 1.0:
            if size is not None:
                os.remove(path)
            return 0
        time.sleep(0.1)
    wait_until("the stake cue to play out", lambda: not audible(
        audio_samples(path, max(os.path.getsize(path) - QUIET_TAIL_BYTES, 0))), timeout=30)
    return os.path.getsize(path)


def samples_since(path, offset):
    """The samples written from the offset on; a file that was started afresh is new as a whole."""
    size = os.path.getsize(path) if os.path.exists(path) else 0
    return audio_samples(path, offset if size >= offset else 0)


def audible_since(path, offset):
    return audible(samples_since(path, offset))


# The player asks SDL for 16-bit stereo at 44.1 kHz, which the disk driver grants as asked.
OUTPUT_RATE, OUTPUT_CHANNELS = 44100, 2
# How much of a sound's beginning tells one cue from another: the stake cue rings at 1.5 kHz
# and above, the start cue beeps at 660 and 990 Hz.
ONSET_SECONDS = 0.02


def sound_onsets(mono, rate):
    """Where sound begins after a tenth of a second of silence, or from the start."""
    gap = rate // 10
    onsets, quiet = [], gap
    for index, sample in enumerate(mono):
        if abs(sample) > 64:
            if quiet >= gap:
                onsets.append(index)
            quiet = 0
        else:
            quiet += 1
    return onsets


def pitch_at(mono, rate, start):
    """Zero crossings per second over the first moments of a sound: its pitch, roughly."""
    window = mono[start:start + int(rate * ONSET_SECONDS)]
    return sum((a < 0) != (b < 0) for a, b in zip(window, window[1:])) / ONSET_SECONDS


class CueEar:
    """Tells which of the game's cues sound, after each action of the player's."""

    def __init__(self, game):
        self.game = game
        self.pitches = {}
        for name in ("bdz", "beg"):
            with wave.open(os.path.join(game.sound_folder, name + ".wav")) as cue:
                samples = array.array("h")
                samples.frombytes(cue.readframes(cue.getnframes()))
                mono, rate = samples[::cue.getnchannels()], cue.getframerate()
                self.pitches[name] = pitch_at(mono, rate, sound_onsets(mono, rate)[0])

    def heard(self, action, expected, listen):
        """Lets the last cue play out, acts, waits for as many sounds as expected to begin and
        listens some seconds more for any beyond them, and names the cue that each sound heard
        begins like: [] for silence, ["bdz"] for one stake cue. The start cue is four beeps, and
        sounds as four "beg". Sounds are told apart in the samples written, so a busy machine
        that writes them late changes nothing."""
        offset = quiet_audio_offset(self.game.audio_file)
        action()

        def onsets():
            mono = samples_since(self.game.audio_file, offset)[::OUTPUT_CHANNELS]
            return mono, sound_onsets(mono, OUTPUT_RATE)
        if expected:
            wait_until(f"{expected} sounds to begin", lambda: len(onsets()[1]) >= expected,
                       timeout=30)
        time.sleep(listen)  # absence cannot be polled for
        mono, starts = onsets()
        return [min(self.pitches,
                    key=lambda name: abs(self.pitches[name] - pitch_at(mono, OUTPUT_RATE, onset)))
                for onset in starts]
