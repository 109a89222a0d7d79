// Attributes the way portable headers write them: variadic macros that give GNU compilers their
// __attribute__ and every other compiler nothing.
#pragma once

#if defined(__GNUC__)
#define DEPRECATED_ATTRIBUTE(...) __attribute__((deprecated(__VA_ARGS__)))
#define FORMAT_ATTRIBUTE(kind, ...) __attribute__((format(kind, __VA_ARGS__)))
#define NOTHROW_ATTRIBUTE(...) __attribute__((nothrow __VA_ARGS__))
#else
#define DEPRECATED_ATTRIBUTE(...)
#define FORMAT_ATTRIBUTE(kind, ...)
#define NOTHROW_ATTRIBUTE(...)
#endif

#define IN_READS(...)
#define DECLARE(...) __VA_ARGS__;
#define ENUM_VALUES(first, ...) enum { first, ## __VA_ARGS__ }
