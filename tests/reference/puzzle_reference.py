"""Known answers of the coinbase puzzle, computed with Python integers and hashlib only.

From a fixed job payload (epoch 7, a block hash and an address derived from seed texts,
degree 8191) and a few nonces: the nonce seeds, the commitments C = (p e)(beta) G to the
product of the prover and epoch polynomials, the challenge points z, the openings
w = ((p e)(beta) - v) / (beta - z) G with v = p(z) e(z), the 137-byte solutions and their
proof targets. beta is the stand-in reference string's public secret. BLS12-377 G1
arithmetic is written out below in affine coordinates.

Derivations shared with tools/payload_maker: a block hash from a seed text is the SHA-256
digest of the text read as a little-endian integer mod r; an address from a seed text is the
first x = h, h + 1, ... (h likewise from the text) that is the x-coordinate of a point of the
prime-order subgroup of the Edwards curve.

Writes tests/data/puzzle_vectors.txt: one "name value" line each, values in hexadecimal.
"""
import hashlib
import pathlib

R = 0x12AB655E9A2CA55660B44D1E5C37B00159AA76FED00000010A11800000000001
Q = 0x01AE3A4617C510EAC63B05C06CA1493B1A22D9F300F5138F1EF3622FBA094800170B5D44300000008508C00000000001
G1 = (
    0x008848DEFE740A67C8FC6225BF87FF5485951E2CAA9D41BB188282C8BD37CB5CD5481512FFCD394EEAB9B16EB21BE9EF,
    0x01914A69C5102EFF1F674F5D30AFEEC4BD7FB348CA3E52D96D182AD44FB82305C2FE3D3634A9591AFD82DE55559C8EA6,
)
EDWARDS_D = 3021
EDWARDS_ORDER = 0x04AAD957A68B2955982D1347970DEC005293A3AFC43C8AFEB95AEE9AC33FD9FF
DEGREE = 8191
DOMAIN_SIZE = 16384
EPOCH = 7
NONCES = (0, 1, 0xDEADBEEFCAFEF00D)


def sha256_mod_r(text):
    return int.from_bytes(hashlib.sha256(text.encode("ascii")).digest(), "little") % R


BETA = sha256_mod_r("zuro stand-in srs beta")


# --- BLS12-377 G1 (y^2 = x^3 + 1 over Fq), affine, None for infinity ---
def g1_add(p, r):
    if p is None:
        return r
    if r is None:
        return p
    if p[0] == r[0]:
        if (p[1] + r[1]) % Q == 0:
            return None
        lam = 3 * p[0] * p[0] * pow(2 * p[1], -1, Q) % Q
    else:
        lam = (r[1] - p[1]) * pow(r[0] - p[0], -1, Q) % Q
    x = (lam * lam - p[0] - r[0]) % Q
    return (x, (lam * (p[0] - x) - p[1]) % Q)


def g1_mul(k, p=G1):
    acc = None
    for bit in bin(k % R)[2:]:
        acc = g1_add(acc, acc)
        if bit == "1":
            acc = g1_add(acc, p)
    return acc


def g1_compressed(p):
    if p is None:
        return bytes(47) + b"\x40"
    out = bytearray(p[0].to_bytes(48, "little"))
    if p[1] > (Q - 1) // 2:
        out[47] |= 0x80
    return bytes(out)


def g1_uncompressed(p):
    if p is None:
        return bytes(48) + (1).to_bytes(48, "little")[:47] + b"\x40"
    return p[0].to_bytes(48, "little") + p[1].to_bytes(48, "little")


