// Asks the processor for the cache line holding an address, ahead of its
// use, without waiting for it and without faulting on any address.
//
// The compiler's own prefetch built-in counts as free of effects: inside a
// loop whose other statements do not need it, its dead-code pass drops it,
// so that a walk asking ahead for the objects of the next elements asks for
// nothing. An instruction the compiler may not remove is issued instead
// where one is known.
#pragma once

inline void HevKrAskAhead(const void* address) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    asm volatile("prefetcht0 (%0)" : : "r"(address));
#else
    __builtin_prefetch(address);
#endif
}
