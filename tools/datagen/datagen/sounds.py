"""Synthesised sounds: 16-bit PCM WAV files, effects in mono and the two music
tracks in stereo, all at 22050 Hz.  Every noise source is seeded by the
sound's name; looping sounds wrap their tails round so that the loop is seamless."""

import array
import io
import math
import sys
import wave

from . import draw

RATE = 22050
SOUND_FOLDER = "Sounds"
TAU = 2 * math.pi

SYNTHS = {}


def synth(name):
    def register(function):
        SYNTHS[name] = function
        return function
    return register


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def add(buf, samples, start=0, gain=1.0):
    """Mixes samples into buf from sample index start, growing buf when needed."""
    end = start + len(samples)
    if end > len(buf):
        buf.extend([0.0] * (end - len(buf)))
    for i, v in enumerate(samples, start):
        buf[i] += v * gain
    return buf


def envelope(n, attack=0.005, decay=4.0, hold=0.0):
    a = max(1, int(attack * RATE))
    h = int(hold * RATE)
    out = []
    for i in range(n):
        if i < a:
            out.append(i / a)
        elif i < a + h:
            out.append(1.0)
        else:
            out.append(math.exp(-decay * (i - a - h) / RATE))
    return out


def tone(freq, seconds, partials=((1, 1.0),), decay=4.0, attack=0.005, vibrato=0.0, hold=0.0):
    n = int(seconds * RATE)
    env = envelope(n, attack, decay, hold)
    out = [0.0] * n
    for mult, amp in partials:
        step = TAU * freq * mult / RATE
        ph = 0.0
        pdecay = math.exp(-decay * (mult - 1) * 0.3 / RATE)
        a = amp
        for i in range(n):
            if vibrato:
                ph += step * (1 + vibrato * math.sin(TAU * 5.5 * i / RATE))
            else:
                ph += step
            out[i] += a * math.sin(ph)
            a *= pdecay
    return [v * e for v, e in zip(out, env)]


def noise(seconds, key, lowpass=1.0, highpass=0.0):
    """White noise through a one-pole low-pass (0..1, 1 = none) and high-pass."""
    r = draw.rng(key)
    out, lo, hi_prev, hi = [], 0.0, 0.0, 0.0
    for _ in range(int(seconds * RATE)):
        x = r.uniform(-1.0, 1.0)
        lo += lowpass * (x - lo)
        if highpass:
            hi = (1 - highpass) * (hi + lo - hi_prev)
            hi_prev = lo
            out.append(hi)
        else:
            out.append(lo)
    return out


def pluck(freq, seconds, key, damping=0.996, brightness=0.5):
    """A plucked string (Karplus-Strong)."""
    r = draw.rng(key, freq)
    period = max(2, int(RATE / freq))
    ring = [r.uniform(-1, 1) for _ in range(period)]
    out = []
    prev = 0.0
    for i in range(int(seconds * RATE)):
        k = i % period
        v = ring[k]
        nxt = ring[(k + 1) % period]
        ring[k] = damping * (brightness * v + (1 - brightness) * nxt)
        out.append(v * 0.7 + prev * 0.3)
        prev = v
    return out


def drum_hit(freq, seconds, key, snap=0.3):
    n = int(seconds * RATE)
    out = []
    ph = 0.0
    hiss = noise(seconds, key, 0.6)
    for i in range(n):
        t = i / RATE
        f = freq * (1 + 1.5 * math.exp(-t * 30))
        ph += TAU * f / RATE
        out.append(math.sin(ph) * math.exp(-t * 9) + snap * hiss[i] * math.exp(-t * 40))
    return out


def sweep(f0, f1, seconds, decay=3.0, wave_shape="sine"):
    n = int(seconds * RATE)
    out, ph = [], 0.0
    for i in range(n):
        t = i / n
        ph += TAU * (f0 + (f1 - f0) * t) / RATE
        v = math.sin(ph) if wave_shape == "sine" else (2 * ((ph / TAU) % 1.0) - 1)
        out.append(v * math.exp(-decay * t) * min(1.0, i / 200))
    return out


def lowpass(samples, amount):
    out, lo = [], 0.0
    for x in samples:
        lo += amount * (x - lo)
        out.append(lo)
    return out


def semitone(root, steps):
    return root * 2 ** (steps / 12.0)


# --- effects -------------------------------------------------------------------