# --- the Edwards curve -x^2 + y^2 = 1 + d x^2 y^2 over Fr ---
def sqrt_mod_r(a):
    """A square root mod r (Tonelli-Shanks), or None for a non-square."""
    a %= R
    if a == 0:
        return 0
    if pow(a, (R - 1) // 2, R) != 1:
        return None
    s, t = 0, R - 1
    while t % 2 == 0:
        s, t = s + 1, t // 2
    z = 22  # a non-residue
    m, c, x, b = s, pow(z, t, R), pow(a, (t + 1) // 2, R), pow(a, t, R)
    while b != 1:
        i, b2 = 0, b
        while b2 != 1:
            b2, i = b2 * b2 % R, i + 1
        f = pow(c, 1 << (m - i - 1), R)
        m, c, x, b = i, f * f % R, x * f % R, b * f * f % R
    return x


def edwards_add(p, r):
    k = EDWARDS_D * p[0] * r[0] * p[1] * r[1] % R
    x = (p[0] * r[1] + p[1] * r[0]) * pow(1 + k, -1, R) % R
    y = (p[1] * r[1] + p[0] * r[0]) * pow(1 - k, -1, R) % R
    return (x, y)


def edwards_in_subgroup(p):
    acc = (0, 1)
    for bit in bin(EDWARDS_ORDER)[2:]:
        acc = edwards_add(acc, acc)
        if bit == "1":
            acc = edwards_add(acc, p)
    return acc == (0, 1)


def edwards_subgroup_point(x):
    y = sqrt_mod_r((1 + x * x) * pow(1 - EDWARDS_D * x * x, -1, R))
    if y is None:
        return None
    for candidate in (y, R - y):
        if edwards_in_subgroup((x, candidate)):
            return (x, candidate)
    return None


def address_x_from_seed(text):
    x = sha256_mod_r(text)
    while edwards_subgroup_point(x) is None:
        x = (x + 1) % R
    return x


# --- puzzle hashing ---
def hash_to_coefficient(seed, index):
    digest = hashlib.blake2b(seed + index.to_bytes(4, "little"), digest_size=64).digest()
    return int.from_bytes(digest, "little") % R


def hash_to_polynomial(data, degree):
    seed = hashlib.blake2s(data, digest_size=32).digest()
    return [hash_to_coefficient(seed, i) for i in range(degree + 1)]


def evaluate(coeffs, x):
    acc = 0
    for c in reversed(coeffs):
        acc = (acc * x + c) % R
    return acc


def sha256d_u64(data):
    return int.from_bytes(hashlib.sha256(hashlib.sha256(data).digest()).digest()[:8], "little")


def proof_target(commitment_bytes):
    h = sha256d_u64(commitment_bytes)
    return (2**64 - 1) if h == 0 else (2**64 - 1) // h


def main():
    block_hash = sha256_mod_r("zuro puzzle reference block hash")
    address_x = address_x_from_seed("zuro puzzle reference address")
    payload = (
        EPOCH.to_bytes(4, "little")
        + block_hash.to_bytes(32, "little")
        + DEGREE.to_bytes(4, "little")
        + address_x.to_bytes(32, "little")
    )
    e = hash_to_polynomial(payload[:36], DEGREE)
    root = pow(22, (R - 1) // DOMAIN_SIZE, R)
    lines = [
        f"payload {payload.hex()}",
        f"epoch_coefficient_0 {e[0]:#x}",
        f"epoch_coefficient_8191 {e[8191]:#x}",
        f"epoch_evaluation_1 {evaluate(e, root):#x}",
        f"epoch_evaluation_16383 {evaluate(e, pow(root, DOMAIN_SIZE - 1, R)):#x}",
    ]
    e_beta = evaluate(e, BETA)
    for n, nonce in enumerate(NONCES):
        puzzle_input = payload[:36] + address_x.to_bytes(32, "little") + nonce.to_bytes(8, "little")
        seed = hashlib.blake2s(puzzle_input, digest_size=32).digest()
        p = hash_to_polynomial(puzzle_input, DEGREE)
        s = evaluate(p, BETA) * e_beta % R
        commitment = g1_mul(s)
        z = int.from_bytes(hashlib.blake2b(g1_uncompressed(commitment), digest_size=64).digest(), "little") % R
        v = evaluate(p, z) * evaluate(e, z) % R
        w = g1_mul((s - v) * pow(BETA - z, -1, R))
        solution = (
            address_x.to_bytes(32, "little")
            + nonce.to_bytes(8, "little")
            + g1_compressed(commitment)
            + g1_compressed(w)
            + b"\x00"
        )
        lines += [
            f"nonce_{n} {nonce:#x}",
            f"nonce_seed_{n} {seed.hex()}",
            f"prover_coefficient_8191_{n} {p[8191]:#x}",
            f"challenge_point_{n} {z:#x}",
            f"solution_{n} {solution.hex()}",
            f"proof_target_{n} {proof_target(g1_compressed(commitment)):#x}",
        ]
    out = pathlib.Path(__file__).resolve().parent.parent / "data" / "puzzle_vectors.txt"
    out.write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
