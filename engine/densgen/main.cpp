// zordens: writes the isolated-atom radial density tables "N%02i.den" that
// zorsim superposes into a layer's 3D electron density.
//
//   zordens [-d DIR] [--all] [--input FILE] [ELEMENT ...]
//
// ELEMENT is an atomic number or a symbol; --input takes the elements that a
// keyword input file defines with "Atom" (B and Si when it defines none);
// --all writes Z = 1..92. DIR defaults to $EDTDIR, else "./Tables/".
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "density/AtomicDensity.h"
#include "input/InputElements.h"
#include "support/TableFile.h"

static void Usage() {
  std::fprintf(stderr,
               "usage: zordens [-d DIR] [--all] [--input FILE] [ELEMENT ...]\n"
               "  writes DIR/N<Z>.den for each element (atomic number or symbol)\n");
}

int main(int argc, char** argv) {
  std::string dir = TableDirectory("EDTDIR");
  std::set<int> elements;
  bool any = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if ((arg == "-d" || arg == "--dir") && i + 1 < argc) {
      dir = argv[++i];
      if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
    } else if (arg == "--all") {
      for (const auto& f : DhfsTable()) elements.insert(f.Z);
      any = true;
    } else if (arg == "--input" && i + 1 < argc) {
      std::string error;
      std::vector<int> zs;
      if (!InputElements(argv[++i], zs, error)) {
        std::fprintf(stderr, "zordens: %s\n", error.c_str());
        return 2;
      }
      elements.insert(zs.begin(), zs.end());
      any = true;
    } else if (arg == "-h" || arg == "--help") {
      Usage();
      return 0;
    } else if (!arg.empty() && std::isdigit(static_cast<unsigned char>(arg[0]))) {
      char* end = nullptr;
      long z = std::strtol(arg.c_str(), &end, 10);
      if (*end != '\0' || !DhfsFind(static_cast<int>(z))) {
        std::fprintf(stderr, "zordens: no density data for atomic number %s (1..92)\n", arg.c_str());
        return 2;
      }
      elements.insert(static_cast<int>(z));
      any = true;
    } else if (const DhfsFit* f = DhfsFind(arg)) {
      elements.insert(f->Z);
      any = true;
    } else {
      std::fprintf(stderr, "zordens: unknown element or option '%s'\n", arg.c_str());
      Usage();
      return 2;
    }
  }
  if (!any) {
    Usage();
    return 2;
  }
  if (!dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
  }
  for (int z : elements) {
    const DhfsFit* fit = DhfsFind(z);
    if (!fit) {
      std::fprintf(stderr, "zordens: no density data for atomic number %d (1..92)\n", z);
      return 2;
    }
    std::string path = dir + DensityFileName(z);
    std::string error;
    if (!WriteDensityFile(*fit, path, error)) {
      std::fprintf(stderr, "zordens: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s (%s)\n", path.c_str(), fit->symbol.c_str());
  }
  return 0;
}
