/* Dispatch stubs: load the global index, load that slot of the function's
 * table and tail-jump there. No frame, no argument is touched. Both the index
 * and the table are reached through the GOT so that a host can interpose them. */

.macro VXA_STUB name
  .globl \name
  .type \name, @function
  .p2align 4
\name:
  movq vxaJumpIndexForMergedLibs@GOTPCREL(%rip), %rax
  movl (%rax), %eax
  movq \name\()_arraddr@GOTPCREL(%rip), %r11
  jmpq *(%r11,%rax,8)
  .size \name, .-\name
.endm

  .text
#define VXA_DISPATCH(ret, name, params, slot2, slot3) VXA_STUB name
#include "core/dispatched.def"
#undef VXA_DISPATCH

  .section .note.GNU-stack,"",@progbits
