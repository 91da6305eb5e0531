# The five processor levels: id, symbol prefix, compiler flags. Every level
# source is compiled once per row of this table.
set(VXA_LEVELS qa qb qc qd qe)
set(VXA_LEVEL_ID_qa 0)
set(VXA_LEVEL_ID_qb 1)
set(VXA_LEVEL_ID_qc 2)
set(VXA_LEVEL_ID_qd 3)
set(VXA_LEVEL_ID_qe 4)
set(VXA_LEVEL_FLAGS_qa -msse3)
set(VXA_LEVEL_FLAGS_qb -mssse3)
# The in-order level also runs at the plain SSSE3 index: never MOVBE or SSE4.1.
set(VXA_LEVEL_FLAGS_qc -mssse3 -mno-movbe -mtune=bonnell)
set(VXA_LEVEL_FLAGS_qd -msse4.1)
set(VXA_LEVEL_FLAGS_qe -mavx)
