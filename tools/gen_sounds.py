#!/usr/bin/env python3
"""Synthesises the game's sound effects and music loops into content/Sounds as 16-bit mono 44100 Hz WAV.

usage: python3 tools/gen_sounds.py [OUT_DIR]      (default: content/Sounds next to this folder)

Standard library only. Every sound draws from its own generator seeded from its name, so a sound
comes out the same whether or not the others are made, and the whole set is the same on every run.
The music loops are whole bars long and every note tail that runs past the end is folded back onto
the start, so they repeat without a click.
"""

import math
import os
import random
import struct
import sys
import wave
import zlib

SR = 44100
TAU = 2 * math.pi


# ---------------------------------------------------------------- building blocks

def n_samples(seconds):
    return int(round(seconds * SR))


def silence(seconds):
    return [0.0] * n_samples(seconds)


def env_exp(n, decay, attack=0.002):
    """Fast attack, exponential decay (decay = seconds to fall to 1/e)."""
    a = max(1, n_samples(attack))
    k = math.exp(-1.0 / (decay * SR))
    out, v = [], 1.0
    for i in range(n):
        if i < a:
            out.append(i / a)
        else:
            out.append(v)
            v *= k
    return out


def env_adsr(n, attack, decay, sustain, release):
    a, d, r = n_samples(attack), n_samples(decay), n_samples(release)
    out = []
    for i in range(n):
        if i < a:
            v = i / max(1, a)
        elif i < a + d:
            v = 1 - (1 - sustain) * (i - a) / max(1, d)
        else:
            v = sustain
        if i > n - r:
            v *= max(0.0, (n - i) / max(1, r))
        out.append(v)
    return out


def sweep(seconds, f0, f1, shape="sine", curve="exp", duty=0.5, vibrato=(0, 0)):
    """An oscillator whose frequency glides from f0 to f1."""
    n = n_samples(seconds)
    out, ph = [], 0.0
    vr, vd = vibrato
    for i in range(n):
        t = i / max(1, n - 1)
        fr = f0 * (f1 / f0) ** t if curve == "exp" else f0 + (f1 - f0) * t
        if vd:
            fr *= 1 + vd * math.sin(TAU * vr * i / SR)
        ph = (ph + fr / SR) % 1.0
        out.append(wave_at(shape, ph, duty))
    return out


def wave_at(shape, ph, duty=0.5):
    if shape == "sine":
        return math.sin(TAU * ph)
    if shape == "square":
        # a pulse with no DC part, whatever its duty
        return ((1 - duty) if ph < duty else -duty) / max(duty, 1 - duty)
    if shape == "saw":
        return 2 * ph - 1
    if shape == "tri":
        return 4 * ph - 1 if ph < 0.5 else 3 - 4 * ph
    raise ValueError(shape)


def noise(seconds, rnd):
    return [rnd.uniform(-1, 1) for _ in range(n_samples(seconds))]


def lowpass(x, fc):
    """One-pole low-pass; fc may be a number or a function of the 0..1 position."""
    out, y, n = [], 0.0, len(x)
    fixed = not callable(fc)
    a = 1 - math.exp(-TAU * fc / SR) if fixed else 0
    for i, s in enumerate(x):
        if not fixed:
            a = 1 - math.exp(-TAU * fc(i / n) / SR)
        y += a * (s - y)
        out.append(y)
    return out


def highpass(x, fc):
    lp = lowpass(x, fc)
    return [a - b for a, b in zip(x, lp)]


def bandpass(x, fc, q=0.5):
    """State-variable band-pass; fc may be a function of the 0..1 position. Lower q rings longer."""
    low = band = 0.0
    out, n = [], len(x)
    for i, s in enumerate(x):
        fr = fc(i / n) if callable(fc) else fc
        fk = 2 * math.sin(math.pi * min(fr, SR / 6) / SR)
        low += fk * band
        high = s - low - q * band
        band += fk * high
        out.append(band)
    return out


