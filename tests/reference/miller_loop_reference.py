#!/usr/bin/env python3
"""Reference values of the line preparation and the Miller loop, computed independently of
the C++ code with Python integers.

The final exponentiation erases any factor of a line that lies in a proper subfield, so the
pairing values of pairing_reference.py do not pin the exact line triples or the Miller loop
value. This script does: it runs the homogeneous projective doubling and addition steps
(1/2 as the field element (q+1)/2, b' = 1/u), records the triples (L0, L1, L2), and
multiplies f = one by the line values P.y L0 + P.x L1 w + L2 w^3 after each squaring, in the
flat ring Fq[w]/(w^12 + 5) of pairing_reference.py. No conjugation at the end (x > 0).

Output: tests/data/miller_loop_vectors.txt, lines of
  line <index> <L0.c0 L0.c1 L1.c0 L1.c1 L2.c0 L2.c1>      (the G2 generator's 69 triples)
  miller_loop <label> <12 Fq coefficients in tower order>
all canonical hex. Standard library only.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pairing_reference as ref  # noqa: E402

Q, X = ref.Q, ref.X
HALF = (Q + 1) // 2
B2 = ref.B2


def f2_neg(a): return ((-a[0]) % Q, (-a[1]) % Q)
def f2_sq(a): return ref.f2_mul(a, a)


def doubling_step(r):
    (x, y, z) = r
    a = ref.f2_scale(ref.f2_mul(x, y), HALF)
    b = f2_sq(y)
    c = f2_sq(z)
    e = ref.f2_mul(B2, ref.f2_scale(c, 3))
    f = ref.f2_scale(e, 3)
    g = ref.f2_scale(ref.f2_add(b, f), HALF)
    h = ref.f2_sub(f2_sq(ref.f2_add(y, z)), ref.f2_add(b, c))
    i = ref.f2_sub(e, b)
    j = f2_sq(x)
    k = f2_sq(e)
    new = (ref.f2_mul(a, ref.f2_sub(b, f)), ref.f2_sub(f2_sq(g), ref.f2_scale(k, 3)), ref.f2_mul(b, h))
    return new, (f2_neg(h), ref.f2_scale(j, 3), i)


def addition_step(r, q):
    (x, y, z) = r
    (qx, qy) = q
    theta = ref.f2_sub(y, ref.f2_mul(qy, z))
    lam = ref.f2_sub(x, ref.f2_mul(qx, z))
    c = f2_sq(theta)
    d = f2_sq(lam)
    e = ref.f2_mul(lam, d)
    f = ref.f2_mul(z, c)
    g = ref.f2_mul(x, d)
    h = ref.f2_sub(ref.f2_add(e, f), ref.f2_scale(g, 2))
    new = (ref.f2_mul(lam, h),
           ref.f2_sub(ref.f2_mul(theta, ref.f2_sub(g, h)), ref.f2_mul(e, y)),
           ref.f2_mul(z, e))
    j = ref.f2_sub(ref.f2_mul(theta, qx), ref.f2_mul(lam, qy))
    return new, (lam, f2_neg(theta), j)


def prepare(q):
    r = (q[0], q[1], (1, 0))
    lines = []
    for bit in bin(X)[3:]:  # bit 62 down to bit 0
        r, line = doubling_step(r)
        lines.append(line)
        if bit == '1':
            r, line = addition_step(r, q)
            lines.append(line)
    return lines


def miller_loop(p, lines):
    (px, py) = p
    f = [1] + [0] * 11
    it = iter(lines)

    def times_line(f):
        (l0, l1, l2) = next(it)
        value = [0] * 12
        for c, k in ((ref.f2_scale(l0, py), 0), (ref.f2_scale(l1, px), 1), (l2, 3)):
            value = [(a + b) % Q for a, b in zip(value, ref.f2_at(c, k))]
        return ref.f12_mul(f, value)

    for bit in bin(X)[3:]:
        f = ref.f12_mul(f, f)
        f = times_line(f)
        if bit == '1':
            f = times_line(f)
    assert next(it, None) is None
    return f


def main():
    lines = prepare(ref.G2)
    assert len(lines) == 69
    # Each triple is a line through the running point; the first is the tangent at Q.
    (qx, qy) = ref.G2
    assert lines[0] == (f2_neg(ref.f2_scale(qy, 2)), ref.f2_scale(f2_sq(qx), 3),
                        ref.f2_sub(ref.f2_scale(B2, 3), f2_sq(qy)))
    cases = [("g1_generator_g2_generator", ref.G1, ref.G2),
             ("5g1_7g2", ref.g1_mul(ref.G1, 5), ref.twist_mul(ref.G2, 7))]
    out_path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "miller_loop_vectors.txt")
    with open(out_path, "w") as out:
        out.write("# line <index> <L0 L1 L2 as Fq2 c0 c1> for the G2 generator;"
                  " miller_loop <label> <12 Fq coefficients in tower order>\n")
        for index, (l0, l1, l2) in enumerate(lines):
            out.write("line %d %s\n" % (index, " ".join("%x" % c for c in (*l0, *l1, *l2))))
        for label, p, q in cases:
            f = miller_loop(p, prepare(q))
            # Cross-check with the other reference: the final power gives its pairing value.
            assert ref.f12_pow(f, 3 * (Q ** 12 - 1) // ref.R) == ref.pairing(p, q)
            out.write("miller_loop %s %s\n" % (label, " ".join("%x" % c for c in ref.tower_order(f))))
    print("wrote", os.path.normpath(out_path), file=sys.stderr)


if __name__ == "__main__":
    main()
