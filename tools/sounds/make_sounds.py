#!/usr/bin/env python3
"""Synthesises the game's sounds into content/sounds/ (mono, 22,050 Hz, 16-bit WAV).

Every sound is made here from sine waves and filtered noise; nothing is recorded or downloaded.
The noise comes from a fixed-seed generator, so a run writes the same bytes every time:
  python3 tools/sounds/make_sounds.py            # rewrite the files
  python3 tools/sounds/make_sounds.py --check    # exit 1 if a committed file differs from the script
"""
import argparse
import io
import math
import pathlib
import struct
import sys
import wave

RATE = 22050
CONTENT_SOUNDS = pathlib.Path(__file__).resolve().parents[2] / "content" / "sounds"
TAU = 2.0 * math.pi


class Noise:
    """A small linear congruential generator: the same numbers on every machine and Python."""

    def __init__(self, seed):
        self.state = seed & 0x7FFFFFFF

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0  # [-1, 1)

    def uniform(self, lo, hi):
        return lo + (hi - lo) * (self.next() + 1.0) * 0.5


def samples(seconds):
    return int(round(seconds * RATE))


def silence(seconds):
    return [0.0] * samples(seconds)


def lowpass_coefficient(cutoff):
    return 1.0 - math.exp(-TAU * cutoff / RATE)


def lowpass(signal, cutoff):
    a = lowpass_coefficient(cutoff)
    y, out = 0.0, []
    for x in signal:
        y += a * (x - y)
        out.append(y)
    return out


def highpass(signal, cutoff):
    return [x - l for x, l in zip(signal, lowpass(signal, cutoff))]


def mix_into(target, source, at=0, gain=1.0, wrap=False):
    n = len(target)
    for i, s in enumerate(source):
        j = at + i
        if wrap:
            j %= n
        elif j >= n:
            break
        target[j] += s * gain


def attack_decay(t, attack, decay):
    rise = 1.0 - math.exp(-t / attack) if attack > 0 else 1.0
    return rise * math.exp(-t / decay)


def sweep(f0, f1, seconds, sweep_seconds, amp, attack, decay, harmonics=((1, 1.0),)):
    """A tone gliding exponentially from f0 to f1 over sweep_seconds, with a decaying envelope."""
    out, phase = [], 0.0
    for i in range(samples(seconds)):
        t = i / RATE
        k = min(1.0, t / sweep_seconds) if sweep_seconds > 0 else 1.0
        f = f0 * (f1 / f0) ** k
        phase += TAU * f / RATE
        tone = sum(a * math.sin(h * phase) for h, a in harmonics)
        out.append(amp * tone * attack_decay(t, attack, decay))
    return out


def bubble(rng, low, high, amp_low, amp_high):
    """One bubble: a short blip whose pitch rises as it closes."""
    f0 = rng.uniform(low, high)
    seconds = rng.uniform(0.025, 0.06)
    return sweep(f0, f0 * rng.uniform(1.4, 1.9), seconds, seconds, rng.uniform(amp_low, amp_high), 0.002,
                 seconds / 3.5)


def partials(freqs, seconds, attack):
    """A struck body: sine partials (frequency, amplitude, decay seconds)."""
    out = []
    for i in range(samples(seconds)):
        t = i / RATE
        rise = 1.0 - math.exp(-t / attack)
        out.append(rise * sum(a * math.sin(TAU * f * t) * math.exp(-t / d) for f, a, d in freqs))
    return out


def fade_edges(signal, fade_in=0.002, fade_out=0.005):
    n_in, n_out = samples(fade_in), samples(fade_out)
    for i in range(min(n_in, len(signal))):
        signal[i] *= i / n_in
    for i in range(min(n_out, len(signal))):
        signal[-1 - i] *= i / n_out
    return signal


def normalise(signal, peak):
    top = max(abs(s) for s in signal)
    return [s * peak / top for s in signal] if top > 0 else signal


# --- the sounds ---

def pour_trickle():
    """Liquid running out of the tube's mouth: a seamless loop of filtered noise and small bubbles."""
    rng = Noise(11)
    loop = samples(2.0)
    blend = samples(0.15)
    raw = [rng.next() for _ in range(loop + blend)]
    bed = highpass(lowpass(lowpass(raw, 1800), 1800), 300)
    # The end runs into the start: the last `blend` samples are faded over the first ones.
    body = bed[:loop]
    for i in range(blend):
        w = i / blend
        body[i] = body[i] * w + bed[loop + i] * (1.0 - w)
    # Swells with whole cycles in the loop, so the seam has no step in loudness.
    for i in range(loop):
        t = i / RATE
        body[i] *= 0.5 * (0.7 + 0.2 * math.sin(TAU * 3.0 * t) + 0.1 * math.sin(TAU * 5.0 * t + 1.0))
    for _ in range(48):
        mix_into(body, bubble(rng, 480, 1350, 0.12, 0.32), at=int(rng.uniform(0, loop)), wrap=True)
    return normalise(body, 0.5)


