#!/usr/bin/env python3
"""Writes the catalogue "isotopes.dat" of the examples' workspace: every
stable (naturally occurring) isotope with its mass, one per line as the
program reads them ("Z mass name").

    make_isotopes.py OUT

The masses and abundances come from the "periodictable" Python package
(Debian: python3-periodictable), which carries the NIST table "Atomic Weights
and Isotopic Compositions" (Coursey, Schwab and Dragoset; masses from the
1995 update of the Atomic Mass Evaluation, Audi and Wapstra; compositions
from Rosman and Taylor, 1997). An isotope counts when that table gives it a
natural abundance.
"""
import os
import sys

try:
    import periodictable
except ImportError:
    sys.stderr.write("make_isotopes.py: the Python package periodictable is missing "
                     "(Debian: apt-get install python3-periodictable)\n")
    sys.exit(1)

HEADER = """\
# Stable isotopes and their masses (atomic mass units), one per line:
#   Z  mass  name
# Source: NIST, "Atomic Weights and Isotopic Compositions" (J. S. Coursey,
# D. J. Schwab, R. A. Dragoset), relative atomic masses from G. Audi and
# A. H. Wapstra, the 1995 update to the atomic mass evaluation; an isotope is
# listed when the table gives it a natural abundance (K. J. R. Rosman and
# P. D. P. Taylor, Isotopic Compositions of the Elements 1997). Taken from
# the data of the Python package periodictable %s.
"""


def main():
    out = sys.argv[1]
    lines = [HEADER % periodictable.__version__]
    count = 0
    for element in periodictable.elements:
        if element.number < 1 or element.number > 112:
            continue
        for a in element.isotopes:
            isotope = element[a]
            abundance = getattr(isotope, "abundance", 0) or 0
            if abundance <= 0:
                continue
            lines.append("%d %.6f %s-%d\n" % (element.number, isotope.mass, element.symbol, a))
            count += 1
    if count < 250:
        sys.stderr.write("make_isotopes.py: only %d isotopes found\n" % count)
        return 1
    tmp = out + ".tmp"
    with open(tmp, "w", newline="\r\n") as f:
        f.writelines(lines)
    os.replace(tmp, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
