#include "java_env.h"

namespace grelt {
namespace {

// Entries of the native-interface function table up to its 1.6 level.
constexpr int kJavaFunctions = 233;

#if defined(__x86_64__)

// One calling convention: integer results come back in rax, floating-point
// ones in xmm0, and the caller removes its arguments. One stub zeroing both
// registers serves every entry.
extern "C" void GreltJavaStub();
asm(".text\n.globl GreltJavaStub\nGreltJavaStub:\n  xorl %eax, %eax\n  xorps %xmm0, %xmm0\n  ret\n");

void* StubFor(int) { return reinterpret_cast<void*>(&GreltJavaStub); }

#else

// 32-bit: the interface's functions are stdcall (the callee removes its
// arguments) except the "..." ones, float and double results come back on
// the x87 stack (pushed only by entries that return one, or the caller's
// stack would be left unbalanced), 64-bit integers in edx:eax.
#define GRELT_JAVA_STUB(name, body) \
  extern "C" void name();           \
  asm(".text\n.globl _" #name "\n_" #name ":\n" body "\n");
GRELT_JAVA_STUB(GreltJavaInt0, "  xorl %eax, %eax\n  xorl %edx, %edx\n  ret")
GRELT_JAVA_STUB(GreltJavaInt4, "  xorl %eax, %eax\n  xorl %edx, %edx\n  ret $4")
GRELT_JAVA_STUB(GreltJavaInt8, "  xorl %eax, %eax\n  xorl %edx, %edx\n  ret $8")
GRELT_JAVA_STUB(GreltJavaInt12, "  xorl %eax, %eax\n  xorl %edx, %edx\n  ret $12")
GRELT_JAVA_STUB(GreltJavaInt16, "  xorl %eax, %eax\n  xorl %edx, %edx\n  ret $16")
GRELT_JAVA_STUB(GreltJavaInt20, "  xorl %eax, %eax\n  xorl %edx, %edx\n  ret $20")
GRELT_JAVA_STUB(GreltJavaReal0, "  fldz\n  ret")
GRELT_JAVA_STUB(GreltJavaReal12, "  fldz\n  ret $12")
GRELT_JAVA_STUB(GreltJavaReal16, "  fldz\n  ret $16")
GRELT_JAVA_STUB(GreltJavaReal20, "  fldz\n  ret $20")

constexpr int kVarargs = 0;  // "..." functions: the caller removes the arguments

void* Stub(int argumentBytes, bool real) {
  switch (argumentBytes) {
    case 0: return reinterpret_cast<void*>(real ? &GreltJavaReal0 : &GreltJavaInt0);
    case 4: return reinterpret_cast<void*>(&GreltJavaInt4);
    case 8: return reinterpret_cast<void*>(&GreltJavaInt8);
    case 12: return reinterpret_cast<void*>(real ? &GreltJavaReal12 : &GreltJavaInt12);
    case 16: return reinterpret_cast<void*>(real ? &GreltJavaReal16 : &GreltJavaInt16);
    default: return reinterpret_cast<void*>(real ? &GreltJavaReal20 : &GreltJavaInt20);
  }
}

// The result and argument types repeat in groups over the ten call types
// (Object, Boolean, Byte, Char, Short, Int, Long, Float, Double, Void) and
// the nine field types (the same without Void).
constexpr int kLong = 6, kFloat = 7, kDouble = 8;
bool IsReal(int type) { return type == kFloat || type == kDouble; }

// Call<Type>Method, its V and A forms: "..." or a va_list/array after the
// fixed arguments.
void* CallStub(int index, int first, int fixedBytes) {
  int type = (index - first) / 3, form = (index - first) % 3;
  return Stub(form == 0 ? kVarargs : fixedBytes, IsReal(type));
}

// Argument bytes of the entries outside the groups, from GetVersion (4) on.
int SingleEntryBytes(int index) {
  switch (index) {
    case 4: case 15: case 16: case 17: case 228:
      return 4;   // (env)
    case 5:
      return 20;  // DefineClass
    case 9: case 12: case 33: case 94: case 113: case 144: case 172: case 174: case 191: case 215: case 223:
    case 29: case 30: case 229:
      return 16;
    case 11: case 14: case 24: case 32: case 163: case 165: case 166: case 169: case 170: case 173: case 222:
    case 224: case 225:
      return 12;
    case 220: case 221:
      return 20;  // Get[UTF]StringRegion
    default:
      return 8;   // (env, one argument)
  }
}

void* StubFor(int index) {
  if (index >= 34 && index <= 63) return CallStub(index, 34, 16);     // Call<Type>Method
  if (index >= 64 && index <= 93) return CallStub(index, 64, 20);     // CallNonvirtual<Type>Method
  if (index >= 114 && index <= 143) return CallStub(index, 114, 16);  // CallStatic<Type>Method
  if ((index >= 95 && index <= 103) || (index >= 145 && index <= 153))
    return Stub(12, IsReal((index - (index >= 145 ? 145 : 95))));  // Get[Static]<Type>Field
  if ((index >= 104 && index <= 112) || (index >= 154 && index <= 162)) {
    int type = index - (index >= 154 ? 154 : 104);  // Set[Static]<Type>Field: the value's size counts
    return Stub(type == kLong || type == kDouble ? 20 : 16, false);
  }
  if (index >= 175 && index <= 182) return Stub(8, false);    // New<Type>Array
  if (index >= 183 && index <= 190) return Stub(12, false);   // Get<Type>ArrayElements
  if (index >= 191 && index <= 198) return Stub(16, false);   // Release<Type>ArrayElements
  if (index >= 199 && index <= 214) return Stub(20, false);   // Get/Set<Type>ArrayRegion
  if (index == 28) return Stub(kVarargs, false);              // NewObject
  return Stub(SingleEntryBytes(index), false);
}

#endif

void* g_table[kJavaFunctions];
void** g_env = g_table;  // the environment is a pointer to the table

}  // namespace

void* DummyJavaEnv() {
  // The first three entries are reserved and stay null; filled at every
  // call, as a plug-in may have scribbled on the table.
  for (int i = 0; i < kJavaFunctions; ++i) g_table[i] = i < 3 ? nullptr : StubFor(i);
  return &g_env;
}

}  // namespace grelt