def mul(x, e):
    return [a * b for a, b in zip(x, e)]


def gain(x, g):
    return [a * g for a in x]


def mix(*tracks, length=None):
    n = length or max(len(t) for t in tracks)
    out = [0.0] * n
    for t in tracks:
        for i, v in enumerate(t[:n]):
            out[i] += v
    return out


def place(buf, x, at, wrap=False):
    """Adds x into buf from sample index at; with wrap the overflow continues at the start."""
    n = len(buf)
    for i, v in enumerate(x):
        j = at + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buf[j] += v


def delay_echo(x, seconds, feedback, taps=4):
    d = n_samples(seconds)
    out = x + [0.0] * (d * taps)
    for k in range(1, taps + 1):
        g = feedback ** k
        for i, v in enumerate(x):
            out[i + d * k] += v * g
    return out


def fade_out(x, seconds):
    n = min(len(x), n_samples(seconds))
    for i in range(n):
        x[len(x) - n + i] *= 1 - i / n
    return x


def normalise(x, peak=0.89):
    m = max(1e-9, max(abs(v) for v in x))
    return [v * peak / m for v in x]


def soft(x, drive=1.5):
    k = math.tanh(drive)
    return [math.tanh(v * drive) / k for v in x]


def seamless(x, overlap):
    """Folds a tail of `overlap` seconds over the start with an equal-power crossfade."""
    o = n_samples(overlap)
    body, tail = x[:-o], x[-o:]
    for i in range(o):
        t = i / o
        body[i] = body[i] * math.sin(0.5 * math.pi * t) + tail[i] * math.cos(0.5 * math.pi * t)
    return body


def write_wav(path, x):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in x)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(frames)


