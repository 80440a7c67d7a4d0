#pragma once
// GCC 12 gives every coroutine's frame a type with linkage, a static function's too, and warns
// [-Wsubobject-linkage] of a frame that holds a lambda, a local type or a file-local type whenever
// the coroutine is not in the main source file: in a header, or in a source that a unity build
// includes. Such a frame is never seen outside its translation unit, so the warning can only be
// wrong there; the coroutines it fires for stand between these two marks, and other code keeps it.
// Clang names no such warning.

#if defined(__GNUC__) && !defined(__clang__)
#define VUSK_COROUTINE_FRAMES_BEGIN \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wsubobject-linkage\"")
#define VUSK_COROUTINE_FRAMES_END _Pragma("GCC diagnostic pop")
#else
#define VUSK_COROUTINE_FRAMES_BEGIN
#define VUSK_COROUTINE_FRAMES_END
#endif
