# PCM WAV fixtures for the WAV decoder tests, written with Debian's python3 (wave, struct).
# Sample i of channel c is (i * 7 + c * 1000) % 65536 - 32768 for 16-bit files.
import struct, sys, wave

out = sys.argv[1]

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

with wave.open(out + "/wave_mono.wav", "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(22050)
    w.writeframes(frames(3000, 1))

# fmt of 18 bytes, a LIST chunk, an odd-sized chunk with its pad byte, then data.
info = b"INFO" + chunk(b"INAM", b"tone\0")
odd = riff([fmt(2, 44100, 16, b"\0\0"), chunk(b"LIST", info), chunk(b"junk", b"abc"), chunk(b"data", frames(1000, 2))])
open(out + "/chunks.wav", "wb").write(odd)

two = riff([fmt(2, 44100, 16), chunk(b"data", frames(1000, 2)), chunk(b"data", frames(2500, 2)[4000:])])
open(out + "/two_data.wav", "wb").write(two)

open(out + "/align0.wav", "wb").write(riff([chunk(b"fmt ", struct.pack("<HHIIHH", 1, 2, 44100, 0, 0, 16)),
                                             chunk(b"data", frames(10, 2))]))
open(out + "/fmt14.wav", "wb").write(riff([chunk(b"fmt ", struct.pack("<HHIIH", 1, 2, 44100, 176400, 4)),
                                            chunk(b"data", frames(10, 2))]))

# IMA ADPCM of block alignment 1024 (mono) and 2048 (stereo), which sox does not write:
# block b's headers hold predictor 1000 * b and step index 0, its codes are all 0, so
# every sample of block b is 1000 * b.
for channels, align in ((1, 1024), (2, 2048)):
    blocks = b""
    for b in range(5):
        blocks += struct.pack("<hBB", 1000 * b, 0, 0) * channels + b"\0" * (align - 4 * channels)
    ima_fmt = chunk(b"fmt ", struct.pack("<HHIIHHHH", 17, channels, 22050, 11100 * channels, align, 4, 2, 2041))
    open(out + "/ima_%d.wav" % align, "wb").write(
        riff([ima_fmt, chunk(b"fact", struct.pack("<I", 5 * 2041)), chunk(b"data", blocks)]))