def note_freq(name):
    """'A4' -> 440 Hz; sharps as 'C#5'."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semi = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semi += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semi -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((semi + 12 * (octave - 4)) / 12)


# ---------------------------------------------------------------- effects

def thump(seconds, f0, f1, decay):
    n = n_samples(seconds)
    return mul(sweep(seconds, f0, f1), env_exp(n, decay))


def gunshot(rnd, length, crack_fc, body_fc, boom_f, boom_decay, decay, tail_echo=None):
    n = n_samples(length)
    nz = noise(length, rnd)
    crack = mul(highpass(nz, crack_fc), env_exp(n, 0.012))
    body = mul(lowpass(nz, lambda t: body_fc * (1 - 0.8 * t) + 200), env_exp(n, decay))
    boom = thump(length, boom_f, boom_f * 0.4, boom_decay)
    x = mix(gain(crack, 0.8), gain(body, 2.2), gain(boom, 0.5))
    if tail_echo:
        x = delay_echo(x, *tail_echo)
    return normalise(soft(normalise(x, 1.0), 1.8), 0.9)


def knock(rnd, length, freqs, decay, noise_amt=0.4):
    n = n_samples(length)
    parts = [mul(sweep(length, fr, fr * 0.97), env_exp(n, decay * (1 - 0.15 * k))) for k, fr in enumerate(freqs)]
    nz = mul(lowpass(noise(length, rnd), 2500), env_exp(n, 0.01))
    return mix(*parts, gain(nz, noise_amt))


def metal_click(rnd, length=0.06):
    n = n_samples(length)
    nz = noise(length, rnd)
    ring = bandpass(nz, 3200, q=0.08)
    return mul(mix(gain(ring, 0.4), gain(highpass(nz, 4000), 0.6)), env_exp(n, 0.012))


def whoosh(rnd, length, f0, f1, q=0.3):
    n = n_samples(length)
    nz = noise(length, rnd)
    band = bandpass(nz, lambda t: f0 * (f1 / f0) ** t, q=q)
    bell = [math.sin(math.pi * i / n) ** 2 for i in range(n)]
    return mul(band, bell)


def arpeggio(notes, step, shape="square", duty=0.5, decay=0.12, tail=0.2):
    buf = silence(step * len(notes) + tail)
    for k, nt in enumerate(notes):
        fr = note_freq(nt)
        length = step + tail
        tone = mul(sweep(length, fr, fr, shape=shape, duty=duty), env_exp(n_samples(length), decay))
        place(buf, tone, n_samples(step * k))
    return buf


def make_effects():
    fx = {}

    def add(name, fn):
        rnd = random.Random(zlib.crc32(name.encode()))
        fx[name] = fn(rnd)

    add("Menu/click", lambda r: normalise(mix(mul(sweep(0.045, 2200, 1500), env_exp(n_samples(0.045), 0.008)),
                                              gain(metal_click(r, 0.02), 0.3)), 0.7))
    add("Player/jump", lambda r: normalise(mul(sweep(0.2, 260, 720, "square", duty=0.25),
                                               env_adsr(n_samples(0.2), 0.005, 0.05, 0.6, 0.08)), 0.5))

    def footstep(r, f):
        n = n_samples(0.09)
        grit = mul(bandpass(noise(0.09, r), f, q=0.6), env_exp(n, 0.018))
        return normalise(mix(grit, gain(thump(0.09, 130, 60, 0.02), 0.6)), 0.55)
    add("Player/footstep_0", lambda r: footstep(r, 900))
    add("Player/footstep_1", lambda r: footstep(r, 1250))

    def land(r):
        n = n_samples(0.2)
        dust = mul(lowpass(noise(0.2, r), 1200), env_exp(n, 0.04))
        return normalise(mix(dust, gain(thump(0.2, 110, 45, 0.06), 1.2)), 0.8)
    add("Player/land", land)

    def hurt(r):
        n = n_samples(0.28)
        v = mul(sweep(0.28, 520, 180, "square", duty=0.3, vibrato=(30, 0.06)), env_adsr(n, 0.005, 0.08, 0.5, 0.1))
        hit = mul(lowpass(noise(0.28, r), 1800), env_exp(n, 0.03))
        return normalise(mix(gain(v, 0.6), hit), 0.8)
    add("Player/hurt", hurt)

    def death(r):
        n = n_samples(0.9)
        v = mul(sweep(0.9, 600, 70, "square", duty=0.5, vibrato=(9, 0.08)), env_adsr(n, 0.01, 0.2, 0.7, 0.3))
        return normalise(lowpass(v, 3500), 0.55)
    add("Player/death", death)

    def lose(r):
        # a falling minor phrase over a low drone: the level is lost
        phrase = arpeggio(["G4", "D#4", "C4", "G3"], 0.22, shape="square", duty=0.25, decay=0.28, tail=0.9)
        n = len(phrase)
        drone = mul(sweep(n / SR, note_freq("C3"), note_freq("C3") * 0.97, "tri"), env_adsr(n, 0.02, 0.3, 0.6, 0.6))
        return normalise(lowpass(mix(phrase, gain(drone, 0.5)), 4000), 0.6)
    add("Player/lose", lose)

    def enemy_death(r):
        n = n_samples(0.5)
        groan = mul(sweep(0.5, 330, 85, "saw", vibrato=(14, 0.05)), env_adsr(n, 0.01, 0.12, 0.6, 0.25))
        thud = mul(lowpass(noise(0.5, r), 900), env_exp(n, 0.05))
        return normalise(mix(gain(lowpass(groan, 2200), 0.7), thud, gain(thump(0.5, 120, 45, 0.08), 0.8)), 0.7)
    add("Enemies/death", enemy_death)

    add("Pickups/pickup", lambda r: normalise(lowpass(arpeggio(["C6", "G6", "C7"], 0.06, duty=0.25, decay=0.08, tail=0.12), 6000), 0.55))
    add("Pickups/coin", lambda r: normalise(lowpass(arpeggio(["B5", "E6"], 0.07, duty=0.5, decay=0.15, tail=0.22), 6000), 0.5))
    add("Pickups/cash", lambda r: normalise(lowpass(arpeggio(["E6", "B6", "E7"], 0.05, duty=0.5, decay=0.1, tail=0.2), 7000), 0.5))
    add("Pickups/health", lambda r: normalise(lowpass(arpeggio(["C5", "E5", "G5", "C6"], 0.07, shape="tri", decay=0.12, tail=0.25), 5000), 0.55))
    def ammo_clack(r):
        buf = silence(0.22)
        place(buf, metal_click(r, 0.06), 0)
        place(buf, metal_click(r, 0.08), n_samples(0.1))
        return normalise(buf, 0.6)
    add("Pickups/ammo", ammo_clack)
    add("Pickups/powerup", lambda r: normalise(lowpass(mix(sweep(0.35, 300, 1400, "square", duty=0.25), arpeggio(["G5", "C6", "E6", "G6"], 0.06, duty=0.25, decay=0.1, tail=0.2)), 6000), 0.55))

    add("Weapons/pistol", lambda r: gunshot(r, 0.28, 3000, 5000, 160, 0.04, 0.05))
    add("Weapons/rifle", lambda r: gunshot(r, 0.34, 2500, 4500, 120, 0.06, 0.07))
    add("Weapons/shotgun", lambda r: gunshot(r, 0.6, 1800, 3500, 90, 0.1, 0.13))
    add("Weapons/minigun", lambda r: gunshot(r, 0.1, 3500, 5000, 140, 0.02, 0.025))
    add("Weapons/sniper", lambda r: gunshot(r, 0.5, 4000, 7000, 110, 0.05, 0.06, tail_echo=(0.11, 0.35, 4)))

    def rocket_launch(r):
        n = n_samples(0.8)
        roar = mul(lowpass(noise(0.8, r), lambda t: 800 + 2500 * t), env_adsr(n, 0.04, 0.2, 0.6, 0.4))
        hiss = whoosh(r, 0.8, 1200, 4000, q=0.5)
        return normalise(soft(normalise(mix(roar, gain(hiss, 0.8), gain(thump(0.8, 90, 40, 0.08), 1.0)), 1.0), 1.5), 0.9)
    add("Weapons/rocket_launch", rocket_launch)

    def grenade_launch(r):
        n = n_samples(0.35)
        puff = mul(lowpass(noise(0.35, r), 900), env_exp(n, 0.05))
        return normalise(mix(gain(thump(0.35, 220, 55, 0.07), 1.2), puff, gain(metal_click(r, 0.35), 0.3)), 0.9)
    add("Weapons/grenade_launch", grenade_launch)
    add("Weapons/knife_swing", lambda r: normalise(whoosh(r, 0.22, 700, 3500, q=0.25), 0.7))

    def blaster(r):
        n = n_samples(0.32)
        zap = mul(sweep(0.32, 1400, 180, "saw"), env_exp(n, 0.09))
        sub = mul(sweep(0.32, 700, 90, "square", duty=0.25), env_exp(n, 0.07))
        return normalise(lowpass(mix(zap, gain(sub, 0.6)), 5000), 0.75)
    add("Weapons/blaster", blaster)

    def flame_loop(r):
        length, ov = 1.6, 0.3
        nz = noise(length + ov, r)
        body = lowpass(nz, 900)
        hiss = gain(bandpass(nz, 2500, q=0.9), 0.35)
        x = mix(body, hiss)
        # slow flutter and sparse crackles
        n = len(x)
        for i in range(n):
            x[i] *= 0.8 + 0.2 * math.sin(TAU * 7 * i / SR) * math.sin(TAU * 1.3 * i / SR)
        for _ in range(14):
            at = r.randrange(0, n - 800)
            place(x, mul(highpass(noise(0.015, r), 3000), env_exp(n_samples(0.015), 0.003)), at)
        return normalise(seamless(x, ov), 0.7)
    add("Weapons/flamethrower_loop", flame_loop)

    def reload(r):
        buf = silence(0.5)
        place(buf, gain(metal_click(r, 0.07), 1.0), n_samples(0.02))
        place(buf, gain(whoosh(r, 0.12, 1500, 3000, q=0.6), 0.2), n_samples(0.1))
        place(buf, gain(metal_click(r, 0.09), 1.2), n_samples(0.3))
        place(buf, gain(knock(r, 0.08, [900, 1500], 0.02, 0.2), 0.6), n_samples(0.3))
        return normalise(buf, 0.75)
    add("Weapons/reload", reload)

    def equip(r):
        buf = silence(0.3)
        place(buf, gain(whoosh(r, 0.12, 2000, 5000, q=0.6), 0.3), 0)
        place(buf, metal_click(r, 0.08), n_samples(0.1))
        place(buf, gain(knock(r, 0.1, [700, 1200], 0.025, 0.2), 0.5), n_samples(0.1))
        return normalise(buf, 0.7)
    add("Weapons/equip", equip)

    def explosion(r):
        length = 1.5
        n = n_samples(length)
        nz = noise(length, r)
        body = mul(lowpass(nz, lambda t: 200 + 3000 * (1 - t) ** 3), env_exp(n, 0.35, attack=0.004))
        crack = mul(highpass(nz, 2000), env_exp(n, 0.03))
        rumble = mul(sweep(length, 70, 30), env_exp(n, 0.4))
        x = mix(gain(body, 3.5), gain(crack, 0.6), gain(rumble, 0.6))
        return fade_out(normalise(soft(normalise(x, 1.0), 2.0), 0.9), 0.3)
    add("Effects/explosion", explosion)

    def impact_metal(r):
        n = n_samples(0.35)
        ring = mix(*[mul(sweep(0.35, fr, fr), env_exp(n, d)) for fr, d in ((1240, 0.09), (1870, 0.07), (2710, 0.05), (3390, 0.04))])
        return normalise(mix(gain(ring, 0.5), metal_click(r, 0.35)), 0.7)
    add("Effects/impact_metal", impact_metal)
    add("Effects/impact_wood", lambda r: normalise(knock(r, 0.16, [320, 540, 910], 0.03, 0.5), 0.75))

    def impact_flesh(r):
        n = n_samples(0.16)
        thud = mul(lowpass(noise(0.16, r), 700), env_exp(n, 0.03))
        squelch = mul(bandpass(noise(0.16, r), lambda t: 600 - 350 * t, q=0.3), env_exp(n, 0.05))
        return normalise(mix(thud, gain(squelch, 0.6), gain(thump(0.16, 140, 70, 0.03), 0.8)), 0.75)
    add("Effects/impact_flesh", impact_flesh)

    def impact_ground(r):
        n = n_samples(0.16)
        dirt = mul(lowpass(noise(0.16, r), 1600), env_exp(n, 0.035))
        grit = mul(highpass(noise(0.16, r), 3000), env_exp(n, 0.015))
        return normalise(mix(dirt, gain(grit, 0.4), gain(thump(0.16, 120, 60, 0.03), 0.5)), 0.7)
    add("Effects/impact_ground", impact_ground)

    def crate_break(r):
        buf = silence(0.7)
        place(buf, gain(mul(lowpass(noise(0.3, r), 2200), env_exp(n_samples(0.3), 0.06)), 0.8), 0)
        for k in range(6):
            fr = r.uniform(250, 700)
            at = n_samples(0.01 + k * r.uniform(0.03, 0.08))
            place(buf, gain(knock(r, 0.15, [fr, fr * 1.7, fr * 2.9], 0.025, 0.6), r.uniform(0.4, 1.0)), at)
        return normalise(buf, 0.85)
    add("Effects/crate_break", crate_break)

    def splash(r):
        length = 0.7
        n = n_samples(length)
        wash = mul(bandpass(noise(length, r), lambda t: 2500 * (1 - t) + 400, q=0.7), env_adsr(n, 0.01, 0.1, 0.6, 0.45))
        buf = gain(wash, 1.0)
        for _ in range(7):
            fr = r.uniform(500, 1200)
            place(buf, gain(mul(sweep(0.05, fr, fr * 2.2), env_exp(n_samples(0.05), 0.015)), 0.35),
                  n_samples(r.uniform(0.08, 0.5)))
        return normalise(buf, 0.75)
    add("Effects/splash", splash)

    def minecart_loop(r):
        # a low rolling rumble with the clack of the rail joints, twice a second
        length, ov = 2.0, 0.25
        nz = noise(length + ov, r)
        x = gain(lowpass(nz, 260), 1.0)
        n = len(x)
        for i in range(n):
            x[i] *= 0.75 + 0.25 * math.sin(TAU * 11 * i / SR)
        for k in range(4):
            at = n_samples(0.12 + k * 0.5)
            for off in (0, n_samples(0.09)):
                place(x, gain(knock(r, 0.07, [180, 420, 760], 0.018, 0.5), 0.8), at + off)
        return normalise(seamless(x, ov), 0.6)
    add("Effects/minecart_loop", minecart_loop)
    add("Effects/hostage_freed", lambda r: normalise(lowpass(arpeggio(["C5", "E5", "G5", "C6", "G5", "C6"], 0.09, duty=0.25,
                                                                      decay=0.1, tail=0.3), 5000), 0.6))
    return fx


# ---------------------------------------------------------------- music

class Song:
    def __init__(self, bpm, bars):
        self.step = int(round(SR * 60 / bpm / 4))       # one sixteenth, in samples
        self.bars = bars
        self.n = self.step * 16 * bars
        self.buf = [0.0] * self.n

    def at(self, sixteenth):
        return (sixteenth * self.step) % self.n

    def note(self, sixteenth, length16, name, shape, vol, duty=0.5, decay=None, vibrato=0.0, release=0.04):
        fr = note_freq(name)
        seconds = length16 * self.step / SR + release
        n = n_samples(seconds)
        out, ph = [], 0.0
        for i in range(n):
            f = fr
            if vibrato and i > SR * 0.12:
                f *= 1 + vibrato * math.sin(TAU * 5.5 * i / SR)
            ph = (ph + f / SR) % 1.0
            out.append(wave_at(shape, ph, duty))
        env = env_exp(n, decay) if decay else env_adsr(n, 0.004, 0.06, 0.7, release)
        place(self.buf, gain(mul(out, env), vol), self.at(sixteenth), wrap=True)

    def kick(self, s, vol=0.9):
        place(self.buf, gain(thump(0.18, 160, 45, 0.05), vol), self.at(s), wrap=True)

    def snare(self, s, rnd, vol=0.45):
        n = n_samples(0.16)
        sn = mul(highpass(noise(0.16, rnd), 1200), env_exp(n, 0.045))
        body = mul(sweep(0.16, 220, 160), env_exp(n, 0.03))
        place(self.buf, gain(mix(sn, gain(body, 0.5)), vol), self.at(s), wrap=True)

    def hat(self, s, rnd, vol=0.16, decay=0.02):
        n = n_samples(0.06)
        place(self.buf, gain(mul(highpass(noise(0.06, rnd), 6000), env_exp(n, decay)), vol), self.at(s), wrap=True)

    def drums(self, pattern, rnd, bars=None):
        """pattern: dict of 16-step strings for k(ick), s(nare), h(at); 'x' hit, 'o' open hat."""
        for bar in range(bars or self.bars):
            for i in range(16):
                s = bar * 16 + i
                if pattern.get("k", "")[i:i + 1] == "x":
                    self.kick(s)
                if pattern.get("s", "")[i:i + 1] == "x":
                    self.snare(s, rnd)
                h = pattern.get("h", "")[i:i + 1]
                if h == "x":
                    self.hat(s, rnd)
                elif h == "o":
                    self.hat(s, rnd, vol=0.14, decay=0.06)

    def melody(self, tokens, start16, shape, vol, unit=2, **kw):
        """tokens: note names, '.' holds the previous note one unit longer, '-' is a rest. unit in sixteenths."""
        pos = start16
        items = tokens.split()
        i = 0
        while i < len(items):
            tok = items[i]
            length = 1
            while i + length < len(items) and items[i + length] == ".":
                length += 1
            if tok not in ("-", "."):
                self.note(pos, length * unit, tok, shape, vol, **kw)
            pos += length * unit
            i += length
        if pos - start16 != self.bars * 16:
            raise ValueError(f"melody is {pos - start16} sixteenths long, the song {self.bars * 16}")

    def render(self, peak=0.85):
        return normalise(soft(normalise(self.buf, 1.0), 1.2), peak)


def bass_line(song, chords, pattern, vol=0.42, octave=2, shape="tri"):
    """chords: one root note name (without octave) per bar; pattern: 16-step string, 'x' root, 'o' octave up, '5' fifth."""
    fifths = {"C": "G", "D": "A", "E": "B", "F": "C", "G": "D", "A": "E", "B": "F#", "F#": "C#"}
    for bar, root in enumerate(chords):
        for i, c in enumerate(pattern):
            if c == "x":
                nm = f"{root}{octave}"
            elif c == "o":
                nm = f"{root}{octave + 1}"
            elif c == "5":
                fifth = fifths[root]
                nm = f"{fifth}{octave + (1 if 'CDEFGAB'.index(fifth[0]) < 'CDEFGAB'.index(root[0]) else 0)}"
            else:
                continue
            song.note(bar * 16 + i, 2, nm, shape, vol, release=0.02)


def pad(song, chords, vol=0.07, duty=0.125):
    """Thin pulse chords on the off-beats."""
    for bar, notes in enumerate(chords):
        for beat in range(4):
            for nm in notes:
                song.note(bar * 16 + beat * 4 + 2, 2, nm, "square", vol, duty=duty, decay=0.08)


def track1():
    rnd = random.Random(zlib.crc32(b"Music/track1"))
    s = Song(bpm=140, bars=8)          # 13.7 s, A minor: Am F C G
    roots = ["A", "A", "F", "F", "C", "C", "G", "G"]
    bass_line(s, roots, "x.x.o.x.x.x.o.5.")
    pad(s, [["A4", "C5", "E5"]] * 2 + [["F4", "A4", "C5"]] * 2 + [["E4", "G4", "C5"]] * 2 + [["D4", "G4", "B4"]] * 2)
    lead = ("A4 . C5 . E5 . D5 C5 D5 . E5 . A4 . . . "
            "A4 . C5 . E5 . G5 . A5 . G5 E5 D5 . E5 . "
            "F5 . E5 . C5 . A4 . C5 . . . D5 . C5 . "
            "F5 . E5 . C5 . D5 . E5 . . . - . - . "
            "E5 . G5 . C6 . B5 . G5 . E5 . G5 . . . "
            "E5 . G5 . C6 . D6 . E6 . D6 C6 B5 . G5 . "
            "D5 . G5 . B5 . A5 . G5 . D5 . B4 . . . "
            "D5 . E5 . G5 . A5 . B5 . . . - . - . ")
    s.melody(lead, 0, "square", 0.2, unit=1, duty=0.25, vibrato=0.006)
    s.drums({"k": "x.....x.x.......", "s": "....x.......x...", "h": "x.x.x.x.x.x.x.xo"}, rnd)
    return s.render()


def loadout():
    rnd = random.Random(zlib.crc32(b"Music/loadout"))
    s = Song(bpm=110, bars=4)          # 8.7 s, relaxed: C Am F G
    bass_line(s, ["C", "A", "F", "G"], "x...x.5.x...o.5.", vol=0.4)
    pad(s, [["E4", "G4", "C5"], ["E4", "A4", "C5"], ["F4", "A4", "C5"], ["D4", "G4", "B4"]], vol=0.06)
    lead = ("E5 . . G5 . . C6 . B5 . G5 . E5 . . . "
            "E5 . . A5 . . C6 . B5 . A5 . E5 . . . "
            "F5 . . A5 . . C6 . D6 . C6 . A5 . F5 . "
            "G5 . . B5 . . D6 . . . B5 . G5 . . . ")
    s.melody(lead, 0, "square", 0.16, unit=1, duty=0.5, decay=0.12)
    s.drums({"k": "x.......x.......", "s": "....x.......x...", "h": "..x...x...x...x."}, rnd)
    return s.render(0.8)


def warehouse():
    rnd = random.Random(zlib.crc32(b"Music/warehouse"))
    s = Song(bpm=150, bars=8)          # 12.8 s, urgent: Em C D B
    roots = ["E", "E", "C", "C", "D", "D", "B", "B"]
    bass_line(s, roots, "xxo.xxo.xxo.x.o.", vol=0.38, shape="square")
    lead = ("E5 . B4 . E5 . G5 . F#5 . E5 . D5 . B4 . "
            "E5 . B4 . E5 . G5 . A5 . G5 . F#5 . . . "
            "G5 . E5 . C5 . E5 . G5 . A5 . G5 . E5 . "
            "C6 . B5 . A5 . G5 . E5 . . . - . - . "
            "F#5 . D5 . A4 . D5 . F#5 . A5 . B5 . A5 . "
            "F#5 . D5 . F#5 . A5 . D6 . . . C6 . B5 . "
            "B5 . F#5 . D#5 . F#5 . B5 . C6 . B5 . A5 . "
            "F#5 . D#5 . B4 . D#5 . F#5 . . . B5 . . . ")
    s.melody(lead, 0, "square", 0.18, unit=1, duty=0.125, vibrato=0.004)
    # a counter line an octave down on every other beat keeps it driving
    arps = {"E": ["E4", "G4", "B4", "G4"], "C": ["C4", "E4", "G4", "E4"], "D": ["D4", "F#4", "A4", "F#4"],
            "B": ["B3", "D#4", "F#4", "D#4"]}
    for bar, root in enumerate(roots):
        for k in range(8):
            s.note(bar * 16 + k * 2 + 1, 1, arps[root][k % 4], "square", 0.07, duty=0.25, decay=0.05)
    s.drums({"k": "x...x...x...x...", "s": "....x.......x.xx", "h": "xxxxxxxxxxxxxxxx"}, rnd)
    return s.render()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content", "Sounds")
    sounds = make_effects()
    for name, x in sounds.items():
        if not name.endswith("_loop"):
            fade_out(x, 0.006)      # no click when a tail is cut short
    sounds["Music/track1"] = track1()
    sounds["Music/loadout"] = loadout()
    sounds["Music/warehouse"] = warehouse()
    import sounds_bosses
    for name, x in sounds_bosses.make(sys.modules[__name__]).items():
        if not name.startswith("Music/") and not name.endswith("_fire"):
            fade_out(x, 0.006)
        sounds[name] = x
    total = 0
    for name in sorted(sounds):
        path = os.path.join(out_dir, name + ".wav")
        write_wav(path, sounds[name])
        total += os.path.getsize(path)
        print(f"{name}: {len(sounds[name]) / SR:.2f} s")
    print(f"{len(sounds)} sounds, {total / 1e6:.2f} MB")


if __name__ == "__main__":
    main()
