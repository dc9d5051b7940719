#include "java_env.h"

namespace grelt {
namespace {

// Entries of the native-interface function table up to its 1.6 level.
constexpr int kJavaFunctions = 233;

// One stub serves every entry: it returns integer zero in the integer
// result register and 0.0 in the floating-point one, so whatever the
// entry's result type, the caller reads a zero.
extern "C" void GreltJavaStub();
#if defined(__x86_64__)
asm(".text\n.globl GreltJavaStub\nGreltJavaStub:\n  xorl %eax, %eax\n  xorps %xmm0, %xmm0\n  ret\n");
#else
// 32-bit: the float result comes back on the x87 stack.
asm(".text\n.globl _GreltJavaStub\n_GreltJavaStub:\n  xorl %eax, %eax\n  xorl %edx, %edx\n  fldz\n  ret\n");
#endif

void* g_table[kJavaFunctions];
void** g_env = g_table;  // the environment is a pointer to the table

}  // namespace

void* DummyJavaEnv() {
  // The first three entries are reserved and stay null; filled at every
  // call, as a plug-in may have scribbled on the table.
  for (int i = 0; i < kJavaFunctions; ++i)
    g_table[i] = i < 3 ? nullptr : reinterpret_cast<void*>(&GreltJavaStub);
  return &g_env;
}

}  // namespace grelt
