"""The secrets of the stand-in reference string, for the tests that check its points.

beta (gamma) is the SHA-256 digest of an ASCII text read as a little-endian integer mod r.
Writes tests/data/stand_in_srs_secrets.txt: one line per secret, name and hexadecimal value.
"""
import hashlib
import pathlib

R = 0x12AB655E9A2CA55660B44D1E5C37B00159AA76FED00000010A11800000000001


def secret(text):
    return int.from_bytes(hashlib.sha256(text.encode("ascii")).digest(), "little") % R


def main():
    out = pathlib.Path(__file__).resolve().parent.parent / "data" / "stand_in_srs_secrets.txt"
    lines = [f"{name} {secret('zuro stand-in srs ' + name):#x}" for name in ("beta", "gamma")]
    out.write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
