// KRT_READ_ASAN: built under AddressSanitizer, which reserves terabytes of address space,
// so that no address-space limit can hold a reading worker there (the sanitizer's own
// limits stand in).
#ifndef KRT_READWORKER_READSANITIZER_H
#define KRT_READWORKER_READSANITIZER_H

#if defined(__SANITIZE_ADDRESS__)
#define KRT_READ_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KRT_READ_ASAN 1
#endif
#endif

#endif  // KRT_READWORKER_READSANITIZER_H
