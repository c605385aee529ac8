#!/usr/bin/env python3
"""Independent reference for the Fq2/Fq6/Fq12 tower of BLS12-377.

The tower Fq2 = Fq[u]/(u^2 + 5), Fq6 = Fq2[v]/(v^3 - u), Fq12 = Fq6[w]/(w^2 - v) is the
single field Fq[W]/(W^12 + 5) with w = W, v = W^2, u = W^6. This script computes in that
flat polynomial form only (schoolbook products, extended Euclid for inverses, Frobenius and
cyclotomic powers as plain exponentiation), so it shares no formula with the C++ tower.

Output: tests/data/tower_vectors.txt, one case per line:
    <operation> <hex> <hex> ...
Every element is written as its Fq coordinates in memory order (Fq2: c0 c1; Fq6: c0.c0
c0.c1 c1.c0 ...; Fq12: c0.c0.c0 ... c1.c2.c1), canonical values in lowercase hex. The
operands come first, then the expected result; the file header lists the per-operation
layout.

Standard library only; runs in a few seconds.
"""

import os
import random
import sys

Q = 0x01AE3A4617C510EAC63B05C06CA1493B1A22D9F300F5138F1EF3622FBA094800170B5D44300000008508C00000000001
X = 0x8508C00000000001  # the curve parameter, the exponent of the final exponentiation's hard part
N = 12

# ---------------------------------------------------------------------------------------
# Fq[W]/(W^12 + 5)


def mul(a, b):
    acc = [0] * (2 * N - 1)
    for i, ai in enumerate(a):
        if ai == 0:
            continue
        for j, bj in enumerate(b):
            acc[i + j] += ai * bj
    out = acc[:N]
    for k in range(N, 2 * N - 1):
        out[k - N] -= 5 * acc[k]
    return [c % Q for c in out]


def add(a, b):
    return [(x + y) % Q for x, y in zip(a, b)]


def sub(a, b):
    return [(x - y) % Q for x, y in zip(a, b)]


def one():
    return [1] + [0] * (N - 1)


def power(a, e):
    result = one()
    for bit in bin(e)[2:] if e > 0 else "":
        result = mul(result, result)
        if bit == "1":
            result = mul(result, a)
    return result


def _trim(p):
    p = list(p)
    while p and p[-1] == 0:
        p.pop()
    return p


def _poly_divmod(a, b):
    a = _trim(a)
    b = _trim(b)
    inv_lead = pow(b[-1], Q - 2, Q)
    quot = [0] * max(len(a) - len(b) + 1, 1)
    while len(a) >= len(b) and a:
        c = a[-1] * inv_lead % Q
        shift = len(a) - len(b)
        quot[shift] = c
        for i, bi in enumerate(b):
            a[shift + i] = (a[shift + i] - c * bi) % Q
        a = _trim(a)
    return quot, a


def _poly_mul(a, b):
    if not a or not b:
        return []
    out = [0] * (len(a) + len(b) - 1)
    for i, ai in enumerate(a):
        for j, bj in enumerate(b):
            out[i + j] = (out[i + j] + ai * bj) % Q
    return out


def _poly_sub(a, b):
    n = max(len(a), len(b))
    a = a + [0] * (n - len(a))
    b = b + [0] * (n - len(b))
    return _trim([(x - y) % Q for x, y in zip(a, b)])


def inverse(a):
    """Extended Euclid against W^12 + 5; None for zero."""
    if not any(a):
        return None
    modulus = [5] + [0] * (N - 1) + [1]
    r0, r1 = modulus, _trim(a)
    s0, s1 = [], [1]
    while len(r1) > 1:
        quot, rem = _poly_divmod(r0, r1)
        r0, r1 = r1, rem
        s0, s1 = s1, _poly_sub(s0, _poly_mul(quot, s1))
    c = pow(r1[0], Q - 2, Q)
    out = [x * c % Q for x in s1] + [0] * N
    out = out[:N]
    assert mul(out, a) == one()
    return out


def frobenius(a, power_):
    for _ in range(power_):
        a = power(a, Q)
    return a


# ---------------------------------------------------------------------------------------
# Tower coordinates <-> flat coefficients. Coordinate c{i}.c{j}.c{k} of an Fq12 (w^i v^j u^k)
# sits at W^(i + 2j + 6k); an Fq6 coordinate c{j}.c{k} at W^(2j + 6k); an Fq2 one c{k} at W^(6k).

FQ12_EXPONENTS = [i + 2 * j + 6 * k for i in range(2) for j in range(3) for k in range(2)]
FQ6_EXPONENTS = [2 * j + 6 * k for j in range(3) for k in range(2)]
FQ2_EXPONENTS = [6 * k for k in range(2)]
EXPONENTS = {2: FQ2_EXPONENTS, 6: FQ6_EXPONENTS, 12: FQ12_EXPONENTS}


def from_tower(coords):
    flat = [0] * N
    for c, e in zip(coords, EXPONENTS[len(coords)]):
        flat[e] = c % Q
    return flat


def to_tower(flat, degree):
    exps = EXPONENTS[degree]
    for e in range(N):
        if e not in exps:
            assert flat[e] == 0, "value is not in the subfield"
    return [flat[e] for e in exps]


def hexes(coords):
    return " ".join(format(c, "x") for c in coords)