BELLS = {"bell": ((1, 1.0), (2.76, 0.5), (5.4, 0.25), (8.9, 0.12)),
         "glass": ((1, 1.0), (2.0, 0.3), (3.0, 0.12)),
         "soft": ((1, 1.0), (2.0, 0.2))}


@synth("chime")
def chime(key, pitch, partials, length):
    return tone(pitch, length, BELLS[partials], decay=5.0 / length)


@synth("click")
def click(key, pitch, double=False, soft=False, length=0.08):
    buf = tone(pitch, length, ((1, 1.0), (2.3, 0.4)), decay=60.0 if not soft else 30.0, attack=0.001)
    add(buf, noise(0.01, key, 0.8), 0, 0.4)
    if double:
        add(buf, tone(pitch * 1.3, length, ((1, 1.0),), decay=60.0, attack=0.001), int(0.06 * RATE))
    return buf


@synth("clash")
def clash(key, hits, length):
    buf = silence(length)
    r = draw.rng(key)
    for k in range(hits):
        start = int(k * length / max(1, hits) * 0.8 * RATE) + r.randrange(400)
        metal = tone(r.uniform(600, 1400), 0.35, ((1, 1.0), (2.7, 0.7), (4.1, 0.5), (6.3, 0.3)), decay=12.0)
        add(buf, metal, start, 0.6)
        add(buf, noise(0.12, (key, k), 0.9, 0.2), start, 0.5)
    return buf


@synth("zap_hit")
def zap_hit(key, pitch):
    buf = sweep(pitch * 6, pitch, 0.35, 4.0)
    add(buf, drum_hit(pitch * 0.5, 0.35, key, 0.6), int(0.05 * RATE), 0.8)
    return buf


@synth("whoosh")
def whoosh(key, rise, length):
    n = noise(length, key, 0.25, 0.02)
    out = []
    for i, v in enumerate(n):
        t = i / len(n)
        shape = math.sin(math.pi * t) ** 2 if not rise else t ** 1.5 * math.sin(math.pi * t) * 2
        out.append(v * shape * 2.0)
    return out


@synth("horn")
def horn(key, notes, length, drums=False):
    buf = []
    step = length / len(notes)
    for k, f in enumerate(notes):
        saw = tone(f, step * 1.1, ((1, 1.0), (2, 0.5), (3, 0.33), (4, 0.25), (5, 0.2)), decay=1.2,
                   attack=0.06, vibrato=0.004, hold=step * 0.5)
        add(buf, lowpass(saw, 0.25), int(k * step * RATE))
    if drums:
        for k in range(4):
            add(buf, drum_hit(60, 0.4, (key, k)), int(k * length / 4 * RATE), 0.8)
    return buf


@synth("thud")
def thud(key, pitch, length, grunt=False, stone=False):
    buf = drum_hit(pitch, length, key, 0.5 if stone else 0.25)
    if grunt:
        voice = tone(pitch * 1.6, length * 0.8, ((1, 1.0), (2, 0.6), (3, 0.4)), decay=6.0, attack=0.02,
                     vibrato=0.02)
        add(buf, lowpass(voice, 0.2), 0, 0.5)
    if stone:
        add(buf, noise(0.08, (key, "grit"), 0.7, 0.1), 0, 0.4)
    return buf


@synth("crowd")
def crowd(key, length, clash=False, cheer=False):
    r = draw.rng(key)
    buf = lowpass(noise(length, key, 0.3), 0.5)
    buf = [v * 0.5 * math.sin(math.pi * i / len(buf)) for i, v in enumerate(buf)]
    for k in range(10):
        f = r.uniform(180, 420) * (1.3 if cheer else 1.0)
        voice = tone(f, length * r.uniform(0.4, 0.8), ((1, 1.0), (2, 0.5), (3, 0.3)), decay=2.0,
                     attack=0.08, vibrato=0.03)
        add(buf, lowpass(voice, 0.3), int(r.uniform(0, length * 0.4) * RATE), 0.12)
    if clash:
        add(buf, SYNTHS["clash"]((key, "c"), 4, length), 0, 0.6)
    return buf


@synth("arpeggio")
def arpeggio(key, root, steps, gap):
    buf = []
    for k, st in enumerate(steps):
        add(buf, pluck(semitone(root, st), 0.6, (key, k), 0.995), int(k * gap * RATE))
    return buf


