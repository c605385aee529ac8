#include "field/decimal_display.h"

namespace zuro {

std::string fmt_uint256(const Uint256& x) { return bigint_to_decimal(x); }
void fmt_uint256(const Uint256& x, std::ostream& out) { out << fmt_uint256(x); }

std::string fmt_fr(const Fr& a) { return fmt_uint256(fr_to_uint(a)); }
void fmt_fr(const Fr& a, std::ostream& out) { out << fmt_fr(a); }

std::string fmt_fr_with_suffix(const Fr& a) { return fmt_fr(a) + "field"; }
void fmt_fr_with_suffix(const Fr& a, std::ostream& out) { out << fmt_fr_with_suffix(a); }

}  // namespace zuro