def drop():
    """A piece landing in the cup: one soft plop."""
    plop = sweep(260, 640, 0.18, 0.08, 1.0, 0.004, 0.045)
    thump = sweep(140, 90, 0.18, 0.06, 0.35, 0.003, 0.03)
    out = [a + b for a, b in zip(plop, thump)]
    return normalise(fade_edges(out), 0.55)


def splash(seed=23, seconds=0.6, bright=4400, decay=0.16, droplets=9, low=700, high=1800):
    """The liquid hitting the cup: a noise burst darkening as it falls, with droplets."""
    rng = Noise(seed)
    n = samples(seconds)
    out, y = [], 0.0
    for i in range(n):
        t = i / RATE
        cutoff = 600 + bright * math.exp(-t / 0.12)
        y += lowpass_coefficient(cutoff) * (rng.next() - y)
        out.append(y * attack_decay(t, 0.004, decay))
    for _ in range(droplets):
        mix_into(out, bubble(rng, low, high, 0.05, 0.14), at=int(rng.uniform(0.02, seconds * 0.6) * RATE))
    return normalise(fade_edges(out), 0.7)


def splash_small():
    """A lighter splash: shorter, brighter, fewer droplets; the splashes take turns."""
    return splash(seed=29, seconds=0.45, bright=5200, decay=0.11, droplets=6, low=900, high=2200)


def splash_wet():
    """A heavier, darker splat with a slosh of droplets."""
    return splash(seed=31, seconds=0.7, bright=3000, decay=0.2, droplets=12, low=550, high=1500)


def tap_shake():
    """A tap on the cup: a glassy clink, a smaller one as it rattles back, and a slosh."""
    rng = Noise(37)
    out = silence(0.26)
    mix_into(out, partials([(1850, 1.0, 0.06), (4230, 0.5, 0.03), (6100, 0.25, 0.015)], 0.2, 0.0008))
    mix_into(out, partials([(1960, 0.5, 0.05), (4470, 0.25, 0.025)], 0.15, 0.0008), at=samples(0.07))
    slosh = lowpass([rng.next() for _ in range(samples(0.26))], 800)
    for i in range(len(slosh)):
        t = i / RATE
        slosh[i] *= 1.6 * attack_decay(t, 0.03, 0.07)
    mix_into(out, slosh)
    return normalise(fade_edges(out), 0.55)


def reaction_fizz():
    """The cup reacting: bright fizz that swells and settles, full of tiny pops."""
    rng = Noise(41)
    n = samples(1.4)
    hiss = highpass([rng.next() for _ in range(n)], 3000)
    out = []
    for i in range(n):
        t = i / RATE
        swell = (1.0 - math.exp(-t / 0.08)) * (0.55 + 0.45 * math.exp(-t / 0.35))
        tail = min(1.0, (1.4 - t) / 0.5)
        out.append(0.35 * hiss[i] * swell * tail)
    for _ in range(140):
        t = rng.uniform(0.0, 1.3) ** 1.5 / 1.3 ** 0.5  # denser at the start
        pop = partials([(rng.uniform(3000, 7000), rng.uniform(0.1, 0.3), 0.0015)], 0.008, 0.0002)
        mix_into(out, pop, at=samples(t))
    return normalise(fade_edges(out), 0.55)


def rising_fizz(seed, seconds, rise, pops, low, high):
    """Foam rising: hiss whose brightness climbs, and bubbles rising in pitch as it goes."""
    rng = Noise(seed)
    n = samples(seconds)
    out, y = [], 0.0
    for i in range(n):
        t = i / RATE
        k = min(1.0, t / rise)
        y += lowpass_coefficient(900 + 5000 * k) * (rng.next() - y)
        swell = (1.0 - math.exp(-t / 0.15)) * min(1.0, (seconds - t) / 0.45)
        out.append(0.5 * y * swell)
    for j in range(pops):
        t = rng.uniform(0.0, seconds - 0.15)
        k = min(1.0, t / rise)
        mix_into(out, bubble(rng, low + (high - low) * k * 0.7, low + (high - low) * (0.3 + 0.7 * k), 0.08, 0.22),
                 at=samples(t))
    return out


def reaction_rise():
    """Rise: the foam climbs to the rim with a swelling fizz and rising bubbles, then settles."""
    return normalise(fade_edges(rising_fizz(43, 1.6, 0.9, 70, 350, 1400)), 0.55)