@synth("fanfare")
def fanfare(key, root, notes, length):
    buf = []
    step = length / (len(notes) + 1)
    for k, st in enumerate(notes):
        last = k == len(notes) - 1
        f = semitone(root, st)
        brass = tone(f, step * (2.5 if last else 1.2), ((1, 1.0), (2, 0.6), (3, 0.4), (4, 0.25)),
                     decay=1.5 if last else 4.0, attack=0.03, vibrato=0.006 if last else 0.0,
                     hold=step * (0.8 if last else 0.3))
        add(buf, lowpass(brass, 0.3), int(k * step * RATE))
    add(buf, drum_hit(80, 0.5, key), int((len(notes) - 1) * step * RATE), 0.6)
    return buf


@synth("drum")
def drum(key, pitch, length, chime=None):
    buf = drum_hit(pitch, length, key)
    if chime:
        add(buf, tone(chime, length, BELLS["bell"], decay=4.0), int(0.03 * RATE), 0.4)
    return buf


@synth("crumble")
def crumble(key, length, fire=False):
    r = draw.rng(key)
    buf = lowpass(noise(length, key, 0.15), 0.4)
    buf = [v * math.exp(-2.5 * i / len(buf)) * 2 for i, v in enumerate(buf)]
    for k in range(12):
        add(buf, drum_hit(r.uniform(60, 160), 0.2, (key, k), 0.6), int(r.uniform(0, length * 0.7) * RATE), 0.5)
    if fire:
        add(buf, SYNTHS["fire"]((key, "f"), length * 0.8, loop=False), int(0.2 * RATE), 0.5)
    return buf


@synth("lament")
def lament(key, root, length):
    buf = []
    line = [0, -1, -4, -5, -7]
    step = length / len(line)
    for k, st in enumerate(line):
        add(buf, tone(semitone(root, st), step * 1.6, ((1, 1.0), (2, 0.3), (3, 0.1)), decay=2.5,
                      attack=0.05, vibrato=0.01), int(k * step * RATE), 0.8)
    return buf


@synth("sand")
def sand(key, length, fall=False, tap=False):
    n = noise(length, key, 0.5, 0.05)
    out = []
    for i, v in enumerate(n):
        t = i / len(n)
        shape = math.exp(-3 * t) if not fall else math.sin(math.pi * t)
        out.append(v * shape)
    if tap:
        add(out, drum_hit(200, 0.15, key, 0.8), 0, 0.6)
    return out


@synth("pluck")
def pluck_synth(key, pitch, length):
    return pluck(pitch, length, key)


@synth("shimmer")
def shimmer(key, pitch, length):
    buf = []
    for k in range(6):
        add(buf, tone(pitch * (1 + 0.5 * k), length - k * 0.05, BELLS["glass"], decay=6.0),
            int(k * 0.04 * RATE), 0.5)
    return buf


@synth("march")
def march(key, length):
    buf = []
    for k in range(int(length / 0.2)):
        add(buf, drum_hit(70 + (k % 2) * 15, 0.2, (key, k), 0.4), int(k * 0.2 * RATE), 0.6)
    add(buf, lowpass(noise(length, key, 0.2), 0.3), 0, 0.3)
    return buf


@synth("buzz")
def buzz(key, pitch, length, sneaky=False):
    saw = sweep(pitch, pitch * (0.8 if sneaky else 1.0), length, 2.0, "saw")
    return lowpass(saw, 0.3)


@synth("pick")
def pick(key, hits, echo=False):
    buf = []
    for k in range(hits):
        start = int(k * 0.22 * RATE)
        add(buf, tone(1800, 0.2, ((1, 1.0), (2.4, 0.6), (3.9, 0.4)), decay=25.0, attack=0.001), start, 0.5)
        add(buf, noise(0.03, (key, k), 0.8), start, 0.4)
        if echo:
            add(buf, tone(1800, 0.2, ((1, 1.0), (2.4, 0.6)), decay=25.0), start + int(0.09 * RATE), 0.15)
    return buf


@synth("twang")
def twang(key, pitch):
    buf = pluck(pitch, 0.7, key, 0.993, 0.7)
    add(buf, noise(0.2, key, 0.3, 0.05), int(0.05 * RATE), 0.3)
    return buf


