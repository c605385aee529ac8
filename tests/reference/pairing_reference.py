#!/usr/bin/env python3
"""Reference values of the BLS12-377 pairing, computed independently of the C++ code.

Fq12 is taken as the flat ring Fq[w]/(w^12 + 5) (w^2 = v, v^3 = u, u^2 = -5), the G2 point
is mapped into E(Fq12) by (x, y) -> (x w^2, y w^3), the Miller loop uses plain affine
chord-and-tangent lines, and the final power is one plain exponentiation by
3 (q^12 - 1) / r, the cube of the usual reduced pairing, which is what the library returns.

Output: tests/data/pairing_vectors.txt, one line per case:
  <label> <12 canonical Fq coefficients in the tower order c0.c0.c0 c0.c0.c1 ... c1.c2.c1>
Standard library only; runs in a few seconds.
"""
import os
import sys

Q = 0x01ae3a4617c510eac63b05c06ca1493b1a22d9f300f5138f1ef3622fba094800170b5d44300000008508c00000000001
R = 0x12ab655e9a2ca55660b44d1e5c37b00159aa76fed00000010a11800000000001
X = 0x8508c00000000001

G1 = (0x008848defe740a67c8fc6225bf87ff5485951e2caa9d41bb188282c8bd37cb5cd5481512ffcd394eeab9b16eb21be9ef,
      0x01914a69c5102eff1f674f5d30afeec4bd7fb348ca3e52d96d182ad44fb82305c2fe3d3634a9591afd82de55559c8ea6)
G2 = ((0x11bbccbc09fa5704c0630eb039cb265d4cd4216235bdca3a8047d6cd514ce8bda8f1322efb9bd13573a2a2b87b4c87f,
       0x8aba5e022d57b3248b9ce9d8b65adb969209141ca569aa1af086715e39b591083bab0e662f0ff1df419ecdd036b22e),
      (0x31118d7f86ddae568d4b4ad1b72180a98939271d79d69017ac66e0c852d60de1b49a6d2cd94a06ae47f1e13b6e045,
       0x37213c02e1a08e191456b96da834eba704bc95c7ec1c02b983de12bb53fdaa05ce74a9f32e6fa3cb33cae7de3a2859))


# ---- Fq2 = Fq[u]/(u^2 + 5), as pairs -------------------------------------------------
def f2_add(a, b): return ((a[0] + b[0]) % Q, (a[1] + b[1]) % Q)
def f2_sub(a, b): return ((a[0] - b[0]) % Q, (a[1] - b[1]) % Q)
def f2_mul(a, b): return ((a[0] * b[0] - 5 * a[1] * b[1]) % Q, (a[0] * b[1] + a[1] * b[0]) % Q)
def f2_scale(a, k): return (a[0] * k % Q, a[1] * k % Q)


def f2_inv(a):
    n = pow((a[0] * a[0] + 5 * a[1] * a[1]) % Q, Q - 2, Q)
    return (a[0] * n % Q, (-a[1]) * n % Q)


# ---- points on the twist y^2 = x^3 + 1/u over Fq2, affine, None = infinity --------------
B2 = f2_inv((0, 1))


def twist_double(p):
    (x, y) = p
    lam = f2_mul(f2_scale(f2_mul(x, x), 3), f2_inv(f2_scale(y, 2)))
    x3 = f2_sub(f2_mul(lam, lam), f2_scale(x, 2))
    return (x3, f2_sub(f2_mul(lam, f2_sub(x, x3)), y)), lam


def twist_add(p, q):
    lam = f2_mul(f2_sub(q[1], p[1]), f2_inv(f2_sub(q[0], p[0])))
    x3 = f2_sub(f2_sub(f2_mul(lam, lam), p[0]), q[0])
    return (x3, f2_sub(f2_mul(lam, f2_sub(p[0], x3)), p[1])), lam


def twist_mul(p, k):
    acc = None
    for bit in bin(k)[2:]:
        if acc is not None:
            acc, _ = twist_double(acc)
        if bit == '1':
            acc = p if acc is None else twist_add(acc, p)[0]
    return acc