def reaction_burst():
    """Burst: a round pop and a whoosh, then the droplets pattering down around the cup."""
    rng = Noise(47)
    out = silence(1.5)
    mix_into(out, sweep(180, 60, 0.35, 0.25, 1.0, 0.002, 0.09), gain=0.9)  # the pop's body
    burst, y = [], 0.0
    for i in range(samples(0.5)):
        t = i / RATE
        y += lowpass_coefficient(800 + 6000 * math.exp(-t / 0.08)) * (rng.next() - y)
        burst.append(y * attack_decay(t, 0.003, 0.12))
    mix_into(out, burst, gain=1.2)
    for _ in range(26):
        t = 0.35 + rng.uniform(0.0, 1.0) ** 1.3 * 0.95  # the droplets land, thinning out
        mix_into(out, drop_tick(rng), at=samples(t), gain=rng.uniform(0.2, 0.45))
    return normalise(fade_edges(out), 0.7)


def drop_tick(rng):
    """A droplet landing: a tiny plop."""
    f = rng.uniform(900, 1900)
    return sweep(f, f * 1.6, 0.05, 0.03, 1.0, 0.001, 0.012)


def reaction_overflow():
    """Overflow: a deep glugging swell as the foam climbs past the rim, then it slops over and drips."""
    rng = Noise(59)
    out = rising_fizz(61, 1.9, 0.8, 40, 220, 900)
    for k in range(7):  # the glugs, quickening
        t = 0.05 + 0.55 * (k / 7.0) ** 0.8
        mix_into(out, sweep(rng.uniform(110, 150), rng.uniform(240, 300), 0.16, 0.1, 0.5, 0.01, 0.05), at=samples(t))
    slop, y = [], 0.0
    for i in range(samples(0.6)):
        t = i / RATE
        y += lowpass_coefficient(500 + 1500 * math.exp(-t / 0.2)) * (rng.next() - y)
        slop.append(y * attack_decay(t, 0.03, 0.18))
    mix_into(out, slop, at=samples(0.8), gain=1.4)
    for _ in range(10):
        mix_into(out, drop_tick(rng), at=samples(rng.uniform(1.0, 1.8)), gain=rng.uniform(0.15, 0.35))
    return normalise(fade_edges(out), 0.62)


# --- the music ---

BPM = 120
BEAT = 60.0 / BPM
BARS = 8
# Two bars each: C, A minor, F, G; the loop's last bar leads back into its first.
CHORDS = [(261.63, 329.63, 392.00), (220.00, 261.63, 329.63), (174.61, 220.00, 261.63), (196.00, 246.94, 293.66)]
BASS = [65.41, 55.00, 87.31, 98.00]


def marimba(freq, seconds):
    """A soft mallet: a round tone with its fourth partial ringing briefly."""
    out = []
    for i in range(samples(seconds)):
        t = i / RATE
        rise = 1.0 - math.exp(-t / 0.002)
        out.append(rise * (math.sin(TAU * freq * t) * math.exp(-t / 0.28)
                           + 0.25 * math.sin(TAU * 4.0 * freq * t) * math.exp(-t / 0.04)))
    return out


def pad(freqs, seconds):
    """A held chord: two slightly detuned sines a note, swelling in and out."""
    out = []
    for i in range(samples(seconds)):
        t = i / RATE
        env = min(1.0, t / 0.6) * min(1.0, (seconds - t) / 0.8)
        out.append(env * sum(math.sin(TAU * f * t) + math.sin(TAU * f * 1.004 * t + 1.0) for f in freqs))
    return lowpass(out, 1400)


def music():
    """The background loop: 8 bars at 120 bpm, C - Am - F - G, a mallet arpeggio over a soft pad and
    bass, a shaker on the off-beats; notes ringing past the end wrap round to the start."""
    rng = Noise(67)
    out = silence(BARS * 4 * BEAT)
    bar = 4 * BEAT
    for c, chord in enumerate(CHORDS):
        start = samples(2 * c * bar)
        mix_into(out, pad([f / 2 for f in chord], 2 * bar + 0.6), at=start, gain=0.05, wrap=True)
        for b in range(2):
            at = 2 * c + b
            for beat, step in ((0, 0), (2, 1)):
                mix_into(out, sweep(BASS[c] * (1 if step == 0 else 1.5), BASS[c] * (1 if step == 0 else 1.5),
                                    0.6, 0.0, 1.0, 0.005, 0.25, ((1, 1.0), (2, 0.3))),
                         at=samples(at * bar + beat * BEAT), gain=0.28, wrap=True)
            # Up and down the chord in eighths, an octave up on the second bar.
            notes = [chord[0], chord[1], chord[2], chord[1] * 2 if b else chord[0] * 2]
            pattern = notes + notes[::-1]
            for k, f in enumerate(pattern):
                gain = 0.16 if k % 2 == 0 else 0.11
                mix_into(out, marimba(f * 2, 0.7), at=samples(at * bar + k * BEAT / 2), gain=gain, wrap=True)
    shaker = highpass([rng.next() for _ in range(samples(0.06))], 5000)
    for k in range(BARS * 8):
        if k % 2 == 1:
            hit = [x * attack_decay(i / RATE, 0.003, 0.018) for i, x in enumerate(shaker)]
            mix_into(out, hit, at=samples(k * BEAT / 2), gain=0.08 + 0.03 * (k % 4 == 3), wrap=True)
    return normalise(out, 0.5)


