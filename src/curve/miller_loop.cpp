#include "curve/miller_loop.h"

#include "base/bit_iterator.h"
#include "base/invariant_stop.h"
#include "curve/pairing_constants.h"

namespace zuro {
namespace {

// Hands out the prepared triples in order; running out is a broken invariant.
class LineCursor {
 public:
  explicit LineCursor(const std::vector<G2LineCoeffs>& lines) : next_(lines.data()), end_(next_ + lines.size()) {}

  const G2LineCoeffs& next() {
    if (next_ == end_) stop_on_broken_invariant(kUnwrapNoneMessage);
    return *next_++;
  }

 private:
  const G2LineCoeffs* next_;
  const G2LineCoeffs* end_;
};

struct LineValue {
  Fq2 l0, l3, l4;
};

// The line at P: slots 0, 3, 4 of the sparse Fq12 are (P.y L0, P.x L1, L2).
inline LineValue evaluate(const G2LineCoeffs& line, const G1Affine& p) {
  LineValue v{line[0], line[1], line[2]};
  fq_mul_assign(v.l0.c0, p.y);
  fq_mul_assign(v.l0.c1, p.y);
  fq_mul_assign(v.l3.c0, p.x);
  fq_mul_assign(v.l3.c1, p.x);
  return v;
}

inline void mul_by_line(Fq12& f, const G2LineCoeffs& line, const G1Affine& p) {
  const LineValue v = evaluate(line, p);
  fq12_mul_by_line(f, v.l0, v.l3, v.l4);
}

}  // namespace

Fq12 miller_loop(const G1Prepared& p, const G2Prepared& q) {
  // A pair with a point at infinity contributes nothing: squares of one stay one.
  if (p.infinity || q.infinity) return kFq12One;

  LineCursor lines(q.line_coeffs);
  auto bits = BitIterator::plain(kPairingXLimbs);
  bits.next();  // the top bit is the starting point itself

  // The first step squares one and multiplies one by a line, which gives the line value
  // itself: write it in directly.
  const bool first_bit = *bits.next();
  const LineValue first = evaluate(lines.next(), p);
  Fq12 f = kFq12Zero;
  f.c0.c0 = first.l0;
  f.c1.c0 = first.l3;
  f.c1.c1 = first.l4;
  if (first_bit) mul_by_line(f, lines.next(), p);

  while (const auto bit = bits.next()) {
    fq12_square_in_place(f);
    mul_by_line(f, lines.next(), p);
    if (*bit) mul_by_line(f, lines.next(), p);
  }
  return f;
}

}  // namespace zuro
