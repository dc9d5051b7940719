// Forced into every engine source (g++ -include) by bench/engine_speed.sh
// with ZOR_SPEED_NO_AVX512=1: the engine then asks the processor for any
// feature but the 512-bit ones as before, and is told the 512-bit ones are
// missing, so that an engine of any commit takes the routes it takes on a
// processor without them. (A function-like macro is not expanded again
// inside its own expansion: the inner call is the compiler's.)
#define __builtin_cpu_supports(feature) \
  (__builtin_strncmp((feature), "avx512", 6) ? __builtin_cpu_supports(feature) : 0)
