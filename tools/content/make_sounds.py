#!/usr/bin/python3
"""Synthesises every sound effect of the game and encodes it to MP3 with lame.

Usage: make_sounds.py <content dir>

All sounds are mono 44.1 kHz, made with numpy from fixed seeds (so a rerun gives the same
files), normalised to a peak of -1 dBFS and faded at both ends so nothing clicks. The heavy
bomber's drone loops: every partial has a whole number of periods in the loop and its noise is
made in the frequency domain over the loop's length, so the last sample joins the first; lame
writes the encoder delay and padding into its header, which the MP3 decoder uses to give back
exactly the loop's samples.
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
    # Start the loop where the wave is quiet and calm: the file begins and ends against the
    # encoder's silent padding, and a soft joint there codes without a click.
    calm = np.abs(x) + 4 * np.abs(x - np.roll(x, 1)) + 2 * np.abs(np.roll(x, -1) - x)
    calm = np.convolve(calm, np.ones(64) / 64, mode="same")
    return finish(np.roll(x, -int(np.argmin(calm))), loop=True)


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


def write_wav(path, x):
    pcm = np.clip(np.round(x * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())


def encode(x, tmp, out):
    wav = os.path.join(tmp, "in.wav")
    write_wav(wav, x)
    subprocess.run(["lame", "--silent", "-q", "2", "-m", "m", "-b", "96", "--noreplaygain", wav, out], check=True)


def decoded_peak(mp3, tmp):
    wav = os.path.join(tmp, "out.wav")
    subprocess.run(["lame", "--silent", "--decode", mp3, wav], check=True)
    with wave.open(wav) as w:
        pcm = np.frombuffer(w.readframes(w.getnframes()), "<i2")
    return np.abs(pcm.astype(float)).max() / 32768


def main():
    out_dir = os.path.join(sys.argv[1], "Assets", "Sounds")
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, fn in SOUNDS:
            x = fn()
            out = os.path.join(out_dir, name)
            encode(x, tmp, out)
            # The encoder rounds off sharp transients; scale once more so the decoded peak is the
            # target, without letting the input itself clip.
            gain = min(PEAK / decoded_peak(out, tmp), 0.999 / np.abs(x).max())
            if abs(gain - 1) > 0.01:
                x = x * gain
                encode(x, tmp, out)
            peak = 20 * np.log10(decoded_peak(out, tmp))
            print(f"Sounds/{name}: {len(x) / SR:.2f} s, {len(x)} samples, decoded peak {peak:.2f} dBFS")


if __name__ == "__main__":
    main()
