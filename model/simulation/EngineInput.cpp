// The engine's token input file: keywords and values that zorsim reads as
// words separated by white space. Numbers are formatted in the C locale, so
// they carry a point whatever the user's locale; strings are written as they
// are.
#include <algorithm>
#include <locale>
#include <sstream>

#include "Cell.h"
#include "Elem.h"
#include "Layer.h"
#include "ModelServices.h"
#include "SafeSave.h"
#include "Simulation.h"
#include "PairPotential.h"
#include "SubImp.h"

namespace {

// Indexed by m_nStopping, so 1 is written as "ZBL"; reordering the names would change what
// existing settings mean.
const char* const kStopping[] = {"None", "ZBL", "Our"};
const char* const kIonization[] = {"ZBL", "BK", "CGJ", "MP"};

// The arguments are variadic, so the compiler converts nothing to suit the format: callers cast
// strings to LPCTSTR and wider or unsigned counts to the type that the format names.
void Add(CString& text, LPCTSTR format, ...) {
    va_list args;
    va_start(args, format);
    text.AppendFormatV(format, args);
    va_end(args);
}

// An empty value writes no line at all, not an empty pair of brackets. Otherwise HSTFile with the
// value a.hst becomes "HSTFile[ a.hst ]", where the inner spaces keep the value a word of its own.
void AddString(CString& text, LPCTSTR keyword, const CString& value) {
    if (value.IsEmpty()) return;
    text += "\t";
    text += keyword;
    text += "[ ";
    text += value;
    text += " ]\n";
}

// The mass as the user gave it: the shortest decimal that names the same
// float, so that 28.0855 is written 28.085500 rather than 28.085501.
double DecimalMass(double mass) {
    float f = static_cast<float>(mass);
    // Nine significant digits are enough to name any float exactly, so a finite mass returns from
    // inside the loop. 28.0855 passes at six digits; 196.96657 fails at six (196.967) and seven
    // (196.9666) and passes at eight.
    for (int digits = 6; digits <= 9; ++digits) {
        CString text;
        text.Format("%.*g", digits, static_cast<double>(f));
        std::istringstream in(text.str());
        // The text carries a point, so it must be read back in the classic locale; a global locale
        // with a decimal comma would stop at the point and no digit count would match.
        in.imbue(std::locale::classic());
        double back = 0.0;
        if ((in >> back) && static_cast<float>(back) == f) return back;
    }
    // Reached when the text does not read back as a number, as with an infinity or a NaN; the mass
    // is then passed on unchanged.
    return mass;
}

template <size_t N>
LPCTSTR NameOf(const char* const (&names)[N], int n) {
    // The sign is tested before the cast, since a negative number would turn into a huge size_t. A
    // number outside the table gives an empty name, and the caller still writes its keyword and
    // brackets.
    return n >= 0 && static_cast<size_t>(n) < N ? names[n] : "";
}

}  // namespace

