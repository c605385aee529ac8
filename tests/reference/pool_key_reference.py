"""Known answers of the pool key chain, computed with the Python standard library only.

XXTEA (corrected block TEA) is written out below from its published description by Wheeler
and Needham: words are unsigned 32-bit, read little-endian from the bytes, delta 0x9E3779B9,
6 + 52 // n rounds. The pool key is carried as: PEM text -> base64 -> XOR with a 32-character
key text -> byte length appended as a final little-endian word -> XXTEA under the first 16
characters of a second key text -> lowercase hex.

Writes tests/data/pool_key_vectors.txt: one "name value" line each, values in hexadecimal
(the enciphered key is the lowercase hex text itself).
"""
import base64
import pathlib
import struct

DELTA = 0x9E3779B9
MASK = 0xFFFFFFFF

# Must match src/host/key/pool_key_texts.h.
XXTEA_KEY_TEXT = "048273DD1703DE873BED1F30AAF14A4F"
XOR_KEY_TEXT = "2616042D882E28374944E1EA4F8B3DD4"


def mx(total, y, z, p, e, key):
    return ((((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((total ^ y) + (key[(p & 3) ^ e] ^ z))) & MASK


def encrypt_words(v, key):
    v = list(v)
    n = len(v)
    if n < 2:
        return v
    rounds = 6 + 52 // n
    total = 0
    z = v[n - 1]
    for _ in range(rounds):
        total = (total + DELTA) & MASK
        e = (total >> 2) & 3
        for p in range(n):
            y = v[(p + 1) % n]
            v[p] = (v[p] + mx(total, y, z, p, e, key)) & MASK
            z = v[p]
    return v


def decrypt_words(v, key):
    v = list(v)
    n = len(v)
    if n < 2:
        return v
    rounds = 6 + 52 // n
    total = (rounds * DELTA) & MASK
    y = v[0]
    for _ in range(rounds):
        e = (total >> 2) & 3
        for p in range(n - 1, -1, -1):
            z = v[(p - 1) % n]
            v[p] = (v[p] - mx(total, y, z, p, e, key)) & MASK
            y = v[p]
        total = (total - DELTA) & MASK
    return v


def key_words(text):
    raw = text.encode("ascii")[:16]
    raw = raw.split(b"\0")[0]
    raw = raw + b"\0" * (16 - len(raw))
    return list(struct.unpack("<4I", raw))


def bytes_to_words(data):
    data = data + b"\0" * (-len(data) % 4)
    return list(struct.unpack("<%dI" % (len(data) // 4), data))


def words_to_bytes(words):
    return struct.pack("<%dI" % len(words), *words)


def xor_bytes(data, key):
    return bytes(b ^ key[i % len(key)] for i, b in enumerate(data))


def encipher_pem(pem):
    text = base64.b64encode(pem)
    mixed = xor_bytes(text, XOR_KEY_TEXT.encode("ascii"))
    words = bytes_to_words(mixed) + [len(mixed)]
    return words_to_bytes(encrypt_words(words, key_words(XXTEA_KEY_TEXT))).hex()


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    lines = []
    # Plain words under a few keys, each checked to decrypt back.
    cases = [
        ("two_words", [0x00000000, 0x00000000], "0000000000000000"),
        ("two_words_text_key", [0x01234567, 0x89ABCDEF], "048273DD1703DE87"),
        ("three_words", [0xFFFFFFFF, 0x00000001, 0x80000000], "ABCDEFGHIJKLMNOP"),
        ("seven_words", [i * 0x01010101 for i in range(7)], "2616042D882E2837"),
        ("short_key", [0x11111111, 0x22222222, 0x33333333, 0x44444444], "ABC"),
    ]
    for name, plain, key_text in cases:
        cipher = encrypt_words(plain, key_words(key_text))
        assert decrypt_words(cipher, key_words(key_text)) == plain
        lines.append("xxtea_%s_key %s" % (name, key_text.encode("ascii").hex()))
        lines.append("xxtea_%s_plain %s" % (name, words_to_bytes(plain).hex()))
        lines.append("xxtea_%s_cipher %s" % (name, words_to_bytes(cipher).hex()))
    pem = (root / "data/pool/pool_public_key.pem").read_bytes()
    enciphered = encipher_pem(pem)
    lines.append("enciphered_pool_public_key %s" % enciphered)
    (root / "tests/data/pool_key_vectors.txt").write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
