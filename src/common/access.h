// Element access that does not assume natural alignment: vectors, rows and
// destinations of 16-bit and float data may start at any byte address, where
// a typed load or store would be undefined.
#pragma once

#include "common/level.h"

VXA_NS_BEGIN

template <class T>
inline T ld(const void* p) {
  T v;
  __builtin_memcpy(&v, p, sizeof(T));
  return v;
}
template <class T>
inline void st(void* p, T v) {
  __builtin_memcpy(p, &v, sizeof(T));
}

// Element i of a typed pointer at any address.
template <class T>
inline T get(const T* p, int i) {
  return ld<T>(p + i);
}
template <class T>
inline void put(T* p, int i, T v) {
  st<T>(p + i, v);
}

VXA_NS_END
