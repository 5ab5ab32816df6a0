#!/usr/bin/env python3
"""Looks into a recording of the game's sound (SDL's disk audio driver: 16-bit stereo at
44100 Hz, see README) and says when the countdown beeps (880 Hz), its "GO" (1320 Hz) and the
other sounds beyond the race music play. The music repeats every 8 seconds, so whatever differs
from the same moment 8 seconds later is something else. Exits 1 unless three beeps and a GO
were heard."""
import math
import struct
import sys

RATE = 44100
WINDOW = RATE // 20  # 50 ms
MUSIC_PERIOD = 8 * RATE


def tone(samples, hz):
    """The strength of one frequency in a window (Goertzel), relative to the window's loudness."""
    k = 2 * math.cos(2 * math.pi * hz / RATE)
    s1 = s2 = 0.0
    for x in samples:
        s1, s2 = x + k * s1 - s2, s1
    power = s1 * s1 + s2 * s2 - k * s1 * s2
    energy = sum(x * x for x in samples) * len(samples) / 2
    return power / energy if energy > 1e-9 else 0.0


def onsets(flags):
    """Start times (seconds) of each run of flagged windows."""
    times = []
    for i, flag in enumerate(flags):
        if flag and (i == 0 or not flags[i - 1]):
            times.append(round(i * WINDOW / RATE, 2))
    return times


def main(path):
    data = open(path, "rb").read()
    count = len(data) // 4
    left = [v / 32768.0 for v in struct.unpack("<%dh" % (count * 2), data[: count * 4])[0::2]]
    windows = range(0, len(left) - WINDOW, WINDOW)
    loud = [max(abs(x) for x in left[i:i + WINDOW]) > 0.05 for i in windows]
    beeps = onsets([l and tone(left[i:i + WINDOW], 880) > 0.5 for l, i in zip(loud, windows)])
    go = onsets([l and tone(left[i:i + WINDOW], 1320) > 0.5 for l, i in zip(loud, windows)])
    # Beyond the music: the difference from the same moment one loop later, window by window,
    # from when the music has started.
    start = next((i for l, i in zip(loud, windows) if l), 0)
    other = [False] * (start // WINDOW)
    for i in windows:
        if i < start:
            continue
        if i + MUSIC_PERIOD + WINDOW > len(left):
            break
        diff = sum((left[i + j] - left[i + MUSIC_PERIOD + j]) ** 2 for j in range(0, WINDOW, 4))
        other.append(math.sqrt(diff / (WINDOW / 4)) > 0.05)
    others = onsets(other)
    print("countdown beeps at", beeps, "s")
    print("GO at", go, "s")
    print("sounds beyond the music start at", others, "s")
    ok = len(beeps) >= 3 and len(go) >= 1
    print("ok" if ok else "the race's own sounds are missing from the recording")
    return 0 if ok else 1


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: check-race-audio.py RECORDING.raw")
    sys.exit(main(sys.argv[1]))
