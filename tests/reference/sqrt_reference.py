#!/usr/bin/env python3
"""Independent model of the field square roots, with Python integers only.

Implements the blocked table-driven Tonelli-Shanks root (Sarkar's form) for Fq and Fr and
the Fq2 root built on it, checks that every root squares back, and writes test vectors to
tests/data/sqrt_vectors.txt.

Vector lines (all numbers are canonical values in lowercase hex without prefix):
  fq_sqrt <a> <root | none>
  fr_sqrt <a> <root | none>
  fq_legendre <a> <-1 | 0 | 1>
  fq2_sqrt <a.c0> <a.c1> <root.c0> <root.c1>     or     fq2_sqrt <a.c0> <a.c1> none
"""

import os
import random

Q = 0x01AE3A4617C510EAC63B05C06CA1493B1A22D9F300F5138F1EF3622FBA094800170B5D44300000008508C00000000001
R = 0x12AB655E9A2CA55660B44D1E5C37B00159AA76FED00000010A11800000000001


class BlockedSqrt:
    """The root of a: x = a^t is brought to 1 digit block by digit block, using a table of
    repeated squares of the 2^n-th root of unity g = z^t."""

    def __init__(self, p, z, blocks):
        self.p = p
        n = 0
        while (p - 1) >> n & 1 == 0:
            n += 1
        self.n = n
        self.t = (p - 1) >> n
        assert sum(blocks) == n - 1
        self.blocks = blocks
        assert pow(z, (p - 1) // 2, p) == p - 1, "z must be a non-residue"
        self.g = pow(z, self.t, p)
        self.table = [self.g]
        for _ in range(n - 2):
            self.table.append(self.table[-1] * self.table[-1] % p)
        assert self.table[-1] * self.table[-1] % p == p - 1

    def _lookup(self, j):
        if not 0 <= j < len(self.table):
            raise IndexError(j)
        return self.table[j]

    def _log(self, delta):
        p, n = self.p, self.n
        e = 0
        while delta != 1:
            mu, c = delta, 0
            while mu != p - 1:
                mu = mu * mu % p
                c += 1
                assert c < n
            e += 1 << (n - 1 - c)
            delta = delta * self._lookup(n - 1 - c) % p if c > 0 else p - delta
        return e

    def sqrt(self, a):
        p, n, l = self.p, self.n, self.blocks
        a %= p
        s = pow(a, (p - 1) // 2, p)
        if s == 0:
            return a
        if s != 1:
            return None
        v = pow(a, (self.t - 1) // 2, p)
        x = a * v * v % p
        L = [sum(l[: i + 1]) for i in range(6)]
        xs = [pow(x, 1 << (n - 1 - L[i]), p) for i in range(5)] + [x]
        digits = []
        for i in range(6):
            tail = sum(l[i + 1 :])
            gamma = 1
            for j, qj in enumerate(digits):
                for k in range(l[j]):
                    if qj >> k & 1:
                        gamma = gamma * self._lookup(L[j] - l[j] + 1 + tail + k) % p
            e = self._log(xs[i] * gamma % p)
            digits.append(e >> (n - l[i]))
        gamma = 1
        for j, qj in enumerate(digits):
            for k in range(l[j]):
                if qj >> k & 1:
                    gamma = gamma * self._lookup(L[j] - l[j] + k) % p
        root = a * v % p * gamma % p
        assert root * root % p == a
        return root


FQ = BlockedSqrt(Q, Q - 5, [7, 7, 7, 8, 8, 8])
FR = BlockedSqrt(R, 22, [7, 7, 8, 8, 8, 8])


def fq_legendre(a):
    s = pow(a, (Q - 1) // 2, Q)
    return 0 if s == 0 else (1 if s == 1 else -1)


def fq2_mul(a, b):
    return ((a[0] * b[0] - 5 * a[1] * b[1]) % Q, (a[0] * b[1] + a[1] * b[0]) % Q)


def fq2_norm(a):
    return (a[0] * a[0] + 5 * a[1] * a[1]) % Q


def fq2_sqrt(a):
    c0, c1 = a
    if c1 == 0:
        r = FQ.sqrt(c0)
        return None if r is None else (r, 0)
    norm = fq2_norm(a)
    if pow(norm, (Q - 1) // 2, Q) != 1:
        return None
    half = (Q + 1) // 2
    alpha = FQ.sqrt(norm)
    assert alpha is not None
    delta = (c0 + alpha) * half % Q
    if fq_legendre(delta) == -1:
        delta = (delta - alpha) % Q
    r0 = FQ.sqrt(delta)
    assert r0 is not None and r0 != 0
    r1 = c1 * half % Q * pow(r0, -1, Q) % Q
    assert fq2_mul((r0, r1), (r0, r1)) == (c0, c1)
    return (r0, r1)


def hx(v):
    return format(v, "x")


def main():
    rng = random.Random(20240105)
    lines = []

    # Known answers of these fields (two-adicity, generator, table entries, small roots),
    # checked here independently of the C++ code.
    assert FQ.n == 46 and FR.n == 47
    assert FQ.g == 0x01760D087DF7548D365126D9C20FFE3048D30F2890D302805808BF7363E6BD3BF86B201B6386AE79CA9D610D94FF4419
    assert FR.g == 0x11D4B7F60CB92CC160C69477D1A8A12F9B506EE363E3F04A476EF4A4EC2A895E
    assert FQ.table[44] == 0x01680A40796537CAC0C534DB1A79BEB1400398F50AD1DEC1BCE649CF436B0F6299588459BFF27D8E6E76D5ECF1391C63
    assert FR.table[45] == 0x23ED1347970DEC00CF664765B00000018F1A400000000001
    assert FQ.sqrt(16) == Q - 4 and FR.sqrt(4) == R - 2

    for name, field in (("fq_sqrt", FQ), ("fr_sqrt", FR)):
        p = field.p
        inputs = [0, 1, 4, 9, 16, 25, p - 1, p - 4, p - 5, 5, 22, p - 22, 2, 3, (p - 1) // 2]
        inputs += [field.table[j] for j in (0, 1, field.n - 3, field.n - 2)]
        inputs += [rng.randrange(p) ** 2 % p for _ in range(40)]  # residues
        inputs += [rng.randrange(p) for _ in range(40)]  # about half are non-residues
        for a in inputs:
            r = field.sqrt(a)
            lines.append(f"{name} {hx(a)} {'none' if r is None else hx(r)}")

    for a in [0, 1, 4, 5, Q - 1, Q - 5] + [rng.randrange(Q) for _ in range(20)]:
        lines.append(f"fq_legendre {hx(a)} {fq_legendre(a)}")

    fq2_inputs = [(0, 0), (4, 0), (Q - 1, 0), (Q - 4, 2), (Q - 1, 4), (0, 1), (Q - 5, 0), (5, 0), (0, Q - 1)]
    for _ in range(30):  # squares of random elements, so residues with c1 != 0
        b = (rng.randrange(Q), rng.randrange(Q))
        fq2_inputs.append(fq2_mul(b, b))
    fq2_inputs += [(rng.randrange(Q), rng.randrange(Q)) for _ in range(30)]
    fq2_inputs += [(0, rng.randrange(Q)) for _ in range(5)]
    fq2_inputs += [(rng.randrange(Q), 0) for _ in range(5)]
    for a in fq2_inputs:
        r = fq2_sqrt(a)
        tail = "none" if r is None else f"{hx(r[0])} {hx(r[1])}"
        lines.append(f"fq2_sqrt {hx(a[0])} {hx(a[1])} {tail}")

    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "sqrt_vectors.txt")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w") as f:
        f.write("# Generated by tests/reference/sqrt_reference.py; do not edit.\n")
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
