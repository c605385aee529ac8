// A read-only sequence of affine G1 points that either views points owned elsewhere (which
// must outlive it) or owns its own vector. The proving key's Lagrange basis is viewed, so
// building a basis for every call costs no copy of 16384 points.
#pragma once

#include <cstddef>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "curve/g1.h"

namespace zuro {

class G1AffinePoints {
 public:
  G1AffinePoints() = default;

  static G1AffinePoints view(std::span<const G1Affine> points) { return G1AffinePoints(points); }
  static G1AffinePoints owned(std::vector<G1Affine> points) { return G1AffinePoints(std::move(points)); }

  std::span<const G1Affine> span() const {
    if (const auto* v = std::get_if<std::vector<G1Affine>>(&points_)) return *v;
    return std::get<std::span<const G1Affine>>(points_);
  }
  std::size_t size() const { return span().size(); }
  bool empty() const { return span().empty(); }
  bool is_owned() const { return std::holds_alternative<std::vector<G1Affine>>(points_); }

 private:
  explicit G1AffinePoints(std::span<const G1Affine> points) : points_(points) {}
  explicit G1AffinePoints(std::vector<G1Affine> points) : points_(std::move(points)) {}

  std::variant<std::span<const G1Affine>, std::vector<G1Affine>> points_;
};

}  // namespace zuro
