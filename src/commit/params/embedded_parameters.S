// The reference-string items and the metadata texts of all parameter items, placed in the
// read-only data of the program image straight from the files under data/srs/ (found
// through the assembler include path the build sets).

.macro zuro_embed symbol, file
  .section .rodata.\symbol,"a",@progbits
  .balign 64
  .global \symbol\()_begin
  .global \symbol\()_end
  .hidden \symbol\()_begin
  .hidden \symbol\()_end
\symbol\()_begin:
  .incbin "\file"
\symbol\()_end:
.endm

zuro_embed zuro_srs_powers_of_beta_g, "powers-of-beta-15.usrs"
zuro_embed zuro_srs_powers_of_beta_g_metadata, "powers-of-beta-15.metadata"
zuro_embed zuro_srs_shifted_powers_of_beta_g, "shifted-powers-of-beta-15.usrs"
zuro_embed zuro_srs_shifted_powers_of_beta_g_metadata, "shifted-powers-of-beta-15.metadata"
zuro_embed zuro_srs_powers_of_beta_times_gamma_g, "powers-of-beta-times-gamma-g.usrs"
zuro_embed zuro_srs_powers_of_beta_times_gamma_g_metadata, "powers-of-beta-times-gamma-g.metadata"
zuro_embed zuro_srs_negative_powers_of_beta_h, "negative-powers-of-beta-h.usrs"
zuro_embed zuro_srs_negative_powers_of_beta_h_metadata, "negative-powers-of-beta-h.metadata"
zuro_embed zuro_srs_beta_h, "beta-h.usrs"
zuro_embed zuro_srs_beta_h_metadata, "beta-h.metadata"

zuro_embed zuro_srs_powers_of_beta_16_metadata, "powers-of-beta-16.metadata"
zuro_embed zuro_srs_powers_of_beta_17_metadata, "powers-of-beta-17.metadata"
zuro_embed zuro_srs_powers_of_beta_18_metadata, "powers-of-beta-18.metadata"
zuro_embed zuro_srs_powers_of_beta_19_metadata, "powers-of-beta-19.metadata"
zuro_embed zuro_srs_powers_of_beta_20_metadata, "powers-of-beta-20.metadata"
zuro_embed zuro_srs_powers_of_beta_21_metadata, "powers-of-beta-21.metadata"
zuro_embed zuro_srs_powers_of_beta_22_metadata, "powers-of-beta-22.metadata"
zuro_embed zuro_srs_powers_of_beta_23_metadata, "powers-of-beta-23.metadata"
zuro_embed zuro_srs_powers_of_beta_24_metadata, "powers-of-beta-24.metadata"
zuro_embed zuro_srs_powers_of_beta_25_metadata, "powers-of-beta-25.metadata"
zuro_embed zuro_srs_powers_of_beta_26_metadata, "powers-of-beta-26.metadata"
zuro_embed zuro_srs_powers_of_beta_27_metadata, "powers-of-beta-27.metadata"
zuro_embed zuro_srs_powers_of_beta_28_metadata, "powers-of-beta-28.metadata"
zuro_embed zuro_srs_shifted_powers_of_beta_16_metadata, "shifted-powers-of-beta-16.metadata"
zuro_embed zuro_srs_shifted_powers_of_beta_17_metadata, "shifted-powers-of-beta-17.metadata"
zuro_embed zuro_srs_shifted_powers_of_beta_18_metadata, "shifted-powers-of-beta-18.metadata"
zuro_embed zuro_srs_shifted_powers_of_beta_19_metadata, "shifted-powers-of-beta-19.metadata"
zuro_embed zuro_srs_shifted_powers_of_beta_20_metadata, "shifted-powers-of-beta-20.metadata"
zuro_embed zuro_srs_shifted_powers_of_beta_21_metadata, "shifted-powers-of-beta-21.metadata"
zuro_embed zuro_srs_shifted_powers_of_beta_22_metadata, "shifted-powers-of-beta-22.metadata"
zuro_embed zuro_srs_shifted_powers_of_beta_23_metadata, "shifted-powers-of-beta-23.metadata"
zuro_embed zuro_srs_shifted_powers_of_beta_24_metadata, "shifted-powers-of-beta-24.metadata"
zuro_embed zuro_srs_shifted_powers_of_beta_25_metadata, "shifted-powers-of-beta-25.metadata"
zuro_embed zuro_srs_shifted_powers_of_beta_26_metadata, "shifted-powers-of-beta-26.metadata"
zuro_embed zuro_srs_shifted_powers_of_beta_27_metadata, "shifted-powers-of-beta-27.metadata"

.section .note.GNU-stack,"",@progbits
