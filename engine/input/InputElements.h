// The atomic numbers of the elements that a keyword input file defines, found
// the way the engine's reader finds them ("Atom" symbol Z mass TDebye; words of
// bracketed texts are not keywords). An input without "Atom" gets the reader's
// default elements B and Si. Used by the density table generator.
#pragma once

#include <string>
#include <vector>

bool InputElements(const std::string& path, std::vector<int>& atomicNumbers, std::string& error);
