"""The sounds of the two boss fights and the fight music; gen_sounds.py writes them with the rest.

`make(g)` takes the gen_sounds module for its building blocks and returns {resource name: samples}."""

import random
import zlib


def make(g):
    out = {}

    def add(name, fn):
        out[name] = fn(random.Random(zlib.crc32(name.encode())))

    # the Megagun Man's gun: ten heavy shots a second, a loop that plays through the spray
    def megagun_fire(r):
        length = 1.0
        buf = g.silence(length)
        for k in range(10):
            shot = g.gunshot(r, 0.14, 2600 + r.uniform(-200, 200), 4200, 95, 0.035, 0.04)
            g.place(buf, g.gain(shot, 0.9), g.n_samples(k * 0.1), wrap=True)
        return g.normalise(g.soft(buf, 1.3), 0.85)
    add("Enemies/megagun_fire", megagun_fire)

    # the warning before the spray: two rising alarm blips
    def megagun_warning(r):
        blip = g.mul(g.sweep(0.12, 700, 1400, "square", duty=0.25), g.env_adsr(g.n_samples(0.12), 0.004, 0.03, 0.7, 0.04))
        buf = g.silence(0.45)
        g.place(buf, blip, 0)
        g.place(buf, blip, g.n_samples(0.2))
        return g.normalise(g.lowpass(buf, 6000), 0.6)
    add("Enemies/megagun_warning", megagun_warning)

    add("Enemies/megagun_throw", lambda r: g.normalise(g.whoosh(r, 0.35, 500, 1800, q=0.4), 0.6))

    # the Megarocket Man: a short rocket pop, the roar of its take-off, the thump of its knock-back
    def megarocket_launch(r):
        n = g.n_samples(0.45)
        pop = g.mul(g.lowpass(g.noise(0.45, r), lambda t: 3000 - 2400 * t), g.env_exp(n, 0.09))
        return g.normalise(g.mix(pop, g.gain(g.thump(0.45, 120, 55, 0.05), 0.8), g.gain(g.whoosh(r, 0.45, 2000, 600), 0.5)), 0.8)
    add("Enemies/megarocket_launch", megarocket_launch)

    def megarocket_takeoff(r):
        n = g.n_samples(1.6)
        roar = g.mul(g.lowpass(g.noise(1.6, r), lambda t: 500 + 1800 * t), g.env_adsr(n, 0.2, 0.3, 0.8, 0.6))
        return g.normalise(g.soft(g.mix(roar, g.gain(g.thump(1.6, 70, 40, 0.3), 0.6)), 1.4), 0.8)
    add("Enemies/megarocket_takeoff", megarocket_takeoff)

    add("Enemies/megarocket_knockback",
        lambda r: g.normalise(g.mix(g.thump(0.3, 140, 50, 0.06), g.gain(g.knock(r, 0.3, [180, 260], 0.05), 0.6)), 0.8))

    out["Music/boss"] = boss_music(g)
    return out


def boss_music(g):
    """The fight: 160 bpm in E minor, a pounding bass in eighths, a stabbing lead and a full kit."""
    rnd = random.Random(zlib.crc32(b"Music/boss"))
    s = g.Song(bpm=160, bars=8)        # 12 s: Em Em C D Em Em C B
    roots = ["E", "E", "C", "D", "E", "E", "C", "B"]
    g.bass_line(s, roots, "x.xox.xox.xox.5o", vol=0.46, shape="square")
    g.pad(s, [["E4", "G4", "B4"]] * 2 + [["E4", "G4", "C5"], ["D4", "F#4", "A4"]] + [["E4", "G4", "B4"]] * 2
          + [["E4", "G4", "C5"], ["D#4", "F#4", "B4"]], vol=0.06)
    lead = ("E5 . . E5 G5 . E5 . B5 . A5 . G5 . F#5 . "
            "E5 . . E5 G5 . B5 . E6 . . . D6 . B5 . "
            "C6 . . B5 A5 . G5 . E5 . G5 . A5 . . . "
            "D6 . . C6 B5 . A5 . F#5 . A5 . D6 . . . "
            "E5 . . E5 G5 . E5 . B5 . A5 . G5 . F#5 . "
            "G5 . . A5 B5 . E6 . G6 . . . F#6 . E6 . "
            "E6 . . D6 C6 . B5 . A5 . G5 . E5 . . . "
            "D#5 . F#5 . B5 . D#6 . F#6 . . . - . - . ")
    s.melody(lead, 0, "square", 0.17, unit=1, duty=0.125, vibrato=0.005)
    s.drums({"k": "x..x..x.x..x..x.", "s": "....x.......x..x", "h": "xxxxxxxxxxxxxxxx"}, rnd)
    return s.render()
