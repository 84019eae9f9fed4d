#!/usr/bin/python3
"""Synthesises every sound effect of the game and encodes it to MP3 with lame.

Usage: make_sounds.py <content dir> [name ...]   (names: only those files)

All sounds are mono 44.1 kHz, made with numpy from fixed seeds (so a rerun gives the same
files), normalised to a peak of -1 dBFS and faded at both ends so nothing clicks. The heavy
bomber's drone loops: every partial has a whole number of periods in the loop and its noise is
made in the frequency domain over the loop's length, so the last sample joins the first; lame
writes the encoder delay and padding into its header, which the MP3 decoder uses to give back
exactly the loop's samples. The two music loops (menu and battle) are made the same way: every
note is rendered into a buffer of the loop's length and what rings past its end wraps round to
its start, with a circular reverb.
"""
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

SR = 44100
PEAK = 10 ** (-1 / 20)  # -1 dBFS


def secs(d):
    return int(round(d * SR))


def tt(n):
    return np.arange(n) / SR


def band_noise(n, lo, hi, rng, tilt=0.0):
    """Noise with energy between lo and hi Hz (circular: it repeats seamlessly every n samples)."""
    spectrum = np.fft.rfft(rng.randn(n))
    f = np.fft.rfftfreq(n, 1 / SR)
    mask = ((f >= lo) & (f <= hi)).astype(float)
    edge = 0.15 * (hi - lo) + 1
    mask = np.clip(np.minimum((f - lo + edge) / edge, (hi + edge - f) / edge), 0, 1)
    if tilt:
        mask *= (np.maximum(f, 20) / 100.0) ** (-tilt)
    x = np.fft.irfft(spectrum * mask, n)
    return x / (np.abs(x).max() + 1e-9)


def lowpass(x, cutoff):
    spectrum = np.fft.rfft(x)
    f = np.fft.rfftfreq(len(x), 1 / SR)
    spectrum *= 1 / np.sqrt(1 + (f / cutoff) ** 4)
    return np.fft.irfft(spectrum, len(x))


def tone(freq, harmonics=(1.0,), phase=0.0):
    """A tone following a frequency curve (Hz per sample), with harmonic amplitudes."""
    ph = 2 * np.pi * np.cumsum(freq) / SR + phase
    out = np.zeros_like(ph)
    for k, a in enumerate(harmonics, start=1):
        out += a * np.sin(k * ph)
    return out


def decay(n, tau, attack=0.002):
    t = tt(n)
    return (1 - np.exp(-t / attack)) * np.exp(-t / tau)


def reverb(x, seconds, mix, rng):
    n = secs(seconds)
    ir = rng.randn(n) * np.exp(-tt(n) / (seconds / 5))
    ir = lowpass(ir, 3000)
    ir /= np.abs(ir).sum() / 6
    wet = np.fft.irfft(np.fft.rfft(x, len(x) + n) * np.fft.rfft(ir, len(x) + n), len(x) + n)
    out = np.concatenate([x, np.zeros(n)]) * (1 - mix) + wet * mix
    return out


def fades(x, fin=0.004, fout=0.05):
    x = x.copy()
    a, b = secs(fin), secs(fout)
    if a:
        x[:a] *= np.linspace(0, 1, a)
    if b:
        x[-b:] *= np.linspace(1, 0, b) ** 2
    return x


def finish(x, loop=False):
    x = x - x.mean()
    x = x * (PEAK / np.abs(x).max())
    if not loop:
        # drop the tail once it has fallen 50 dB below the peak, then fade out
        env = np.convolve(np.abs(x), np.ones(256) / 256, mode="same")
        loud = np.nonzero(env > PEAK * 10 ** (-50 / 20))[0]
        x = fades(x[: loud[-1] + secs(0.05)])
    return x


# ---------------------------------------------------------------------------------------------
# The effects


def explosion(dur, seed, body=60.0, bright=2500.0, crackle=1.0, tail=0.9):
    rng = np.random.RandomState(seed)
    n = secs(dur)
    t = tt(n)
    thump = tone(body * (0.45 + 0.55 * np.exp(-t / 0.25)), (1, 0.4, 0.15)) * decay(n, 0.35, 0.004)
    roar = lowpass(rng.randn(n), bright) * decay(n, tail * dur / 3, 0.003)
    roar += lowpass(rng.randn(n), 400) * decay(n, tail * dur / 2, 0.01) * 1.5
    cr = np.zeros(n)
    k = int(60 * dur * crackle)
    for pos, amp in zip(rng.randint(secs(0.05), n - 200, k), rng.rand(k)):
        m = min(secs(0.02), n - pos)
        cr[pos:pos + m] += amp * rng.randn(m) * np.exp(-np.arange(m) / (m / 5))
    cr = cr * np.exp(-t / (dur / 2))
    x = thump * 1.4 + roar * 0.8 + cr * 0.35 * crackle
    return reverb(x, 1.2, 0.3, rng)


