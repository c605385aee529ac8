#!/usr/bin/env python3
"""Operands whose eight-lane lazy product needs its final normalisation, with Python integers
only.

The lanes (src/field/fq_lanes8.h) hold a value as eight 52-bit limbs. A product sums the 52-bit
halves of the limb products into sixteen column words, runs seven Montgomery rounds of 52 bits
and one of 20 bits, and then takes limb k of the result, before normalising, as

    (T[7 + k] >> 20) + ((T[8 + k] mod 2^20) << 32).

With T[7 + k] = c 2^52 + h 2^20 + l (h < 2^32, l < 2^20) that limb is (c + T[8 + k] mod 2^20) 2^32
+ h, so it reaches 2^52 exactly when column 7 + k carries c >= 1 and the low 20 bits of column
8 + k are within c of all ones. Random operands almost never meet that (about one product in
tens of thousands); these are built to meet it.

Operands with limbs 0 to 3 zero keep columns 0 to 7 zero, so every round's multiplier is zero and
the result is a b / 2^384 exactly, the columns of a b shifted down unchanged:

  a = (2^52 - 1) 2^208 + 2^26 2^260   (limb 4 all ones, limb 5 = 2^26)
  b = (2^46 - 1) 2^208                (limb 4 only)

a b: column 9 = hi(a4 b4) + lo(a5 b4) = (2^46 - 2) + (2^52 - 2^26) carries once and column 10 =
hi(a5 b4) = 2^20 - 1 is all ones, so limb 2 comes out as 2^52 + 2^26 - 65.
a a: column 9 = hi(a4^2) + 2 lo(a4 a5) = (2^52 - 2) + 2 (2^52 - 2^26) carries twice and column
10 = 2 hi(a4 a5) + lo(a5^2) = 2^27 - 2 ends in 2^20 - 2, so limb 2 comes out as 2^52 + 2^32 - 129.

This script models the lanes' column arithmetic word by word, confirms both unnormalised limbs
and that the values are the product's, and prints the operands.
"""

Q = 0x01AE3A4617C510EAC63B05C06CA1493B1A22D9F300F5138F1EF3622FBA094800170B5D44300000008508C00000000001
M52 = (1 << 52) - 1
M20 = (1 << 20) - 1
W64 = (1 << 64) - 1
INV52 = (-pow(Q, -1, 1 << 52)) % (1 << 52)
P = [(Q >> (52 * k)) & M52 for k in range(8)]


def limbs(v):
    assert 0 <= v < 1 << 380
    return [(v >> (52 * k)) & M52 for k in range(8)]


def madd52lo(acc, x, y):
    return (acc + (((x & M52) * (y & M52)) & M52)) & W64


def madd52hi(acc, x, y):
    return (acc + (((x & M52) * (y & M52)) >> 52)) & W64


def product_limbs_before_normalising(a, b):
    """The limbs reduce_product_partly leaves for mul_columns(a, b), word for word."""
    x, y = limbs(a), limbs(b)
    t = [0] * 16
    for i in range(8):
        for j in range(8):
            t[i + j] = madd52lo(t[i + j], x[i], y[j])
            t[i + j + 1] = madd52hi(t[i + j + 1], x[i], y[j])
    for i in range(7):
        m = madd52lo(0, t[i], INV52)
        for j in range(8):
            t[i + j] = madd52lo(t[i + j], m, P[j])
            t[i + j + 1] = madd52hi(t[i + j + 1], m, P[j])
        t[i + 1] = (t[i + 1] + (t[i] >> 52)) & W64
    m = madd52lo(0, t[7], INV52) & M20
    for j in range(8):
        t[7 + j] = madd52lo(t[7 + j], m, P[j])
        t[8 + j] = madd52hi(t[8 + j], m, P[j])
    r = [((t[7 + k] >> 20) + ((t[8 + k] & M20) << 32)) & W64 for k in range(7)]
    r.append(t[14] >> 20)
    return r


def main():
    a = (M52 << 208) + (1 << 286)
    b = ((1 << 46) - 1) << 208
    r_inv = pow(1 << 384, -1, Q)
    for name, x, y, limb, want in (
        ("a b", a, b, 2, (1 << 52) + (1 << 26) - 65),
        ("a a", a, a, 2, (1 << 52) + (1 << 32) - 129),
    ):
        r = product_limbs_before_normalising(x, y)
        value = sum(v << (52 * k) for k, v in enumerate(r))
        assert x * y % (1 << 384) == 0 and value == x * y >> 384, name
        assert value == x * y * r_inv % Q, name
        assert r[limb] == want, (name, hex(r[limb]))
        assert [k for k, v in enumerate(r) if v > M52] == [limb], name
        print(f"{name}: limb {limb} before normalising = {hex(r[limb])}")
    print(f"a = {hex(a)}")
    print(f"b = {hex(b)}")


if __name__ == "__main__":
    main()