// Checks the engine's limits first, then builds the text section by section in t, appending each
// to the result. When a limit is exceeded, error holds the reason and the returned text is empty,
// so callers test error before they use the text.
CString CSimulation::BuildEngineInput(CString& error) const {
    error.Empty();
    CString limit;
    if (m_Elements.GetCount() > kMaxElements)
        limit.Format(ZorLoadString(IDS_INPUT_ELEMENTS), static_cast<int>(m_Elements.GetCount()),
                     kMaxElements);
    // Counts the implant blocks from 1, for the messages only.
    int block = 1;
    // Each loop also ends once limit is filled, so only the first excess is reported. The dose
    // distribution counts one value more than its list because m_dDoseDistResult is written after
    // it: a list of exactly kMaxListValues entries is already refused.
    for (POSITION pos = m_SubImps.GetHeadPosition(); pos != nullptr && limit.IsEmpty(); ++block) {
        const CSubImp* s = static_cast<const CSubImp*>(m_SubImps.GetNext(pos));
        if (s->m_Projectiles.size() > static_cast<size_t>(kMaxProjectiles))
            limit.Format(ZorLoadString(IDS_INPUT_PROJECTILES), block,
                         static_cast<int>(s->m_Projectiles.size()), kMaxProjectiles);
        else if (s->m_RS0.size() > static_cast<size_t>(kMaxListValues))
            limit.Format(ZorLoadString(IDS_INPUT_RS0), block,
                         static_cast<int>(s->m_RS0.size()), kMaxListValues);
        else if (s->m_DoseDist.size() + 1 > static_cast<size_t>(kMaxListValues))
            limit.Format(ZorLoadString(IDS_INPUT_DOSE_DISTRIBUTION), block,
                         static_cast<int>(s->m_DoseDist.size() + 1), kMaxListValues);
    }
    for (POSITION pos = m_SpecPots.GetHeadPosition(); pos != nullptr && limit.IsEmpty();) {
        const CSpecPot* p = static_cast<const CSpecPot*>(m_SpecPots.GetNext(pos));
        // The same pairs are skipped when the potentials are written below; keep the two tests
        // alike, so that the check covers just the pairs that reach the file.
        if (p->m_nFirst == 0 || p->m_nSecond == 0) continue;
        // m_nFirst and m_nSecond are not atomic numbers themselves; GetElementValue turns them
        // into the values that are checked here. std::get throws if the variant holds something
        // other than a UINT.
        UINT z1 = std::get<UINT>(GetElementValue(p->m_nFirst, false));
        UINT z2 = std::get<UINT>(GetElementValue(p->m_nSecond, false));
        if (z1 > static_cast<UINT>(kMaxPotentialZ) || z2 > static_cast<UINT>(kMaxPotentialZ))
            limit.Format(ZorLoadString(IDS_INPUT_POTENTIAL_Z), kMaxPotentialZ, z1, z2);
    }
    if (!limit.IsEmpty()) {
        error = limit;
        return CString();
    }

    CString all;
    CString t;

    t = "//Main Tokens\n\n";
    Add(t, "\tABC\t%i\t%i\t%i\n", m_ABC[0], m_ABC[1], m_ABC[2]);
    Add(t, "\tFLAT\t%i\t%i\t%i\n", m_FLAT[0], m_FLAT[1], m_FLAT[2]);
    Add(t, "\tWinA\t%g\n", m_dWinA);
    Add(t, "\tWinB\t%g\n", m_dWinB);
    Add(t, "\tImplantationArea\t%g\n", m_dImplantationArea);
    Add(t, "\tCut_Tha\t%g\n", m_dCutTha);
    Add(t, "\tCut_Phi\t%g\n\n", m_dCutPhi);
    all += t;

    t = "//Atom definition\n\n";
    // The mass is printed with six decimals, after DecimalMass has removed the digits that the
    // float added. An element without isotopes gets a mass of 0.
    for (POSITION pos = m_Elements.GetHeadPosition(); pos != nullptr;) {
        const CElem* e = static_cast<const CElem*>(m_Elements.GetNext(pos));
        Add(t, "\tAtom\t%s\t%i\t%lf\t%g\n", static_cast<LPCTSTR>(e->m_strSymbol), e->m_nZ, DecimalMass(e->GetMass()),
            e->m_dDebyeTemp);
    }
    all += t + "\n";

    t = "//Target definition\n\n";
    for (POSITION pos = m_Layers.GetHeadPosition(); pos != nullptr;) {
        const CLayer* l = static_cast<const CLayer*>(m_Layers.GetNext(pos));
        Add(t, "\tAmorphous\t%i\n", l->m_nState);
        Add(t, "\tXMin\t%g\n", l->m_dXMin);
        Add(t, "\tXMax\t%g\n", l->m_dXMax);
        Add(t, "\tLatticeParameter\t%g\t%g\t%g\n", l->m_dA, l->m_dB, l->m_dC);
        Add(t, "\tAngles\t%g\t%g\t%g\n", l->m_dAlpha, l->m_dBeta, l->m_dGamma);
        Add(t, "\tEDTCreate\t%i\n", l->m_bEDTCreate ? 1 : 0);
        AddString(t, "EDTFile", l->m_strEDTFile);
        for (POSITION c = l->m_Cells.GetHeadPosition(); c != nullptr;) {
            const CCell* cell = static_cast<const CCell*>(l->m_Cells.GetNext(c));
            // The order of the values is the engine reader's.
            if (cell->m_nFirst != 0 && cell->m_nSecond != 0)
                Add(t, "\tXTal2\t%i\t%i\t%g\t%i\t%g\t%g\t%g\t%g\t%g\n", cell->m_nFirst, cell->m_nSecond,
                    cell->m_dRatio, cell->m_nType + 1, cell->m_dX, cell->m_dY, cell->m_dZ, cell->m_dEd1,
                    cell->m_dEd2);
            else if (cell->m_nFirst != 0)
                Add(t, "\tXTal\t%i\t%i\t%g\t%g\t%g\t%g\n", cell->m_nFirst, cell->m_nType + 1, cell->m_dX, cell->m_dY,
                    cell->m_dZ, cell->m_dEd1);
            else if (cell->m_nSecond != 0)
                Add(t, "\tXTal\t%i\t%i\t%g\t%g\t%g\t%g\n", cell->m_nSecond, cell->m_nType + 1, cell->m_dX,
                    cell->m_dY, cell->m_dZ, cell->m_dEd2);
        }
        // GetNext has already moved pos on, so it is null at the last layer and the separator
        // falls only between layers: three layers give two. The implants below use the same test.
        if (pos != nullptr) t += "\n\tNextLayer\n\n";
    }
    all += t + "\n";

    t = "//Implants\n\n";
    for (POSITION pos = m_SubImps.GetHeadPosition(); pos != nullptr;) {
        const CSubImp* s = static_cast<const CSubImp*>(m_SubImps.GetNext(pos));
        t += "\tProjectiles\t";
        // The engine ends the list at its first 0: a projectile that names
        // no element would hide every one after it. A list that names none
        // is written as it stands (the engine then takes its default).
        const bool bNamed = std::any_of(s->m_Projectiles.begin(), s->m_Projectiles.end(), [](int p) { return p != 0; });
        // The list 2, 0, 3 is written as 2, 3 and the closing 0. With 0, 0 no element is named, so
        // both zeros are kept before the closing one; an empty list leaves the closing 0 alone.
        for (int p : s->m_Projectiles)
            if (p != 0 || !bNamed) Add(t, "\t%i", p);
        t += "\t0\n";
        Add(t, "\tNumberOfImplants\t%li\n", static_cast<long>(s->m_nImplants));
        Add(t, "\tENERGY\t%g\n", s->m_dEnergy);
        Add(t, "\tMiller\t%i\n", s->m_bMiller ? 1 : 0);
        Add(t, "\tTha\t%g\n", s->m_dTha);
        Add(t, "\tPhi\t%g\n", s->m_dPhi);
        Add(t, "\tDIR\t%g\t%g\t%g\n", s->m_dDirX, s->m_dDirY, s->m_dDirZ);
        Add(t, "\tDivergence\t%g\n", s->m_dDivergence);
        Add(t, "\tDose\t%g\n", s->m_dDose);
        Add(t, "\tTemperature\t%g\n", s->m_dTemperature);
        Add(t, "\tRareEvent\t%i\n", s->m_nRareEvent);
        // The values share one line with the keyword and are closed by 0.0, which the limit check
        // above does not count.
        t += "\tRS0\t";
        for (double v : s->m_RS0) Add(t, "\t%g", v);
        t += "\t0.0\n";
        Add(t, "\tDoseSplitting\t%i\n", s->m_bDoseSplitting ? 1 : 0);
        // The list is followed by m_dDoseDistResult and a closing 0.0: doses 1e13 and 5e13 with a
        // result of 1e14 give 1e+13, 5e+13, 1e+14, 0.0. The line is written whether or not
        // DoseSplitting is on.
        t += "\tDoseDistribution";
        for (double v : s->m_DoseDist) Add(t, "\t%g", v);
        Add(t, "\t%g\t0.0\n", s->m_dDoseDistResult);
        if (pos != nullptr) t += "\n\tNextSimulation\n\n";
    }
    all += t + "\n";

    t = "//Damage model\n\n";
    Add(t, "\tRecombinationFactor\t%g\n", m_dRecombination);
    Add(t, "\tKinchinPeaseConstant\t%g\n", m_dKinchinPease);
    Add(t, "\tAmorphizationDensity\t%g\n", m_dAmorphization);
    Add(t, "\tDisplacementEnergy\t%g\n", m_dDisplacement);
    Add(t, "\tCutOffEnergy\t%g\n", m_dCutOff);
    AddString(t, "PreviousDamageFile", m_strPrevDamageFile);
    all += t + "\n";

    t = "//Break models\n\n";
    // These two settings go out by name, not by number, in the same bracket form as AddString, but
    // the line is there even when the name is empty.
    Add(t, "\tStopping[ %s ]\n", NameOf(kStopping, m_nStopping));
    Add(t, "\tIonization[ %s ]\n", NameOf(kIonization, m_nIonization));
    for (POSITION pos = m_SpecPots.GetHeadPosition(); pos != nullptr;) {
        const CSpecPot* p = static_cast<const CSpecPot*>(m_SpecPots.GetNext(pos));
        if (p->m_nFirst == 0 || p->m_nSecond == 0) continue;
        // The line carries the looked-up values, not the stored element numbers, followed by the
        // potential's type as a number.
        Add(t, "\tSpecificPotential\t%i\t%i\t%i\n", static_cast<int>(std::get<UINT>(GetElementValue(p->m_nFirst, false))),
            static_cast<int>(std::get<UINT>(GetElementValue(p->m_nSecond, false))), p->m_nType);
    }
    all += t + "\n";

    t = "//Output tokens\n\n";
    Add(t, "\tVerbose\t%i\n", m_bVerbose ? 1 : 0);
    Add(t, "\tPearsonIV\t%i\n", m_bPearsonIV ? 1 : 0);
    AddString(t, "HSTFile", m_strHSTFile);
    Add(t, "\tShowHisto1D\t%i\n", m_bShowHisto1D ? 1 : 0);
    AddString(t, "GPInit", m_strGPInit);
    AddString(t, "GPPlot", m_strGPPlot);
    AddString(t, "GPInitDamage", m_strGPInitDamage);
    AddString(t, "GPPlotDamage", m_strGPPlotDamage);
    Add(t, "\tFullDoseOutput\t%i\n", m_bFullDoseOutput ? 1 : 0);
    Add(t, "\tREShow\t%i\n", m_bREShow ? 1 : 0);
    Add(t, "\tASCII\t%i\n", m_bASCII ? 1 : 0);
    Add(t, "\tShowDamage\t%i\n", m_bShowDamage ? 1 : 0);
    all += t + "\n";

    t = "//Advanced 1\n\n";
    Add(t, "\tLevelOfSimulation\t%i\n", m_nLevelOfSimulation);
    Add(t, "\tRandomize\t%i\n", m_bRandomize ? 1 : 0);
    Add(t, "\tSeed1\t%i\n", m_nSeed1);
    Add(t, "\tSeed2\t%i\n", m_nSeed2);
    Add(t, "\tPOS\t%g\t%g\t%g\n", m_POS[0], m_POS[1], m_POS[2]);
    Add(t, "\tEnergySpread\t%i\n", m_nEnergySpread);
    Add(t, "\tEnergySigma\t%g\n", m_dEnergySigma);
    Add(t, "\tEnergyPercentage\t%g\n", m_dEnergyPercentage);
    Add(t, "\tDivType\t%i\n", m_nDivType);
    Add(t, "\tREThreshold\t%i\n", m_nREThreshold);
    Add(t, "\tREInterval\t%i\n", m_nREInterval);
    Add(t, "\tREType\t%i\n", m_nREType);
    Add(t, "\tpE\t%g\n", m_dpE);
    Add(t, "\tpX\t%g\n", m_dpX);
    all += t + "\n";

    t = "//Advanced 2\n\n";
    Add(t, "\tSimultaneousDistance\t%g\n", m_dSimultaneousDistance);
    Add(t, "\tSD2\t%g\n", m_dSD2);
    Add(t, "\tGhiLimit\t%g\n", m_dGhiLimit);
    Add(t, "\tThresholdEnergy\t%g\n", m_dThresholdEnergy);
    Add(t, "\tInteractionRadius\t%g\n", m_dInteractionRadius);
    Add(t, "\tMaxDepth\t%g\n", m_dMaxDepth);
    Add(t, "\tMaxIterationsPerImplant\t%i\n", m_nMaxIterations);
    all += t + "\n";

    // Every piece above ends its lines with a bare LF, and they are all converted together at the
    // end. A CR LF written in one of them would come out as CR CR LF.
    all += "\n\n\n\n//Notation: 0|1 means Off|On";
    // The file is a text file of this system's platform family: CR LF.
    all.Replace("\n", "\r\n");
    return all;
}

bool CSimulation::WriteEngineInput() {
    // The input file's path is derived from the simulation's own, so a simulation without a path
    // has nowhere to write; this case returns false without a message.
    if (m_strPath.IsEmpty()) return false;
    CString path = GetEngineInputPath(m_strPath);
    CString error;
    CString text = BuildEngineInput(error);
    // A limit was exceeded: the user is told which one, and nothing is written, so an input file
    // from an earlier save stays as it was.
    if (!error.IsEmpty()) {
        CString message;
        message.Format(ZorLoadString(IDS_INPUT_NOT_WRITTEN), static_cast<LPCTSTR>(path),
                       static_cast<LPCTSTR>(error));
        ZorMessageBox(message, ZOR_MB_ICONEXCLAMATION);
        return false;
    }
    // The length is passed explicitly and leaves out the terminating zero, which must not end up
    // in the file.
    return ZorSafeWrite(path, static_cast<LPCTSTR>(text), static_cast<size_t>(text.GetLength()));
}