def air_boom(seed):
    # a flak burst high above: a sharp crack, then a rolling echo
    rng = np.random.RandomState(seed)
    x = explosion(0.9, seed, body=80 + seed % 3 * 12, bright=4000, crackle=0.4, tail=0.6)
    n = len(x)
    echo = np.zeros(n)
    d = secs(0.18 + 0.05 * (seed % 3))
    echo[d:] = lowpass(x[:-d], 900) * 0.35
    return x + echo + 0.02 * rng.randn(n) * decay(n, 0.2)


def engine(n, base, rng, blades=3, rough=0.3, drift=None):
    """A piston engine: harmonics of the firing rate, buzzed by the propeller."""
    f = np.full(n, base) if drift is None else drift
    x = tone(f, (1, 0.7, 0.5, 0.35, 0.25, 0.12, 0.08))
    buzz = 0.6 + 0.4 * np.sin(2 * np.pi * np.cumsum(f * blades / 2) / SR) ** 2
    return x * buzz + rough * band_noise(n, 60, 900, rng)


def from_calmest(x):
    """The loop `x` turned to start where its wave is quiet and calm: the file begins and ends
    against the encoder's silent padding, and a soft joint there codes without a click."""
    calm = np.abs(x) + 4 * np.abs(x - np.roll(x, 1)) + 2 * np.abs(np.roll(x, -1) - x)
    calm = np.convolve(calm, np.ones(64) / 64, mode="same")
    return np.roll(x, -int(np.argmin(calm)))


def bigbomber_flight():
    # Four engines beating against each other; every frequency is a multiple of 1/T, and the
    # noise is circular, so the loop of T seconds joins seamlessly.
    T = 3.0
    n = secs(T)
    rng = np.random.RandomState(5)
    x = np.zeros(n)
    for k, amp in ((156, 1.0), (158, 0.9), (166, 0.8), (168, 0.7)):
        f = k / T
        x += amp * engine(n, f, rng, rough=0.0)
    x += 0.5 * band_noise(n, 40, 700, rng, tilt=0.5)
    wobble = 1 + 0.12 * np.sin(2 * np.pi * tt(n) * 2 / T)  # two swells per loop
    x = lowpass(x * wobble, 1800)
    return finish(from_calmest(x), loop=True)


def flyby(dur, base, seed, blades=3, bright=2000, rough=0.35):
    """An aircraft passing: the pitch falls as it goes by, loudest in the middle."""
    rng = np.random.RandomState(seed)
    n = secs(dur)
    t = tt(n) / dur
    dop = 1 + 0.08 * np.tanh((0.5 - t) * 5)
    x = engine(n, base, rng, blades, rough, drift=base * dop)
    x = lowpass(x, bright)
    env = np.exp(-((t - 0.5) / 0.28) ** 2)
    env = np.maximum(env, 0.15 * np.sin(np.pi * t))
    return finish(reverb(x * env, 0.6, 0.15, rng))


def bomb_whistle(dur, f0, f1, seed):
    rng = np.random.RandomState(seed)
    n = secs(dur)
    t = tt(n) / dur
    f = f0 * (f1 / f0) ** t
    x = tone(f, (1, 0.15, 0.05)) * (0.3 + 0.7 * t) * np.clip(t * 8, 0, 1)
    wind = band_noise(n, 300, 3000, rng) * (0.1 + 0.3 * t)
    return finish(x + wind)


def dive_siren():
    # the dive siren winds up as the dive steepens, over the engine's roar
    rng = np.random.RandomState(23)
    n = secs(3.2)
    t = tt(n) / 3.2
    f = 320 + 420 * (1 - np.exp(-t * 2.2))
    siren = tone(f, (1, 0.5, 0.3, 0.2)) * np.clip(t * 3, 0, 1)
    eng = lowpass(engine(n, 70, rng, rough=0.4, drift=70 + 25 * t), 1500)
    return finish(siren * 0.6 + eng * 0.5 * (0.5 + 0.5 * t))


