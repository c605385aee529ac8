"""The public secrets of the stand-in reference string, from their seed texts.

beta and gamma are the SHA-256 digests of the seeds read as little-endian integers mod r.
The params tests carry the printed values as their oracle.
"""
import hashlib

R = 0x12AB655E9A2CA55660B44D1E5C37B00159AA76FED00000010A11800000000001


def secret(seed: str) -> int:
    return int.from_bytes(hashlib.sha256(seed.encode("ascii")).digest(), "little") % R


if __name__ == "__main__":
    for name in ("beta", "gamma"):
        print(name, hex(secret("zuro stand-in srs " + name)))
