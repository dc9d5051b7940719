// Isolated-atom electron densities from the Dirac-Hartree-Fock-Slater
// screening fits (Salvat et al., Phys. Rev. A 36 (1987) 467), written as the
// radial density files "N%02i.den" that the density tables are built from.
#pragma once

#include <string>
#include <vector>

struct DhfsFit {
  int Z = 0;
  std::string symbol;
  double A[3] = {0, 0, 0};      // amplitudes, A1 + A2 + A3 = 1
  double alpha[3] = {1, 1, 1};  // exponents per Bohr radius
};

// Parses the tab-separated table (comment lines start with '#', one header
// line "Z symbol A1 alpha1 A2 alpha2 A3 alpha3"). Returns false and an error
// text for a malformed line.
bool ParseDhfsTable(const std::string& text, std::vector<DhfsFit>& fits, std::string& error);

// The table shipped with the program (engine/data/dhfs-screening-salvat1987.tsv),
// parsed once; Z = 1..92 in order.
const std::vector<DhfsFit>& DhfsTable();
const DhfsFit* DhfsFind(int Z);
const DhfsFit* DhfsFind(const std::string& symbol);

// rho(r) = Z / (4 pi a0^2 r) * sum_i A_i alpha_i^2 exp(-alpha_i r / a0), in
// electrons per cubic Angstrom, r in Angstrom (r > 0).
double DhfsDensity(const DhfsFit& fit, double r);

// The radial grid of a written table: 1000 radii, geometric from 1e-3 A to 20 A.
std::vector<double> DensityGrid();

// "N%02i.den" for Z.
std::string DensityFileName(int Z);

// Writes the table of one element: lines "%.8e %.8e" (r, rho), r ascending,
// no header. Written under a temporary name and renamed, so a reader never
// sees half a file. Returns false with an error text on failure.
bool WriteDensityFile(const DhfsFit& fit, const std::string& path, std::string& error);