def pull_out():
    rng = np.random.RandomState(24)
    n = secs(2.2)
    t = tt(n) / 2.2
    eng = engine(n, 95, rng, rough=0.5, drift=95 - 30 * t)
    whoosh = band_noise(n, 200, 4000, rng) * np.exp(-((t - 0.25) / 0.2) ** 2)
    env = np.exp(-t * 1.8) * np.clip(t * 20, 0, 1)
    return finish(lowpass(eng, 2200) * env + whoosh * 0.6)


def gun_shot(seed):
    rng = np.random.RandomState(seed)
    n = secs(0.7)
    crack = rng.randn(n) * decay(n, 0.012, 0.0005)
    boom = tone(90 * (0.5 + 0.5 * np.exp(-tt(n) / 0.05)), (1, 0.5)) * decay(n, 0.12, 0.001)
    body = lowpass(rng.randn(n), 1200 + 300 * (seed % 2)) * decay(n, 0.09, 0.001)
    return finish(reverb(crack * 0.8 + boom * 1.2 + body, 0.8, 0.25, rng))


def machine_gun(seed, shots, rate):
    rng = np.random.RandomState(seed)
    n = secs(shots / rate + 0.5)
    x = np.zeros(n)
    one = secs(0.06)
    for i in range(shots):
        p = secs(i / rate + rng.rand() * 0.006)
        m = min(one, n - p)
        e = np.exp(-np.arange(m) / (m / 8))
        x[p:p + m] += (rng.randn(m) * 0.7 + np.sin(2 * np.pi * 140 * np.arange(m) / SR)) * e * (0.8 + 0.2 * rng.rand())
    return finish(reverb(lowpass(x, 3500), 0.5, 0.2, rng))


def bomber_whipped():
    # shrapnel on the airframe: metallic clangs and a coughing engine
    rng = np.random.RandomState(31)
    n = secs(1.1)
    x = np.zeros(n)
    for _ in range(7):
        p = rng.randint(0, secs(0.6))
        m = n - p
        f = 900 + rng.rand() * 1600
        x[p:] += np.sin(2 * np.pi * f * tt(m)) * np.exp(-tt(m) / 0.05) * (0.5 + rng.rand() * 0.5)
    cough = engine(n, 60, rng, rough=0.6) * (np.sin(2 * np.pi * 7 * tt(n)) > 0) * decay(n, 0.5)
    return finish(x * 0.6 + lowpass(cough, 1200) * 0.6)


def click():
    rng = np.random.RandomState(41)
    n = secs(0.06)
    x = np.sin(2 * np.pi * 1800 * tt(n)) * decay(n, 0.008, 0.0003) + 0.4 * rng.randn(n) * decay(n, 0.003, 0.0002)
    return finish(x)


def enemy_death():
    rng = np.random.RandomState(42)
    n = secs(0.9)
    t = tt(n)
    x = tone(600 * np.exp(-t * 2.2), (1, 0.4, 0.2)) * decay(n, 0.3)
    return finish(x * 0.5 + explosion(0.9, 43, body=70, crackle=0.3)[:n] * 0.7)


SOUNDS = [
    ("air_boom_01.mp3", lambda: finish(air_boom(1))),
    ("air_boom_02.mp3", lambda: finish(air_boom(2))),
    ("air_boom_03.mp3", lambda: finish(air_boom(3))),
    ("bigbomber_flight.mp3", bigbomber_flight),
    ("bomb_flight_01.mp3", lambda: bomb_whistle(2.2, 1500, 520, 11)),
    ("bomb_flight_02.mp3", lambda: bomb_whistle(2.6, 1250, 430, 12)),
    ("bomber_crash.mp3", lambda: finish(explosion(2.8, 13, body=50, bright=2000, crackle=1.4))),
    ("bomber_flight.mp3", lambda: flyby(5.0, 58, 14, blades=3, bright=1600)),
    ("bomber_whipped.mp3", bomber_whipped),
    ("diving_bomber_flight_01.mp3", dive_siren),
    ("diving_bomber_flight_02.mp3", pull_out),
    ("fighter_crash.mp3", lambda: finish(explosion(1.8, 15, body=70, bright=3000, crackle=1.0))),
    ("fighter_flight_01.mp3", lambda: flyby(2.6, 105, 16, blades=3, bright=3000, rough=0.45)),
    ("fighter_flight_02.mp3", lambda: flyby(3.0, 92, 17, blades=4, bright=2600, rough=0.4)),
    ("gun_shoot_01.mp3", lambda: gun_shot(18)),
    ("gun_shoot_02.mp3", lambda: gun_shot(19)),
    ("house_explosion_01.mp3", lambda: finish(explosion(2.6, 20, body=45, bright=1800, crackle=1.8, tail=1.1))),
    ("house_explosion_02.mp3", lambda: finish(explosion(2.9, 21, body=40, bright=1500, crackle=2.0, tail=1.2))),
    ("machine_gun_01.mp3", lambda: machine_gun(22, 12, 14)),
    ("machine_gun_02.mp3", lambda: machine_gun(25, 8, 11)),
    ("click.mp3", click),
    ("enemyDeath.mp3", enemy_death),
]