def g1_mul(p, k):
    def add(a, b):
        if a is None: return b
        if a[0] == b[0]:
            lam = 3 * a[0] * a[0] * pow(2 * a[1], Q - 2, Q) % Q
        else:
            lam = (b[1] - a[1]) * pow(b[0] - a[0], Q - 2, Q) % Q
        x3 = (lam * lam - a[0] - b[0]) % Q
        return (x3, (lam * (a[0] - x3) - a[1]) % Q)
    acc = None
    for bit in bin(k)[2:]:
        if acc is not None: acc = add(acc, acc)
        if bit == '1': acc = add(acc, p)
    return acc


# ---- Fq12 = Fq[w]/(w^12 + 5), as lists of 12 coefficients -------------------------------
def f12_mul(a, b):
    t = [0] * 23
    for i, ai in enumerate(a):
        if ai:
            for j, bj in enumerate(b):
                t[i + j] += ai * bj
    return [(t[i] - 5 * (t[i + 12] if i + 12 < 23 else 0)) % Q for i in range(12)]


def f12_pow(a, e):
    result = [1] + [0] * 11
    for bit in bin(e)[2:]:
        result = f12_mul(result, result)
        if bit == '1':
            result = f12_mul(result, a)
    return result


def f2_at(c, k):
    """The Fq2 value c = c0 + c1 u placed at w^k (u = w^6), as an Fq12."""
    out = [0] * 12
    out[k % 12] = c[0]
    out[(k + 6) % 12] = (out[(k + 6) % 12] + c[1]) % Q
    return out


def line(t, lam, p):
    """yP - yT w^3 - lam w (xP - xT w^2), the line through psi(T) with slope lam w."""
    (xp, yp) = p
    out = [0] * 12
    out[0] = yp
    for k, c in ((3, (-t[1][0] % Q, -t[1][1] % Q)), (1, f2_scale(lam, -xp % Q)), (3, f2_mul(lam, t[0]))):
        term = f2_at(c, k)
        out = [(o + s) % Q for o, s in zip(out, term)]
    return out


def miller_loop(p, q):
    f = [1] + [0] * 11
    t = q
    for bit in bin(X)[3:]:  # bit 62 down to bit 0
        f = f12_mul(f, f)
        t2, lam = twist_double(t)
        f = f12_mul(f, line(t, lam, p))
        t = t2
        if bit == '1':
            t2, lam = twist_add(t, q)
            f = f12_mul(f, line(t, lam, p))
            t = t2
    return f


def pairing(p, q):
    return f12_pow(miller_loop(p, q), 3 * (Q ** 12 - 1) // R)


def tower_order(f):
    """Flat coefficients -> c0.c0.c0, c0.c0.c1, c0.c1.c0, ... c1.c2.c1 (w powers 0,6,2,8,4,10,1,7,3,9,5,11)."""
    return [f[k] for k in (0, 6, 2, 8, 4, 10, 1, 7, 3, 9, 5, 11)]


def main():
    assert X ** 4 - X ** 2 + 1 == R and (Q ** 12 - 1) % R == 0
    assert (G1[1] ** 2 - G1[0] ** 3 - 1) % Q == 0
    y2 = f2_mul(G2[1], G2[1])
    rhs = f2_add(f2_mul(f2_mul(G2[0], G2[0]), G2[0]), B2)
    assert y2 == rhs
    cases = [("g1_generator_g2_generator", G1, G2),
             ("5g1_7g2", g1_mul(G1, 5), twist_mul(G2, 7))]
    values = {}
    for label, p, q in cases:
        values[label] = pairing(p, q)
    # Bilinearity as a self-check of the reference: e(5P, 7Q) = e(P, Q)^35.
    assert values["5g1_7g2"] == f12_pow(values["g1_generator_g2_generator"], 35)
    out_path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "pairing_vectors.txt")
    with open(out_path, "w") as out:
        out.write("# label, then the 12 Fq coefficients (hex) of the pairing value in tower order\n")
        for label, _, _ in cases:
            out.write(label + " " + " ".join("%x" % c for c in tower_order(values[label])) + "\n")
    print("wrote", os.path.normpath(out_path), file=sys.stderr)


if __name__ == "__main__":
    main()