@synth("whistle")
def whistle(key, length):
    buf = sweep(2200, 500, length, 0.5)
    add(buf, noise(length, key, 0.2, 0.05), 0, 0.25)
    return [v * min(1.0, i / (length * RATE * 0.6)) for i, v in enumerate(buf)]


@synth("explosion")
def explosion(key, length):
    buf = lowpass(noise(length, key, 0.4), 0.15)
    buf = [v * math.exp(-3 * i / len(buf)) * 3 for i, v in enumerate(buf)]
    add(buf, drum_hit(45, length, key, 0.8), 0, 0.9)
    return buf


@synth("fire")
def fire_crackle(key, length, loop=True):
    r = draw.rng(key)
    buf = lowpass(noise(length, key, 0.1), 0.3)
    buf = [v * 0.6 for v in buf]
    for k in range(int(length * 14)):
        pop = noise(0.01, (key, k), 0.9)
        add(buf, [v * math.exp(-i / 40.0) for i, v in enumerate(pop)], int(r.uniform(0, length) * RATE),
            r.uniform(0.2, 0.7))
    return buf


@synth("zarun_note")
def zarun_note(key, total, found):
    # A rising pentatonic line from the first zarun tile of a level to the last.
    scale = [0, 2, 4, 7, 9]
    step = int(round((found - 1) * 14 / max(1, total - 1)))
    f = semitone(392, 12 * (step // 5) + scale[step % 5])
    buf = pluck(f, 0.5, key, 0.994, 0.6)
    add(buf, tone(f * 2, 0.4, BELLS["glass"], decay=9.0), 0, 0.3)
    return buf


# --- music -----------------------------------------------------------------------

HIJAZ = [0, 1, 4, 5, 7, 8, 10]  # D, Eb, F#, G, A, Bb, C over D


def degree(root, d):
    return semitone(root, 12 * (d // 7) + HIJAZ[d % 7])


TUNES = {
    # bars of 8 steps; melody degrees (None rests), bass degree per bar
    "intro": dict(bpm=84, root=146.83, bars=12, melody=[
        [4, None, 3, 2, 1, None, 2, None], [3, None, None, None, 2, 1, 0, None],
        [0, 1, 2, 3, 4, None, 5, 4], [3, None, None, None, None, None, None, None],
        [4, 5, 6, 7, 6, None, 5, 4], [5, None, 4, 3, 2, None, None, None],
        [2, 3, 4, None, 3, 2, 1, 2], [0, None, None, None, None, None, None, None],
        [7, None, 6, 5, 4, None, 5, 6], [7, None, 8, 7, 6, 5, 4, None],
        [3, 4, 5, 4, 3, 2, 1, None], [0, None, None, None, None, None, None, None]],
        bass=[0, 3, 0, 3, 4, 3, 4, 0, 4, 3, 4, 0], drums="soft"),
    "game": dict(bpm=112, root=146.83, bars=16, melody=[
        [0, 2, 1, 0, 1, 2, 3, None], [4, None, 3, 2, 1, None, 0, None],
        [0, 2, 1, 0, 1, 2, 3, 4], [5, 4, 3, 2, 1, None, None, None],
        [4, 4, 5, 4, 3, 2, 3, None], [4, None, 5, 6, 7, None, 6, 5],
        [4, 5, 4, 3, 2, 3, 2, 1], [0, None, None, None, 0, 1, 2, None],
        [7, 7, 6, 5, 6, None, 5, 4], [5, 5, 4, 3, 4, None, 3, 2],
        [3, 4, 5, 6, 7, 6, 5, 4], [3, None, 2, None, 1, None, None, None],
        [0, 1, 2, 3, 4, 3, 2, 1], [2, 3, 4, 5, 6, 5, 4, 3],
        [4, None, 3, 2, 1, 2, 1, 0], [0, None, None, None, None, None, None, None]],
        bass=[0, 0, 3, 4, 3, 4, 0, 0, 4, 3, 4, 3, 0, 4, 3, 0], drums="darbuka"),
}


def flute(freq, seconds, key):
    buf = tone(freq, seconds, ((1, 1.0), (2, 0.15), (3, 0.05)), decay=1.0, attack=0.04,
               vibrato=0.006, hold=seconds * 0.6)
    breath = noise(seconds, key, 0.3, 0.1)
    return [v + b * 0.03 * e for v, b, e in zip(buf, breath, envelope(len(buf), 0.04, 1.0))]


def render_tune(key, tune):
    t = TUNES[tune]
    step = 60.0 / t["bpm"] / 2  # eighth notes
    bar = step * 8
    total = int(t["bars"] * bar * RATE)
    left, right = [0.0] * total, [0.0] * total

    def place(samples, start, pan, gain):
        for i, v in enumerate(samples):
            j = (start + i) % total  # wrap the tail round for a seamless loop
            left[j] += v * gain * (1 - pan)
            right[j] += v * gain * pan

    root = t["root"]
    for b in range(t["bars"]):
        b0 = int(b * bar * RATE)
        bass = degree(root / 2, t["bass"][b])
        place(pluck(bass, bar, (key, "bass", b), 0.998, 0.3), b0, 0.45, 0.5)
        place(pluck(bass * 1.5, bar * 0.5, (key, "bass5", b), 0.997, 0.4), b0 + int(bar * 0.5 * RATE), 0.4, 0.25)
        for k, note in enumerate(t["melody"][b]):
            if note is None:
                continue
            length = step
            for following in t["melody"][b][k + 1:]:
                if following is not None:
                    break
                length += step
            f = degree(root * 2, note)
            start = b0 + int(k * step * RATE)
            if tune == "intro":
                place(flute(f, length + 0.15, (key, b, k)), start, 0.6, 0.32)
                place(pluck(f / 2, 1.2, (key, "harp", b, k), 0.997, 0.5), start, 0.3, 0.14)
            else:
                place(lowpass(tone(f, length + 0.05, ((1, 1.0), (2, 0.5), (3, 0.4), (4, 0.2)), decay=2.0,
                                   attack=0.01, vibrato=0.008, hold=length * 0.5), 0.35),
                      start, 0.6, 0.26)
                place(pluck(f, 0.4, (key, "oud", b, k), 0.993, 0.6), start, 0.35, 0.16)
        for k in range(8):
            start = b0 + int(k * step * RATE)
            if t["drums"] == "soft":
                if k in (0, 5):
                    place(drum_hit(70, 0.5, (key, "dum", b, k), 0.15), start, 0.5, 0.35)
            else:
                if k in (0, 3):
                    place(drum_hit(80, 0.35, (key, "dum", b, k), 0.2), start, 0.5, 0.45)
                elif k in (2, 5, 6, 7):
                    tek = noise(0.06, (key, "tek", b, k), 0.9, 0.3)
                    place([v * math.exp(-i / 200.0) for i, v in enumerate(tek)], start, 0.55, 0.22)
    return left, right


@synth("music")
def music(key, tune):
    return render_tune(key, tune)


# --- files ------------------------------------------------------------------------

def pcm(channels, peak=0.85, loudness=0.2):
    """Interleaved little-endian 16-bit samples, scaled to the given peak, or
    lower when that would make a long, full sound louder than the rest."""
    top = max(max(abs(v) for v in ch) for ch in channels) or 1.0
    rms = math.sqrt(sum(v * v for v in channels[0]) / len(channels[0])) or 1.0
    scale = min(32767 * peak / top, 32767 * loudness / rms)
    frames = array.array("h")
    for frame in zip(*channels):
        frames.extend(int(round(v * scale)) for v in frame)
    if sys.byteorder == "big":
        frames.byteswap()
    return frames.tobytes()


def wav_bytes(channels):
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(len(channels))
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm(channels))
    return buf.getvalue()


def seamless(samples, overlap=0.4):
    """Cross-fades the end of a sound into its start, so that it can loop."""
    n = int(overlap * RATE)
    body = samples[:len(samples) - n]
    for i in range(n):
        t = i / n
        body[i] = body[i] * t + samples[len(body) + i] * (1 - t)
    return body


def fade_out(samples, seconds=0.01):
    n = min(len(samples), int(seconds * RATE))
    for i in range(n):
        samples[-1 - i] *= i / n
    return samples


def render(spec):
    out = SYNTHS[spec.synth](spec.name, **spec.params)
    if isinstance(out, tuple):
        channels = list(out)  # music wraps its own tails round
    elif spec.loop == 0:
        channels = [seamless(out)]
    else:
        channels = [fade_out(out)]
    return {"%s/%s.wav" % (SOUND_FOLDER, spec.file): wav_bytes(channels)}
