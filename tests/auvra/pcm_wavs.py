# PCM WAV fixtures for the WAV decoder tests, written with Debian's python3 (wave, struct).
# Sample i of channel c is (i * 7 + c * 1000) % 65536 - 32768 for 16-bit files.
import os, struct, sys, wave

out = sys.argv[1]
tag = ".tmp%d" % os.getpid()

# Parallel test processes may run this at once: each file appears whole, by rename.
def put(name, data):
    open(out + "/" + name + tag, "wb").write(data)
    os.replace(out + "/" + name + tag, out + "/" + name)

def frames(count, channels):
    return b"".join(struct.pack("<h", (i * 7 + c * 1000) % 65536 - 32768)
                    for i in range(count) for c in range(channels))

def chunk(cid, data):
    pad = b"\0" if len(data) % 2 else b""
    return cid + struct.pack("<I", len(data)) + data + pad

def riff(chunks):
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body

def fmt(channels, rate, bits, extra=b""):
    align = channels * bits // 8
    return chunk(b"fmt ", struct.pack("<HHIIHH", 1, channels, rate, rate * align, align, bits) + extra)

with wave.open(out + "/wave_mono.wav" + tag, "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(22050)
    w.writeframes(frames(3000, 1))
os.replace(out + "/wave_mono.wav" + tag, out + "/wave_mono.wav")

# fmt of 18 bytes, a LIST chunk, an odd-sized chunk with its pad byte, then data.
info = b"INFO" + chunk(b"INAM", b"tone\0")
odd = riff([fmt(2, 44100, 16, b"\0\0"), chunk(b"LIST", info), chunk(b"junk", b"abc"), chunk(b"data", frames(1000, 2))])
put("chunks.wav", odd)

two = riff([fmt(2, 44100, 16), chunk(b"data", frames(1000, 2)), chunk(b"data", frames(2500, 2)[4000:])])
put("two_data.wav", two)

put("align0.wav", riff([chunk(b"fmt ", struct.pack("<HHIIHH", 1, 2, 44100, 0, 0, 16)),
                                             chunk(b"data", frames(10, 2))]))
put("fmt14.wav", riff([chunk(b"fmt ", struct.pack("<HHIIH", 1, 2, 44100, 176400, 4)),
                                            chunk(b"data", frames(10, 2))]))

# IMA ADPCM of block alignment 1024 (mono) and 2048 (stereo), which sox does not write:
# block b's headers hold predictor 1000 * b and step index 0, its codes are all 0, so
# every sample of block b is 1000 * b.
for channels, align in ((1, 1024), (2, 2048)):
    blocks = b""
    for b in range(5):
        blocks += struct.pack("<hBB", 1000 * b, 0, 0) * channels + b"\0" * (align - 4 * channels)
    ima_fmt = chunk(b"fmt ", struct.pack("<HHIIHHHH", 17, channels, 22050, 11100 * channels, align, 4, 2, 2041))
    put("ima_%d.wav" % align,
        riff([ima_fmt, chunk(b"fact", struct.pack("<I", 5 * 2041)), chunk(b"data", blocks)]))
