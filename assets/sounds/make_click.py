#!/usr/bin/env python3
"""Writes click.wav, the short click the launcher's buttons play.

A percussive tick: a brief noise burst over two decaying tones, faded out at the end.
Mono, 44,100 Hz, 16-bit PCM, 2,752 samples (about 62 ms). The output is the same on
every run, so the committed file can be checked against this script.
"""

import math
import struct
import sys
import wave
from pathlib import Path

RATE = 44_100
SAMPLES = 2_752
PEAK = 0.55 * 32_767
TONES = ((2_300.0, 0.65), (3_900.0, 0.35))  # (frequency in Hz, share of the level)
DECAY_S = 0.007
NOISE_S = 0.0015
FADE_OUT_SAMPLES = 220


def noise_source(seed=0x5EED):
    """A fixed linear congruential generator, so the click never depends on library versions."""
    state = seed
    while True:
        state = (state * 1_103_515_245 + 12_345) & 0x7FFF_FFFF
        yield state / 0x3FFF_FFFF - 1.0


def click_samples():
    noise = noise_source()
    for n in range(SAMPLES):
        t = n / RATE
        tone = sum(share * math.sin(2 * math.pi * freq * t) for freq, share in TONES)
        burst = next(noise) * math.exp(-t / NOISE_S)
        level = math.exp(-t / DECAY_S) * min(1.0, (SAMPLES - n) / FADE_OUT_SAMPLES)
        yield round(PEAK * level * (0.7 * tone + 0.3 * burst))


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).with_name("click.wav")
    frames = b"".join(struct.pack("<h", s) for s in click_samples())
    with wave.open(str(out), "wb") as wav:
        wav.setnchannels(1)
        wav.setsampwidth(2)
        wav.setframerate(RATE)
        wav.writeframes(frames)


if __name__ == "__main__":
    main()
