#pragma once

// TAVLIN_ADDRESS_SANITIZER is 1 in a build under the address sanitizer: GCC
// says so with __SANITIZE_ADDRESS__, clang (before version 17) only through
// __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define TAVLIN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVLIN_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef TAVLIN_ADDRESS_SANITIZER
#define TAVLIN_ADDRESS_SANITIZER 0
#endif
