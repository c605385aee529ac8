// zuro_fp384_mont_mul_raw_adx(t[7], a[6], b[6], p[6], ninv): the word-serial Montgomery
// product without the final subtraction, t = (a * b + m * p) / 2^384 < a + p with t[6] the
// carry word, using MULX and the two carry chains of ADCX (low halves) and ADOX (high halves).
//
// Out of line on purpose: an inline block needs 14 general registers, and whether a compiler
// finds that many around it depends on the target and tuning it is given. Here the register
// use is fixed by the calling convention, so the routine assembles for every x86-64 target;
// callers take it only where the target has ADX and BMI2. Constant time: no branch, no
// address that depends on the values.
//
// Eight running words rotate by one register per word step, so the shift by 2^64 is free;
// the eighth takes what a 384-bit `a` times a word carries past seven words.
//
// Registers: a in rsi, b in r9 (rdx is MULX's multiplier), p in rcx, ninv in r8, the
// running words in rbx, rbp, r10-r15, the product halves in rax and rdi (t is kept on the
// stack meanwhile).

#if defined(__x86_64__) && defined(__ELF__)

// Row of b's word at \off: x0..x6 += a * b[off / 8], x7 = the carries out of the top.
.macro MUL_ROW off, x0, x1, x2, x3, x4, x5, x6, x7
	movq \off(%r9), %rdx
	xorl %eax, %eax               // clears CF and OF for the two chains
	mulxq 0(%rsi), %rax, %rdi
	adcxq %rax, \x0
	adoxq %rdi, \x1
	mulxq 8(%rsi), %rax, %rdi
	adcxq %rax, \x1
	adoxq %rdi, \x2
	mulxq 16(%rsi), %rax, %rdi
	adcxq %rax, \x2
	adoxq %rdi, \x3
	mulxq 24(%rsi), %rax, %rdi
	adcxq %rax, \x3
	adoxq %rdi, \x4
	mulxq 32(%rsi), %rax, %rdi
	adcxq %rax, \x4
	adoxq %rdi, \x5
	mulxq 40(%rsi), %rax, %rdi
	adcxq %rax, \x5
	adoxq %rdi, \x6
	movl $0, %eax                 // mov keeps the flags
	movq $0, \x7
	adcxq %rax, \x6
	adoxq %rax, \x7
	adcxq %rax, \x7
.endm

// Reduction step: x0..x7 += m * p with m = x0 * ninv, which empties x0.
.macro REDUCE_ROW x0, x1, x2, x3, x4, x5, x6, x7
	movq \x0, %rdx
	imulq %r8, %rdx
	xorl %eax, %eax
	mulxq 0(%rcx), %rax, %rdi
	adcxq %rax, \x0
	adoxq %rdi, \x1
	mulxq 8(%rcx), %rax, %rdi
	adcxq %rax, \x1
	adoxq %rdi, \x2
	mulxq 16(%rcx), %rax, %rdi
	adcxq %rax, \x2
	adoxq %rdi, \x3
	mulxq 24(%rcx), %rax, %rdi
	adcxq %rax, \x3
	adoxq %rdi, \x4
	mulxq 32(%rcx), %rax, %rdi
	adcxq %rax, \x4
	adoxq %rdi, \x5
	mulxq 40(%rcx), %rax, %rdi
	adcxq %rax, \x5
	adoxq %rdi, \x6
	movl $0, %eax
	adcxq %rax, \x6
	adoxq %rax, \x7
	adcxq %rax, \x7
.endm

	.text
	.p2align 5
	.globl zuro_fp384_mont_mul_raw_adx
	.hidden zuro_fp384_mont_mul_raw_adx
	.type zuro_fp384_mont_mul_raw_adx, @function
zuro_fp384_mont_mul_raw_adx:
	.cfi_startproc
#if defined(__CET__)
	endbr64
#endif
	pushq %rbx
	.cfi_adjust_cfa_offset 8
	.cfi_offset %rbx, -16
	pushq %rbp
	.cfi_adjust_cfa_offset 8
	.cfi_offset %rbp, -24
	pushq %r12
	.cfi_adjust_cfa_offset 8
	.cfi_offset %r12, -32
	pushq %r13
	.cfi_adjust_cfa_offset 8
	.cfi_offset %r13, -40
	pushq %r14
	.cfi_adjust_cfa_offset 8
	.cfi_offset %r14, -48
	pushq %r15
	.cfi_adjust_cfa_offset 8
	.cfi_offset %r15, -56
	pushq %rdi
	.cfi_adjust_cfa_offset 8
	movq %rdx, %r9

	xorl %ebx, %ebx
	xorl %ebp, %ebp
	xorl %r10d, %r10d
	xorl %r11d, %r11d
	xorl %r12d, %r12d
	xorl %r13d, %r13d
	xorl %r14d, %r14d
	MUL_ROW 0, %rbx, %rbp, %r10, %r11, %r12, %r13, %r14, %r15
	REDUCE_ROW %rbx, %rbp, %r10, %r11, %r12, %r13, %r14, %r15
	MUL_ROW 8, %rbp, %r10, %r11, %r12, %r13, %r14, %r15, %rbx
	REDUCE_ROW %rbp, %r10, %r11, %r12, %r13, %r14, %r15, %rbx
	MUL_ROW 16, %r10, %r11, %r12, %r13, %r14, %r15, %rbx, %rbp
	REDUCE_ROW %r10, %r11, %r12, %r13, %r14, %r15, %rbx, %rbp
	MUL_ROW 24, %r11, %r12, %r13, %r14, %r15, %rbx, %rbp, %r10
	REDUCE_ROW %r11, %r12, %r13, %r14, %r15, %rbx, %rbp, %r10
	MUL_ROW 32, %r12, %r13, %r14, %r15, %rbx, %rbp, %r10, %r11
	REDUCE_ROW %r12, %r13, %r14, %r15, %rbx, %rbp, %r10, %r11
	MUL_ROW 40, %r13, %r14, %r15, %rbx, %rbp, %r10, %r11, %r12
	REDUCE_ROW %r13, %r14, %r15, %rbx, %rbp, %r10, %r11, %r12

	popq %rdi
	.cfi_adjust_cfa_offset -8
	movq %r14, 0(%rdi)
	movq %r15, 8(%rdi)
	movq %rbx, 16(%rdi)
	movq %rbp, 24(%rdi)
	movq %r10, 32(%rdi)
	movq %r11, 40(%rdi)
	movq %r12, 48(%rdi)
	popq %r15
	.cfi_adjust_cfa_offset -8
	popq %r14
	.cfi_adjust_cfa_offset -8
	popq %r13
	.cfi_adjust_cfa_offset -8
	popq %r12
	.cfi_adjust_cfa_offset -8
	popq %rbp
	.cfi_adjust_cfa_offset -8
	popq %rbx
	.cfi_adjust_cfa_offset -8
	ret
	.cfi_endproc
	.size zuro_fp384_mont_mul_raw_adx, .-zuro_fp384_mont_mul_raw_adx

#endif

#if defined(__ELF__)
	.section .note.GNU-stack, "", @progbits
#endif