# ---------------------------------------------------------------------------------------------
# The music: two loops. Every note is rendered into a buffer one loop long, and what rings past
# the loop's end is added back at its start, so the loop joins seamlessly; the reverb is a
# circular convolution for the same reason.


def note_hz(name):
    """A note name such as "A3" or "C#4" as a frequency (equal temperament, A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]] + (1 if "#" in name else 0) - (1 if name[1:2] == "b" else 0)
    octave = int(name[-1])
    return 440.0 * 2 ** ((semis + 12 * (octave - 4)) / 12)


def wrap_into(loop, start, x):
    """Adds `x` into the circular buffer `loop` from sample `start`, wrapping past the end."""
    n = len(loop)
    i = start % n
    while len(x):
        m = min(len(x), n - i)
        loop[i:i + m] += x[:m]
        x = x[m:]
        i = 0


def circular_reverb(x, seconds, mix, rng):
    n = len(x)
    m = secs(seconds)
    ir = np.zeros(n)
    ir[:m] = rng.randn(m) * np.exp(-tt(m) / (seconds / 5))
    ir = lowpass(ir, 2500)
    ir /= np.abs(ir).sum() / 6
    wet = np.fft.irfft(np.fft.rfft(x) * np.fft.rfft(ir), n)
    return x * (1 - mix) + wet * mix


def pad(freqs, dur, attack, release, rng):
    """A soft string-like chord: a few slightly detuned voices per note, low-passed."""
    n = secs(dur + release)
    t = tt(n)
    env = np.minimum(t / attack, 1) * np.where(t < dur, 1, np.exp(-(t - dur) / (release / 4)))
    x = np.zeros(n)
    for f in freqs:
        for detune in (-0.004, 0.0, 0.005):
            x += tone(np.full(n, f * (1 + detune)), (1, 0.45, 0.25, 0.12, 0.06), rng.rand() * 6.28)
    return lowpass(x, 1400) * env


def bell(f, dur):
    n = secs(dur)
    t = tt(n)
    x = np.sin(2 * np.pi * f * t) + 0.35 * np.sin(2 * np.pi * 2.76 * f * t) * np.exp(-t / 0.25)
    return x * decay(n, dur / 4, 0.003)


def music_menu():
    # 80 beats a minute, four chords of four beats: A minor, F, C, G, under a bell arpeggio.
    beat = 0.75
    n = secs(16 * beat)
    rng = np.random.RandomState(31)
    loop = np.zeros(n)
    chords = [("A2", "E3", "A3", "C4"), ("F2", "C3", "A3", "C4"), ("C3", "G3", "C4", "E4"), ("G2", "D3", "B3", "D4")]
    arpeggios = [("A4", "C5", "E5", "C5"), ("A4", "C5", "F5", "C5"), ("G4", "C5", "E5", "C5"), ("G4", "B4", "D5", "B4")]
    for i, (chord, arp) in enumerate(zip(chords, arpeggios)):
        wrap_into(loop, secs(4 * beat * i), 0.22 * pad([note_hz(c) for c in chord], 4 * beat, 0.9, 1.6, rng))
        for j in range(8):  # eighth notes over the chord's four beats
            wrap_into(loop, secs(4 * beat * i + j * beat / 2), 0.10 * bell(note_hz(arp[j % 4]), 1.4))
    loop += 0.03 * band_noise(n, 200, 3000, rng, tilt=0.8)  # a faint night air
    return finish(from_calmest(circular_reverb(loop, 2.5, 0.45, rng)), loop=True)


def drum(dur, f0, f1, noise, rng, bright=1500):
    n = secs(dur)
    t = tt(n)
    body = tone(f1 + (f0 - f1) * np.exp(-t / 0.04), (1, 0.3)) * decay(n, dur / 4, 0.002)
    return body + noise * lowpass(rng.randn(n), bright) * decay(n, dur / 6, 0.001)


def brass(f, dur):
    n = secs(dur + 0.3)
    t = tt(n)
    env = np.minimum(t / 0.05, 1) * np.where(t < dur, 1 - 0.3 * t / dur, 0.7 * np.exp(-(t - dur) / 0.08))
    bright = 0.4 + 0.6 * np.minimum(t / 0.12, 1)
    x = tone(np.full(n, f), (1, 0.8 * 0.9, 0.6, 0.45, 0.3, 0.2))
    return lowpass(x, 1600) * env * bright


def music_battle():
    # 120 beats a minute, two bars of four beats twice over (8 s): a marching snare and a low
    # drum under a bass ostinato in D minor, and a brass call in the second half.
    beat = 0.5
    n = secs(16 * beat)
    rng = np.random.RandomState(37)
    loop = np.zeros(n)
    for b in range(16):
        at = secs(b * beat)
        wrap_into(loop, at, 0.55 * drum(0.6, 110, 55, 0.15, rng, bright=600))  # every beat
        if b % 2 == 1:
            wrap_into(loop, at, 0.30 * drum(0.25, 300, 200, 0.9, rng, bright=5000))  # the snare's back beat
        wrap_into(loop, at + secs(beat * 0.75), 0.12 * drum(0.12, 320, 220, 0.9, rng, bright=5000))
    bass = ["D2", "D2", "F2", "D2", "C2", "C2", "A1", "D2"] * 2
    for b, name in enumerate(bass):
        wrap_into(loop, secs(b * beat), 0.30 * brass(note_hz(name), beat * 0.8))
    call = [("D4", 0, 1), ("F4", 1, 0.5), ("A4", 1.5, 1.5), ("G4", 3, 0.5), ("F4", 3.5, 0.5),
            ("E4", 4, 1), ("C4", 5, 1), ("D4", 6, 2)]
    for name, start, length in call:
        wrap_into(loop, secs((8 + start) * beat), 0.16 * brass(note_hz(name), length * beat * 0.9))
    return finish(from_calmest(circular_reverb(loop, 1.2, 0.25, rng)), loop=True)


MUSIC = [
    ("music_menu.mp3", music_menu),
    ("music_battle.mp3", music_battle),
]


def write_wav(path, x):
    pcm = np.clip(np.round(x * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())


def encode(x, tmp, out, bitrate=96):
    wav = os.path.join(tmp, "in.wav")
    write_wav(wav, x)
    # At the music's low bit rate lame would resample to 32 kHz; kept at the game's rate, the
    # decoder hands back exactly the loop's samples.
    subprocess.run(["lame", "--silent", "-q", "2", "-m", "m", "-b", str(bitrate),
                    "--noreplaygain", wav, out], check=True)


def decoded_peak(mp3, tmp):
    wav = os.path.join(tmp, "out.wav")
    subprocess.run(["lame", "--silent", "--decode", mp3, wav], check=True)
    with wave.open(wav) as w:
        pcm = np.frombuffer(w.readframes(w.getnframes()), "<i2")
    return np.abs(pcm.astype(float)).max() / 32768


# The music streams for minutes on end and only under the effects: a lower bit rate keeps
# the files small.
MUSIC_BITRATE = 64


def main():
    out_dir = os.path.join(sys.argv[1], "Assets", "Sounds")
    only = set(sys.argv[2:])  # names to make; none: all of them
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, fn, bitrate in [(n, f, 96) for n, f in SOUNDS] + [(n, f, MUSIC_BITRATE) for n, f in MUSIC]:
            if only and name not in only:
                continue
            x = fn()
            out = os.path.join(out_dir, name)
            encode(x, tmp, out, bitrate)
            # The encoder rounds off sharp transients; scale once more so the decoded peak is the
            # target, without letting the input itself clip.
            gain = min(PEAK / decoded_peak(out, tmp), 0.999 / np.abs(x).max())
            if abs(gain - 1) > 0.01:
                x = x * gain
                encode(x, tmp, out, bitrate)
            peak = 20 * np.log10(decoded_peak(out, tmp))
            print(f"Sounds/{name}: {len(x) / SR:.2f} s, {len(x)} samples, decoded peak {peak:.2f} dBFS")


if __name__ == "__main__":
    main()
