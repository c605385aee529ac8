// The generator's checks of its own output. A failure stops the program with a message: a
// stand-in SRS that is wrong in one point would make every later test misleading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "curve/g1.h"
#include "curve/g2.h"
#include "field/fr.h"

namespace zuro::srsgen {

[[noreturn]] void fail_check(std::string_view what);

// Reads `count` points at offset, offset + stride, ... with the curve and subgroup checks on.
std::vector<G1Affine> read_checked_g1(std::span<const uint8_t> bytes, std::size_t offset, std::size_t stride,
                                      std::size_t count);
std::vector<G2Affine> read_checked_g2(std::span<const uint8_t> bytes, std::size_t offset, std::size_t stride,
                                      std::size_t count);

// upper[k] == beta * lower[k] for every k, by one random linear combination:
// e(sum r_k upper_k, h) == e(sum r_k lower_k, beta_h).
bool differ_by_beta(std::span<const G1Affine> lower, std::span<const G1Affine> upper, const G2Affine& beta_h);

// k * G through a path independent of the generator's fixed-base table.
G1Affine g1_generator_times(const Fr& k);

bool g1_equal(const G1Affine& a, const G1Affine& b);
bool g2_equal(const G2Affine& a, const G2Affine& b);

}  // namespace zuro::srsgen
