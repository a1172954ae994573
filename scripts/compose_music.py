#!/usr/bin/env python3
"""Composes and renders Tovarel's three music pieces.

A small synthesiser of our own: a soft pad, an FM electric piano, a round
bass, a flute-like lead, an FM bell and a quiet shaker, mixed in stereo
through a simple reverb. Each piece is written below as chords per bar and
melody phrases in note names; the script renders them to 16-bit WAV at
44,100 Hz and encodes them with lame to music1.mp3, music2.mp3 and
music3.mp3. Everything is deterministic: the same script gives the same
files. Pure Python without extra modules; it takes about two minutes.

Usage: scripts/compose_music.py [output folder]   (default: data/)
"""

import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 44100
TWO_PI = 2.0 * math.pi
TABLE_SIZE = 4096

NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    """'C4' = 60, 'F#3', 'Bb2'."""
    pitch = NOTE_INDEX[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        pitch += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return pitch + 12 * (int(rest) + 1)


def hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


# Chords as note names, voiced for the pad and the piano around middle C;
# the bass plays the first name's pitch class two octaves lower.
CHORDS = {
    # F major
    "Fmaj7": "F3 C4 E4 A4", "Dm7": "D3 A3 C4 F4", "Bbmaj7": "Bb2 F3 A3 D4",
    "C": "C3 G3 C4 E4", "Csus4": "C3 G3 C4 F4", "Gm7": "G2 F3 Bb3 D4",
    "C7sus": "C3 G3 Bb3 F4", "Am7": "A2 G3 C4 E4",
    # D major
    "D": "D3 A3 D4 F#4", "Bm7": "B2 F#3 A3 D4", "Gmaj7": "G2 D3 F#3 B3",
    "A": "A2 E3 A3 C#4", "A7sus": "A2 E3 G3 D4", "Em7": "E3 B3 D4 G4",
    "F#m7": "F#2 C#3 E3 A3", "F#m": "F#2 C#3 F#3 A3", "Bm": "B2 F#3 B3 D4",
    "G": "G2 D3 G3 B3", "Asus4": "A2 E3 A3 D4",
    # E flat major
    "Ebmaj7": "Eb3 Bb3 D4 G4", "Cm7": "C3 G3 Bb3 Eb4", "Abmaj7": "Ab2 Eb3 G3 C4",
    "Bb": "Bb2 F3 Bb3 D4", "Bbsus4": "Bb2 F3 Bb3 Eb4", "Fm7": "F2 Eb3 Ab3 C4",
    "Gm7b": "G2 D3 F3 Bb3",
}


def chord_notes(name):
    return [midi(n) for n in CHORDS[name].split()]


def bass_root(notes):
    """The chord's root between A1 (55 Hz) and G#2."""
    pitch_class = notes[0] % 12
    return pitch_class + (24 if pitch_class >= 9 else 36)


def phrase(text):
    """'A4:1.5 G4:0.5 r:1' -> [(midi or None, beats)]."""
    out = []
    for token in text.split():
        name, beats = token.split(":")
        out.append((None if name == "r" else midi(name), float(beats)))
    return out


# ---------------------------------------------------------------- instruments

def harmonic_table(amplitudes):
    peak = sum(abs(a) for a in amplitudes)
    return [sum(a * math.sin(TWO_PI * (k + 1) * i / TABLE_SIZE) for k, a in enumerate(amplitudes)) / peak
            for i in range(TABLE_SIZE)]


PAD_TABLE = harmonic_table([1.0, 0.42, 0.2, 0.1, 0.05, 0.025])
LEAD_TABLE = harmonic_table([1.0, 0.16, 0.05, 0.02])
BASS_TABLE = harmonic_table([1.0, 0.3, 0.1, 0.03])


def envelope(n, attack, release_at, release, decay=None, sustain=1.0):
    """Per-sample gain: linear attack, optional exponential decay towards
    `sustain`, and a release that starts at sample `release_at`."""
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    out = [0.0] * n
    level = 0.0
    for i in range(n):
        if i < a:
            level = i / a
        elif decay is not None and i < release_at:
            t = (i - a) / RATE
            level = sustain + (1.0 - sustain) * math.exp(-t / decay)
        elif i < release_at:
            level = 1.0
        if i >= release_at:
            held = out[release_at - 1] if release_at > 0 else level
            level = held * max(0.0, 1.0 - (i - release_at) / r)
        out[i] = level
    return out


def table_voice(table, frequency, env, detune_cents=0.0, vibrato=0.0, vibrato_delay=0.3):
    step = frequency * 2.0 ** (detune_cents / 1200.0) * TABLE_SIZE / RATE
    mask = TABLE_SIZE - 1
    out = [0.0] * len(env)
    phase = 0.0
    if vibrato == 0.0:
        for i, g in enumerate(env):
            out[i] = table[int(phase) & mask] * g
            phase += step
        return out
    vib_step = TWO_PI * 5.0 / RATE
    delay = int(vibrato_delay * RATE)
    for i, g in enumerate(env):
        depth = vibrato * min(1.0, max(0.0, (i - delay) / RATE / 0.4))
        out[i] = table[int(phase) & mask] * g
        phase += step * (1.0 + depth * math.sin(vib_step * i))
    return out


def pad_note(note, seconds):
    n = int((seconds + 1.6) * RATE)
    env = envelope(n, 0.9, int(seconds * RATE), 1.6)
    f = hz(note)
    left = table_voice(PAD_TABLE, f, env, -4.0)
    right = table_voice(PAD_TABLE, f, env, +4.0)
    return left, right


def piano_note(note, seconds, ratio=1.0, index=1.3, decay=1.1):
    """Two-operator FM: the modulation index falls faster than the level,
    so the attack is bright and the tail mellow."""
    n = int((seconds + 0.35) * RATE)
    f = hz(note)
    w = TWO_PI * f / RATE
    wm = w * ratio
    release_at = int(seconds * RATE)
    out = [0.0] * n
    for i in range(n):
        t = i / RATE
        level = min(1.0, t / 0.004) * math.exp(-t / decay)
        if i >= release_at:
            level *= max(0.0, 1.0 - (i - release_at) / (0.35 * RATE))
        mod = (index * math.exp(-t / 0.25) + 0.15) * math.sin(wm * i)
        out[i] = level * math.sin(w * i + mod)
    return out, out


def bell_note(note, seconds):
    # A modulator two octaves up keeps the partials harmonic: a soft celesta.
    return piano_note(note, seconds, ratio=4.0, index=0.7, decay=0.9)


def bass_note(note, seconds):
    n = int((seconds + 0.25) * RATE)
    env = envelope(n, 0.012, int(seconds * RATE), 0.25, decay=0.6, sustain=0.55)
    out = table_voice(BASS_TABLE, hz(note), env)
    return out, out


def lead_note(note, seconds):
    n = int((seconds + 0.3) * RATE)
    env = envelope(n, 0.07, int(seconds * RATE), 0.3, decay=1.4, sustain=0.75)
    out = table_voice(LEAD_TABLE, hz(note), env, vibrato=0.004)
    return out, out


def shaker_hit(seconds, rng):
    n = int(seconds * RATE)
    out = [0.0] * n
    previous = 0.0
    for i in range(n):
        x = rng.uniform(-1.0, 1.0)
        out[i] = (x - previous) * math.exp(-i / (0.018 * RATE))  # a difference: high-passed
        previous = x
    return out, out


# -------------------------------------------------------------------- mixing

class Mix:
    def __init__(self, seconds):
        n = int(seconds * RATE)
        self.left = [0.0] * n
        self.right = [0.0] * n
        self.cache = {}

    def add(self, key, make, start_seconds, gain, pan):
        """Adds a rendered note; notes with the same key are rendered once."""
        if key not in self.cache:
            self.cache[key] = make()
        left, right = self.cache[key]
        gl = gain * math.cos(pan * math.pi / 2)
        gr = gain * math.sin(pan * math.pi / 2)
        a = int(start_seconds * RATE)
        b = min(len(self.left), a + len(left))
        if b <= a:
            return
        m = b - a
        self.left[a:b] = [x + gl * y for x, y in zip(self.left[a:b], left[:m])]
        self.right[a:b] = [x + gr * y for x, y in zip(self.right[a:b], right[:m])]


def comb(signal, delay, feedback):
    """y[n] = x[n] + g (y[n-D] + y[n-D-1]) / 2: a comb whose feedback is
    gently low-passed, computed a delay-length block at a time."""
    y = []
    g = feedback * 0.5
    n = len(signal)
    start = 0
    while start < n:
        end = min(n, start + delay)
        if start == 0:
            y.extend(signal[0:end])
        else:
            y.extend([signal[i] + g * (y[i - delay] + (y[i - delay - 1] if i > delay else 0.0))
                      for i in range(start, end)])
        start = end
    return y


def allpass(signal, delay, g=0.5):
    y = []
    n = len(signal)
    start = 0
    while start < n:
        end = min(n, start + delay)
        if start == 0:
            y.extend([-g * signal[i] for i in range(0, end)])
        else:
            y.extend([-g * signal[i] + signal[i - delay] + g * y[i - delay] for i in range(start, end)])
        start = end
    return y


def reverb(signal, spread):
    wet = [0.0] * len(signal)
    for d in (1116, 1188, 1277, 1356):
        c = comb(signal, d + spread, 0.8)
        wet = [w + x for w, x in zip(wet, c)]
    for d in (556, 441):
        wet = allpass(wet, d + spread)
    return [w * 0.25 for w in wet]


def finish(mix, fade_seconds):
    """Reverb, a fade over the last seconds so the loop closes softly, and
    normalisation to a calm peak."""
    left = [d + w for d, w in zip(mix.left, reverb(mix.left, 0))]
    right = [d + w for d, w in zip(mix.right, reverb(mix.right, 23))]
    n = len(left)
    fade = int(fade_seconds * RATE)
    for i in range(n - fade, n):
        g = (n - i) / fade
        left[i] *= g
        right[i] *= g
    peak = max(max(abs(x) for x in left), max(abs(x) for x in right))
    scale = 0.7 / peak
    return [x * scale for x in left], [x * scale for x in right]


def write_wav(path, left, right):
    frames = bytearray()
    for l, r in zip(left, right):
        frames += struct.pack("<hh", int(round(l * 32767)), int(round(r * 32767)))
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


# ------------------------------------------------------------------ arranging

class Piece:
    """A piece is a list of sections; each section is a list of chords (one
    per bar) with an optional melody line and the parts that play."""

    def __init__(self, bpm, beats_per_bar):
        self.bpm = bpm
        self.beats = beats_per_bar
        self.sections = []

    @property
    def beat_seconds(self):
        return 60.0 / self.bpm

    def section(self, chords, melody=None, parts=("pad", "piano", "bass"), lead="lead", octave=0):
        """`lead` is the melody's voice: "lead", "bell", or "both"."""
        self.sections.append((chords.split(), melody, set(parts), lead, octave))

    def bars(self):
        return sum(len(s[0]) for s in self.sections)

    def seconds(self):
        return self.bars() * self.beats * self.beat_seconds


def render(piece, accompaniment, tail=3.0, seed=1):
    mix = Mix(piece.seconds() + tail)
    rng = random.Random(seed)
    beat = piece.beat_seconds
    bar_seconds = piece.beats * beat
    bar = 0
    for chords, melody, parts, lead, octave in piece.sections:
        for i, name in enumerate(chords):
            start = bar * bar_seconds
            notes = chord_notes(name)
            if "pad" in parts:
                for k, note in enumerate(notes[1:]):
                    mix.add(("pad", note, bar_seconds), lambda note=note: pad_note(note, bar_seconds * 0.98),
                            start, 0.085, 0.3 + 0.2 * k)
            accompaniment(mix, piece, parts, notes, start, rng)
            bar += 1
        if melody:
            t = (bar - len(chords)) * bar_seconds
            for note, beats in phrase(melody):
                if note is not None:
                    note += 12 * octave
                    seconds = beats * beat * 0.92
                    if lead in ("lead", "both"):
                        mix.add(("lead", note, seconds), lambda n=note, s=seconds: lead_note(n, s), t, 0.2, 0.55)
                    if lead == "bell":
                        mix.add(("bell", note, seconds), lambda n=note, s=seconds: bell_note(n, s), t, 0.16, 0.62)
                    if lead == "both":  # the bell doubles the lead an octave up, quietly
                        up = note + 12
                        mix.add(("bell", up, seconds), lambda n=up, s=seconds: bell_note(n, s), t, 0.06, 0.66)
                t += beats * beat
    return mix


# Piece 1: "Morning Avenue", F major, 88 BPM, 4/4. Piano arpeggios in eighths.
def morning_accompaniment(mix, piece, parts, notes, start, rng):
    beat = piece.beat_seconds
    if "piano" in parts:
        pattern = [0, 2, 3, 1, 2, 3, 1, 2]
        voiced = [notes[0] + 12] + notes[1:]
        for step, k in enumerate(pattern):
            note = voiced[k]
            velocity = (0.07 if step % 2 else 0.09) * rng.uniform(0.9, 1.1)
            mix.add(("piano", note), lambda n=note: piano_note(n, beat * 1.6), start + step * beat / 2, velocity, 0.38)
    if "bass" in parts:
        root = bass_root(notes)
        mix.add(("bass", root, 3), lambda: bass_note(root, beat * 2.8), start, 0.32, 0.5)
        fifth = root + 7
        mix.add(("bass", fifth, 1), lambda: bass_note(fifth, beat * 0.85), start + 3 * beat, 0.24, 0.5)


def morning():
    p = Piece(88, 4)
    a = "Fmaj7 Dm7 Bbmaj7 C Fmaj7 Dm7 Gm7 C7sus"
    b = "Bbmaj7 Am7 Gm7 C Bbmaj7 Am7 Dm7 Csus4"
    melody_a = ("C5:1.5 A4:0.5 G4:1 A4:1  F4:1 A4:1 D5:2  D5:1.5 C5:0.5 Bb4:1 A4:1  G4:3 r:1 "
                "C5:1.5 A4:0.5 G4:1 A4:1  F5:1.5 E5:0.5 D5:2  D5:1 Bb4:1 A4:1 G4:1  G4:1 A4:0.5 G4:0.5 F4:2")
    melody_b = ("r:1 D5:1 F5:1 A5:1  G5:2 E5:1 C5:1  D5:1.5 F5:0.5 Bb4:2  C5:3 r:1 "
                "r:1 D5:1 F5:1 A5:1  C6:1.5 A5:0.5 G5:1 E5:1  F5:1 D5:1 A4:1 C5:1  D5:1 C5:1 G4:2")
    p.section("Fmaj7 Dm7 Bbmaj7 Csus4", parts=("pad", "piano"))
    p.section(a, melody_a)
    p.section(b, melody_b)
    p.section(a, melody_a, lead="bell")
    p.section(b, melody_b)
    p.section("Fmaj7 Dm7 Bbmaj7 Csus4", parts=("pad", "piano", "bass"))
    return render(p, morning_accompaniment, seed=11)


# Piece 2: "Evening Park", D major, 76 BPM, 3/4. A slow waltz: bass on one,
# piano chords on two and three.
def evening_accompaniment(mix, piece, parts, notes, start, rng):
    beat = piece.beat_seconds
    if "bass" in parts:
        root = bass_root(notes)
        mix.add(("bass", root, 2), lambda: bass_note(root, beat * 2.6), start, 0.34, 0.5)
    if "piano" in parts:
        for step in (1, 2):
            for k, note in enumerate(notes[1:]):
                mix.add(("piano", note, 1), lambda n=note: piano_note(n, beat * 0.9, index=0.8, decay=0.8),
                        start + step * beat + 0.012 * k, 0.045, 0.35)


def evening():
    p = Piece(76, 3)
    a = "D Bm7 Gmaj7 A D Bm7 Em7 A7sus"
    b = "G A F#m Bm Em7 F#m7 G Asus4"
    melody_a = ("F#5:2 E5:1  D5:1 B4:1 D5:1  F#5:1.5 E5:0.5 D5:1  E5:3 "
                "F#5:1 A5:1 F#5:1  E5:1 D5:1 B4:1  G5:1.5 F#5:0.5 E5:1  D5:2 r:1")
    melody_b = ("B4:1 D5:1 G5:1  E5:1.5 C#5:0.5 A4:1  C#5:1 F#5:1 A5:1  F#5:2 D5:1 "
                "G5:1 F#5:1 E5:1  E5:1 C#5:1 A4:1  B4:1.5 D5:0.5 G5:1  E5:3")
    p.section("D Bm7 Gmaj7 A", parts=("pad", "bass"))
    p.section(a, melody_a)
    p.section(b, melody_b)
    p.section(a, melody_a, lead="bell")
    p.section(b, melody_b)
    p.section("Gmaj7 A Gmaj7 Asus4", parts=("pad", "piano", "bass"))
    return render(p, evening_accompaniment, seed=22)


# Piece 3: "Harbour Lights", E flat major, 100 BPM, 4/4. Bell arpeggios,
# a pulsing bass and a quiet shaker on the off-beats.
def harbour_accompaniment(mix, piece, parts, notes, start, rng):
    beat = piece.beat_seconds
    if "piano" in parts:
        pattern = [1, 2, 3, 2, 1, 2, 3, 2]
        for step, k in enumerate(pattern):
            note = notes[k] + 12
            mix.add(("bellarp", note), lambda n=note: bell_note(n, beat * 0.9), start + step * beat / 2,
                    0.05 * rng.uniform(0.85, 1.1), 0.68 if step % 2 else 0.32)
    if "bass" in parts:
        root = bass_root(notes)
        for step, (offset, length) in enumerate(((0, 1.4), (1.5, 0.4), (2, 1.4), (3.5, 0.4))):
            mix.add(("bass", root, length), lambda l=length: bass_note(root, beat * l), start + offset * beat,
                    0.3 if step % 2 == 0 else 0.18, 0.5)
    if "shaker" in parts:
        for step in range(4):
            key = ("shaker", rng.randrange(4))
            mix.add(key, lambda: shaker_hit(0.12, rng), start + (step + 0.5) * beat, 0.05, 0.7)


def harbour():
    p = Piece(100, 4)
    a = "Ebmaj7 Cm7 Abmaj7 Bb Ebmaj7 Gm7b Abmaj7 Bb"
    b = "Abmaj7 Bb Gm7b Cm7 Fm7 Bb Ebmaj7 Bbsus4"
    melody_a = ("Bb4:1 G4:0.5 Bb4:0.5 D5:2  C5:1 Bb4:0.5 G4:0.5 Eb5:2  C5:1.5 Bb4:0.5 Ab4:1 G4:1  F4:2 r:2 "
                "Bb4:1 G4:0.5 Bb4:0.5 Eb5:2  D5:1.5 F5:0.5 D5:1 Bb4:1  C5:1 Eb5:1 G5:1 F5:0.5 Eb5:0.5  D5:3 r:1")
    melody_b = ("Eb5:1.5 C5:0.5 Ab4:2  D5:1.5 Bb4:0.5 F4:2  G4:1 Bb4:1 D5:1 F5:1  Eb5:3 r:1 "
                "C5:1 Eb5:1 F5:1 Ab5:1  G5:1.5 F5:0.5 D5:2  Eb5:1 D5:1 Bb4:1 G4:1  F4:3 r:1")
    everything = ("pad", "piano", "bass", "shaker")
    p.section("Ebmaj7 Cm7 Abmaj7 Bbsus4", parts=("pad", "piano"))
    p.section(a, melody_a, parts=everything)
    p.section(b, melody_b, parts=everything)
    p.section(a, melody_a, parts=("pad", "piano", "bass"), lead="both")
    p.section(b, melody_b, parts=everything)
    p.section("Ebmaj7 Cm7 Abmaj7 Bbsus4", parts=("pad", "piano", "bass"))
    return render(p, harbour_accompaniment, seed=33)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    os.makedirs(folder, exist_ok=True)
    for number, compose in ((1, morning), (2, evening), (3, harbour)):
        left, right = finish(compose(), fade_seconds=3.0)
        with tempfile.TemporaryDirectory() as scratch:
            wav = os.path.join(scratch, "music.wav")
            write_wav(wav, left, right)
            target = os.path.join(folder, "music%d.mp3" % number)
            subprocess.run(["lame", "--quiet", "--nohist", "-q", "2", "-b", "128", wav, target], check=True)
        print("%s: %.1f s" % (target, len(left) / RATE))


if __name__ == "__main__":
    main()
