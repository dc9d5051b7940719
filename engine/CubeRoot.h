// The cube root as the electronic stopping takes it: pow(x, 1.0 / 3.0) of
// the C library, bit for bit, found for many arguments at once without the
// library call where that can be told to give the same value.
#pragma once

// out[i] = std::pow(x[i], 1.0 / 3.0) for i < n, bit for bit (out may be x).
void PowThirdMany(const double* x, int n, double* out);

// The quick way alone, eight arguments at a time: for each i < 8 whose bit
// it sets in the result, out[i] is the value std::pow(x[i], 1.0 / 3.0)
// gives; the others are left to std::pow. 0 where the quick way is not
// built or the processor lacks 16-lane vector instructions.
unsigned PowThirdQuick8(const double* x, double* out);
