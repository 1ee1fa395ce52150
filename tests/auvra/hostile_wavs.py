# WAV files whose headers lie, for the tests of what the library refuses or survives,
# written with Debian's python3 (wave, struct). Sample i is (i * 7) % 65536 - 32768.
import os, struct, sys, wave

out = sys.argv[1]
tag = ".tmp%d" % os.getpid()


def frames(count):
    return b"".join(struct.pack("<h", (i * 7) % 65536 - 32768) for i in range(count))


# Parallel test processes may run this at once: each file appears whole, by rename.
def by_wave(name, rate, count, patch=None):
    with wave.open(out + "/" + name + tag, "wb") as w:
        w.setnchannels(1); w.setsampwidth(2); w.setframerate(rate)
        w.writeframes(frames(count))
    if patch:
        with open(out + "/" + name + tag, "r+b") as f:
            data = bytearray(f.read())
            patch(data)
            f.seek(0); f.write(data)
    os.replace(out + "/" + name + tag, out + "/" + name)


def set_u32(offset, value):
    return lambda data: data.__setitem__(slice(offset, offset + 4), struct.pack("<I", value))


def set_u16(offset, value):
    return lambda data: data.__setitem__(slice(offset, offset + 2), struct.pack("<H", value))


# Rates far beyond any sound card's: the mixer's step and the emitter's quarter-second
# buffers grow with them.
by_wave("rate_7mhz.wav", 7000000, 48000)
by_wave("rate_2g.wav", 2147483647, 4000)
# wave refuses to write these rates itself: the header fields are set afterwards.
by_wave("rate_4g.wav", 8000, 4000, set_u32(24, 0xFFFFFFFF))
by_wave("rate_0.wav", 8000, 4000, set_u32(24, 0))
# A block alignment (offset 32) of 4002 bytes against 4000 bytes of a quarter second.
by_wave("align_wide.wav", 8000, 4000, set_u16(32, 4002))
# The highest rate the library plays and the lowest one.
by_wave("rate_384k.wav", 384000, 4000)
by_wave("rate_1000.wav", 1000, 4000)