# ---------------------------------------------------------------------------------------


def main():
    rng = random.Random(0x70E5)
    out = []

    def rand_coords(n):
        return [rng.randrange(Q) for _ in range(n)]

    def samples(n, count):
        # Random values plus shapes that exercise carries and zero coefficients.
        vals = [rand_coords(n) for _ in range(count)]
        vals.append([Q - 1] * n)
        vals.append([1] + [0] * (n - 1))
        sparse = rand_coords(n)
        for i in range(0, n, 3):
            sparse[i] = 0
        vals.append(sparse)
        return vals

    def emit(op, *elements):
        out.append(op + " " + " ".join(hexes(e) for e in elements))

    # Frobenius coefficient tables by direct exponentiation of u = W^6 and -5.
    u = from_tower([0, 1])
    for i in range(2):
        emit("FP2_C1", [i], [pow(Q - 5, (Q**i - 1) // 2, Q)])
    for i in range(6):
        emit("FP6_C1", [i], to_tower(power(u, (Q**i - 1) // 3), 2))
        emit("FP6_C2", [i], to_tower(power(u, (2 * Q**i - 2) // 3), 2))
    for i in range(12):
        emit("FP12_C1", [i], to_tower(power(u, (Q**i - 1) // 6), 2))

    # Fq2
    for x in samples(2, 6):
        emit("fq_mul_by_nonresidue", x[:1], [(-5 * x[0]) % Q])
        fx = from_tower(x)
        emit("fq2_square_in_place", x, to_tower(mul(fx, fx), 2))
        inv = inverse(fx)
        if inv is not None:
            emit("fq2_inverse", x, to_tower(inv, 2))
        for y in samples(2, 2):
            emit("fq2_mul_assign", x, y, to_tower(mul(fx, from_tower(y)), 2))

    # Fq6
    for x in samples(6, 5):
        fx = from_tower(x)
        emit("fq6_square", x, to_tower(mul(fx, fx), 6))
        inv = inverse(fx)
        if inv is not None:
            emit("fq6_inverse", x, to_tower(inv, 6))
        for y in samples(6, 1):
            fy = from_tower(y)
            emit("fq6_mul_assign", x, y, to_tower(mul(fx, fy), 6))
            emit("fq6_sub_assign", x, y, to_tower(sub(fx, fy), 6))
            b = y[:4]  # b0 + b1 v
            emit("fq6_mul_sparse", x, b[:2], b[2:], to_tower(mul(fx, from_tower(b + [0, 0])), 6))

    # Fq12
    for x in samples(12, 4):
        fx = from_tower(x)
        emit("fq12_square_in_place", x, to_tower(mul(fx, fx), 12))
        inv = inverse(fx)
        if inv is not None:
            emit("fq12_inverse", x, to_tower(inv, 12))
        conj = frobenius(fx, 6)
        emit("fq12_conjugate", x, to_tower(conj, 12))
        f = fx
        for p in range(1, 4):
            f = frobenius(f, 1)
            emit("fq12_frobenius_map", [p], x, to_tower(f, 12))
        emit("fq12_frobenius_map", [6], x, to_tower(conj, 12))
        # Random and all-maximal second operands: lazily reduced sums are at their largest then.
        for y in (rand_coords(12), [Q - 1] * 12):
            emit("fq12_mul_assign", x, y, to_tower(mul(fx, from_tower(y)), 12))
        for l0, l3, l4 in ((rand_coords(2), rand_coords(2), rand_coords(2)), ([Q - 1] * 2,) * 3):
            line = [0] * 12
            line[0:2], line[6:8], line[8:10] = l0, l3, l4  # slots 0, 3, 4
            emit("fq12_mul_by_line", x, l0, l3, l4, to_tower(mul(fx, from_tower(line)), 12))

    # Cyclotomic subgroup: g^((q^6 - 1)(q^2 + 1)) for random g.
    cyclotomic_exponent = (Q**6 - 1) * (Q**2 + 1)
    for _ in range(3):
        g = from_tower(rand_coords(12))
        c = power(g, cyclotomic_exponent)
        assert power(c, Q**4 - Q**2 + 1) == one()
        coords = to_tower(c, 12)
        emit("fq12_cyclotomic_square", coords, to_tower(mul(c, c), 12))
        emit("fq12_cyclotomic_exp", [X], coords, to_tower(power(c, X), 12))
        e = rng.getrandbits(190)
        emit("fq12_cyclotomic_exp", [e], coords, to_tower(power(c, e), 12))

    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "tower_vectors.txt")
    if len(sys.argv) > 1:
        path = sys.argv[1]
    header = [
        "# Generated by tests/reference/tower_reference.py; do not edit.",
        "# Canonical Fq values in hex, elements as their Fq coordinates in memory order.",
        "# FP*_C1/FP6_C2: index, entry (Fq2 except FP2_C1). Fq operations: operands, then the result.",
        "# fq12_frobenius_map: power, f, result. fq12_mul_by_line: f, l0, l3, l4, result.",
        "# fq6_mul_sparse: a, b0, b1, result. fq12_cyclotomic_exp: exponent, f, result.",
    ]
    with open(path, "w") as fh:
        fh.write("\n".join(header + out) + "\n")


if __name__ == "__main__":
    main()