def star_chime():
    """A star mark reached: a small bell."""
    f = 1320.0
    out = partials([(f, 1.0, 0.45), (2.0 * f, 0.35, 0.3), (2.76 * f, 0.25, 0.2), (5.4 * f, 0.12, 0.1)], 0.9, 0.002)
    return normalise(fade_edges(out), 0.55)


def note(freq, seconds, decay, vibrato=0.0):
    out, phase = [], 0.0
    for i in range(samples(seconds)):
        t = i / RATE
        f = freq * (1.0 + vibrato * math.sin(TAU * 5.5 * t) * min(1.0, t / 0.2))
        phase += TAU * f / RATE
        tone = math.sin(phase) + 0.3 * math.sin(2 * phase) + 0.1 * math.sin(3 * phase)
        out.append(tone * attack_decay(t, 0.004, decay))
    return fade_edges(out, fade_out=0.04)  # a note cut off while still ringing would click


def win_sting():
    """A level won: a rising major arpeggio that rings out on a chord."""
    out = silence(1.3)
    for k, f in enumerate([523.25, 659.26, 783.99]):
        mix_into(out, note(f, 0.5, 0.22), at=samples(0.11 * k), gain=0.8)
    for f, gain in [(1046.5, 0.9), (1318.5, 0.45), (783.99, 0.4)]:
        mix_into(out, note(f, 0.97, 0.45, vibrato=0.004), at=samples(0.33), gain=gain)
    return normalise(fade_edges(out), 0.65)


def fail_sting():
    """A level lost: a soft falling minor line whose last note sags."""
    out = silence(1.2)

    def soft(freq, seconds, decay, sag=0.0):
        notes, phase = [], 0.0
        for i in range(samples(seconds)):
            t = i / RATE
            f = freq * 2.0 ** (-sag * min(1.0, t / seconds) / 12.0)
            phase += TAU * f / RATE
            tone = math.sin(phase) + math.sin(3 * phase) / 9.0 + math.sin(5 * phase) / 25.0
            notes.append(tone * attack_decay(t, 0.01, decay))
        return fade_edges(notes, fade_out=0.04)

    mix_into(out, soft(392.00, 0.3, 0.14), gain=0.8)
    mix_into(out, soft(311.13, 0.3, 0.14), at=samples(0.18), gain=0.8)
    mix_into(out, soft(261.63, 0.84, 0.32, sag=1.0), at=samples(0.36))
    return normalise(fade_edges(out), 0.6)


def button_press():
    """A UI button: a short, soft pop."""
    rng = Noise(53)
    out = sweep(1400, 700, 0.07, 0.02, 1.0, 0.001, 0.015)
    click = lowpass([rng.next() for _ in range(samples(0.004))], 3000)
    mix_into(out, click, gain=0.6)
    return normalise(fade_edges(out, fade_in=0.0005), 0.5)


SOUNDS = {
    "PourTrickle": pour_trickle,
    "Drop": drop,
    "Splash": splash,
    "Splash2": splash_small,
    "Splash3": splash_wet,
    "TapShake": tap_shake,
    "ReactionFizz": reaction_fizz,
    "ReactionRise": reaction_rise,
    "ReactionBurst": reaction_burst,
    "ReactionOverflow": reaction_overflow,
    "Music": music,
    "StarChime": star_chime,
    "WinSting": win_sting,
    "FailSting": fail_sting,
    "ButtonPress": button_press,
}


def wav_bytes(signal):
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * 32767))) for s in signal)
    buffer = io.BytesIO()
    with wave.open(buffer, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    return buffer.getvalue()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="compare with the files instead of writing them")
    parser.add_argument("--out", type=pathlib.Path, default=CONTENT_SOUNDS, help="the sounds folder")
    args = parser.parse_args()

    stale = []
    args.out.mkdir(parents=True, exist_ok=True)
    for name, make in SOUNDS.items():
        data = wav_bytes(make())
        path = args.out / (name + ".wav")
        if args.check:
            if not path.is_file() or path.read_bytes() != data:
                stale.append(str(path))
        else:
            path.write_bytes(data)
            print(f"{path}: {(len(data) - 44) // 2 / RATE:.2f} s")
    if stale:
        print("make_sounds: these files differ from what the script makes (run it again):", file=sys.stderr)
        for path in stale:
            print("  " + path, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
