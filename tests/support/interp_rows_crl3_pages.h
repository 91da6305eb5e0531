// Blocks between inaccessible pages: `size` bytes placed flush against the
// page after them (end) or the page before them (start), so that any access
// just outside the block faults.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vxatest::rows {

class PageBlock {
 public:
  PageBlock(size_t size, bool flushEnd) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t body = (size + page - 1) / page * page + (size == 0 ? page : 0);
    len_ = body + 2 * page;
    void* m = mmap(nullptr, len_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    base_ = m == MAP_FAILED ? nullptr : static_cast<uint8_t*>(m);
    if (!base_) return;
    mprotect(base_, page, PROT_NONE);
    mprotect(base_ + page + body, page, PROT_NONE);
    data_ = flushEnd ? base_ + page + body - size : base_ + page;
    std::memset(base_ + page, 0x5A, body);
  }
  ~PageBlock() {
    if (base_) munmap(base_, len_);
  }
  PageBlock(const PageBlock&) = delete;
  PageBlock& operator=(const PageBlock&) = delete;
  bool ok() const { return base_ != nullptr; }
  uint8_t* data() const { return data_; }

 private:
  uint8_t* base_ = nullptr;
  uint8_t* data_ = nullptr;
  size_t len_ = 0;
};

}  // namespace vxatest::rows
