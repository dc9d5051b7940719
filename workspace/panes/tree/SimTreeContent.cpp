/*
 * Turns the settings held by a CSimulation into a tree of labelled text lines, and maps the code
 * stored on a tree node back to what choosing that node should do. BuildSimTreeSection picks a
 * builder by section code; the builder walks the simulation's fields and lists and has a LineMaker
 * produce each line from a string-table label plus a formatted tail. Each line carries a code as
 * well as its text, and SimTreeActionFor later reads that code to choose an edit page, an output
 * view or a graph. The section table, the two switches and the builders share these codes, so a
 * new section has to be added to all of them.
 */
#include "SimTreeContent.h"

#include <cstdarg>

#include "Cell.h"
#include "Elem.h"
#include "Layer.h"
#include "PairPotential.h"
#include "Simulation.h"
#include "SubImp.h"
#include "simtree_ids.h"

namespace {

// Visits a CObList in order and hands each object to f with its 1-based position, which the
// builders use as the visible number. The cast is unchecked, so the caller must name the type the
// list really holds, and a null entry would be dereferenced.
template <class T, class F>
void ForEach(const CObList& list, F f) {
    int n = 0;
    // GetNext returns the current object and moves pos on, so pos already refers to the following
    // entry when f runs. The count is incremented before it is passed, making the first object
    // number 1.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) f(*static_cast<const T*>(list.GetNext(pos)), ++n);
}

// Builds lines: a label from the string table followed by a formatted tail.
class LineMaker {
public:
    explicit LineMaker(SimTreeTextFn text) : m_text(text) {}

    CString Text(UINT nID) const { return m_text(nID); }

    // An option's text by its index among consecutive string ids; an index
    // out of range gives nothing rather than a neighbour's text.
    CString Option(UINT nFirstID, int nCount, int nIndex) const {
        // The string ids must be consecutive and in the same order as the stored values. With a
        // count of 3, index 2 yields the text of nFirstID + 2, while 3 or -1 yields an empty
        // string.
        return nIndex >= 0 && nIndex < nCount ? m_text(nFirstID + static_cast<UINT>(nIndex)) : CString();
    }

    // Cells, projectiles and potentials refer to elements by position, not by symbol. A position
    // for which GetElement returns null is shown with the "undefined" text, so a dangling
    // reference still produces a line.
    CString Symbol(const CSimulation& sim, int nPosition) const {
        const CElem* e = sim.GetElement(nPosition);
        return e != nullptr ? e->m_strSymbol : m_text(IDS_TREE_UNDEFINED);
    }

    // The tail is printf-style, so the compiler may not catch a mismatch: every argument must have
    // exactly the type its specifier reads. That is why callers cast flags and sizes to int and
    // pass GetString() instead of a CString. Without fmt the line is just the label.
    SimTreeLine Line(int code, UINT nLabelID, const char* fmt = nullptr, ...) const {
        SimTreeLine line;
        line.code = code;
        line.text = m_text(nLabelID);
        if (fmt != nullptr) {
            va_list args;
            va_start(args, fmt);
            // Only the tail goes through the formatter. The label is already in place and is not
            // parsed, so a percent sign in a translated label stays literal.
            line.text.AppendFormatV(fmt, args);
            va_end(args);
        }
        return line;
    }

    // The label, a fixed tail and a text value.
    SimTreeLine Join(int code, UINT nLabelID, const char* tail, const CString& value) const {
        // The value is appended as it is, never used as a format, so a percent sign in a file name
        // cannot be taken for a specifier. This makes Join the choice for stored strings and Line
        // the one for numbers.
        SimTreeLine line;
        line.code = code;
        line.text = m_text(nLabelID) + tail + value;
        return line;
    }

private:
    SimTreeTextFn m_text;
};

std::vector<SimTreeLine> MainSection(const CSimulation& s, const LineMaker& m) {
    // All lines of a section share one code, since choosing any of them leads to the same edit
    // page.
    const int c = kNodeMainLine;
    return {
        m.Line(c, IDS_TREE_WIN_WIDTH, ": %g Å", s.m_dWinA),
        m.Line(c, IDS_TREE_WIN_HEIGHT, ": %g Å", s.m_dWinB),
        m.Line(c, IDS_TREE_IMPLANT_AREA, ": %g Å²", s.m_dImplantationArea),
        m.Line(c, IDS_TREE_ERROR_THA, ": %g º", s.m_dCutTha),
        m.Line(c, IDS_TREE_ERROR_PHI, ": %g º", s.m_dCutPhi),
        m.Line(c, IDS_TREE_DEPTH_AXIS, ": (%i, %i, %i)", s.m_ABC[0], s.m_ABC[1], s.m_ABC[2]),
        m.Line(c, IDS_TREE_VERTICAL_AXIS, ": (%i, %i, %i)", s.m_FLAT[0], s.m_FLAT[1], s.m_FLAT[2]),
    };
}

std::vector<SimTreeLine> AtomsSection(const CSimulation& s, const LineMaker& m) {
    std::vector<SimTreeLine> lines;
    ForEach<CElem>(s.m_Elements, [&](const CElem& e, int) {
        SimTreeLine node;
        node.code = kNodeElement;
        // The heading is built from the element itself, without a string-table label. Symbol and
        // number are padded to two characters to keep headings even: symbol B with Z 5 and mass
        // 10.8 gives "B  (Z= 5, M=10.8)".
        node.text.Format("%-2s (Z=%2i, M=%g)", e.m_strSymbol.GetString(), e.m_nZ, e.GetMass());
        // The heading and its detail lines have different codes: SimTreeActionFor maps the detail
        // lines to a page but has no case for the heading. The layer, cell and sub-implant nodes
        // follow the same pattern.
        const int c = kNodeElementLine;
        node.children = {
            m.Line(c, IDS_TREE_ATOMIC_NUMBER, ": %i", e.m_nZ),
            m.Line(c, IDS_TREE_ATOMIC_MASS, ": %g uma", e.GetMass()),
            m.Line(c, IDS_TREE_DEBYE_TEMP, ": %g K", e.m_dDebyeTemp),
        };
        lines.push_back(std::move(node));
    });
    return lines;
}

// Describes one cell of a layer; n is its number within that layer. The two atoms share a label
// and are told apart by the tails (x) and (1-x), which the two displacement lines repeat in the
// same order.
SimTreeLine CellNode(const CSimulation& s, const CCell& cell, int n, const LineMaker& m) {
    SimTreeLine node = m.Line(kNodeCell, IDS_TREE_CELL, " %i", n);
    const int c = kNodeCellLine;
    node.children = {
        m.Join(c, IDS_TREE_ATOM, " (x): ", m.Symbol(s, cell.m_nFirst)),
        m.Join(c, IDS_TREE_ATOM, " (1-x): ", m.Symbol(s, cell.m_nSecond)),
        m.Line(c, IDS_TREE_ATOM_RATIO, ":x= %g", cell.m_dRatio),
        m.Join(c, IDS_TREE_CENTRING, ": ",
               m.Option(IDS_TREE_CENTRING_FIRST, IDS_TREE_CENTRING_LAST - IDS_TREE_CENTRING_FIRST + 1, cell.m_nType)),
        m.Line(c, IDS_TREE_COORDINATES, "(XYZ): (%g, %g, %g)", cell.m_dX, cell.m_dY, cell.m_dZ),
        m.Line(c, IDS_TREE_DISPLACEMENT, "(x): %g eV", cell.m_dEd1),
        m.Line(c, IDS_TREE_DISPLACEMENT, "(1-x): %g eV", cell.m_dEd2),
    };
    return node;
}

std::vector<SimTreeLine> TargetSection(const CSimulation& s, const LineMaker& m) {
    std::vector<SimTreeLine> lines;
    ForEach<CLayer>(s.m_Layers, [&](const CLayer& layer, int n) {
        SimTreeLine node = m.Line(kNodeLayer, IDS_TREE_LAYER, " %i", n);
        const int c = kNodeLayerLine;
        // Joins the flag and the quoted file name into one value, for example: Ok, "name". The
        // quotes remain when the name is empty, so an unset file shows as "".
        CString edt = layer.m_bEDTCreate ? "Ok" : "No";
        edt += ", \"" + layer.m_strEDTFile + "\"";
        node.children = {
            m.Join(c, IDS_TREE_LAYER_STATE, ": ", m.Option(IDS_TREE_CRYSTALLINE, 3, layer.m_nState)),
            m.Line(c, IDS_TREE_XMIN, ": %g - %g Å", layer.m_dXMin, layer.m_dXMax),
            m.Join(c, IDS_TREE_EDT_CREATE, ": ", edt),
            m.Line(c, IDS_TREE_LATTICE, ": (%g, %g, %g) Å", layer.m_dA, layer.m_dB, layer.m_dC),
            m.Line(c, IDS_TREE_ANGLES, ": (%g º, %g º, %gº)", layer.m_dAlpha, layer.m_dBeta, layer.m_dGamma),
        };
        SimTreeLine crystal = m.Line(kNodeCrystal, IDS_TREE_CRYSTAL);
        // Each layer starts its own ForEach, so cell numbers begin again at 1 under every layer.
        // The crystal node is added even when the layer has no cells.
        ForEach<CCell>(layer.m_Cells,
                       [&](const CCell& cell, int nCell) { crystal.children.push_back(CellNode(s, cell, nCell, m)); });
        // The crystal is moved into its parent only once its cells are in place. Children added to
        // the local object after the move would not reach the tree.
        node.children.push_back(std::move(crystal));
        lines.push_back(std::move(node));
    });
    return lines;
}

// Builds one node per sub-implant. The order of the push_back calls is the order of the children,
// so groups such as the projectiles are filled first and then inserted between the plain lines.
std::vector<SimTreeLine> ImplantsSection(const CSimulation& s, const LineMaker& m) {
    std::vector<SimTreeLine> lines;
    ForEach<CSubImp>(s.m_SubImps, [&](const CSubImp& imp, int n) {
        SimTreeLine node = m.Line(kNodeSubImplant, IDS_TREE_SUBIMPLANT, " %i", n);
        const int c = kNodeSubImplantLine;
        node.children.push_back(m.Line(c, IDS_TREE_ENERGY, ": %g eV", imp.m_dEnergy));
        SimTreeLine projectiles = m.Line(kNodeProjectiles, IDS_TREE_PROJECTILES);
        // Indices are shown from 1 and cast to int because %i reads an int, while size_t is wider
        // on 64-bit builds. The temporary CString behind GetString() lives until the whole
        // statement ends, so the pointer stays valid while Line formats it.
        for (size_t i = 0; i < imp.m_Projectiles.size(); ++i)
            projectiles.children.push_back(m.Line(kNodeProjectile, IDS_TREE_PROJECTILE, " %i: %s",
                                                  static_cast<int>(i + 1),
                                                  m.Symbol(s, imp.m_Projectiles[i]).GetString()));
        node.children.push_back(std::move(projectiles));
        // Just one form of the beam direction is shown: three components when m_bMiller is set,
        // otherwise the two angles in degrees.
        if (imp.m_bMiller)
            node.children.push_back(
                m.Line(c, IDS_TREE_DIRECTION_MILLER, ": (%g, %g, %g)", imp.m_dDirX, imp.m_dDirY, imp.m_dDirZ));
        else
            node.children.push_back(m.Line(c, IDS_TREE_DIRECTION_ANGLES, ": (%g º, %g º)", imp.m_dTha, imp.m_dPhi));
        node.children.push_back(m.Line(c, IDS_TREE_DIVERGENCE, ": %g º", imp.m_dDivergence));
        // %li reads a long, hence the cast to exactly that type.
        node.children.push_back(m.Line(c, IDS_TREE_IONS, ": %li", static_cast<long>(imp.m_nImplants)));
        node.children.push_back(m.Line(c, IDS_TREE_DOSE, ": %g (cm^-2)", imp.m_dDose));
        node.children.push_back(m.Line(c, IDS_TREE_TEMPERATURE, ": %g K", imp.m_dTemperature));
        node.children.push_back(m.Line(c, IDS_TREE_NOISE, ": %i", imp.m_nRareEvent));
        // The values are numbered from 1 under the same label as the layers in TargetSection. An
        // empty vector leaves the group node without children.
        SimTreeLine rs0 = m.Line(kNodeRS0, IDS_TREE_RS0);
        for (size_t i = 0; i < imp.m_RS0.size(); ++i)
            rs0.children.push_back(
                m.Line(kNodeRS0Line, IDS_TREE_LAYER, " %i: %g", static_cast<int>(i + 1), imp.m_RS0[i]));
        node.children.push_back(std::move(rs0));
        node.children.push_back(m.Join(c, IDS_TREE_DOSE_SPLITTING, ": ",
                                       m.Text(imp.m_bDoseSplitting ? IDS_TREE_ENABLED : IDS_TREE_DISABLED)));
        SimTreeLine dist = m.Line(kNodeDoseDist, IDS_TREE_DOSE_DIST);
        for (size_t i = 0; i < imp.m_DoseDist.size(); ++i)
            dist.children.push_back(m.Line(kNodeDoseDistLine, IDS_TREE_DOSE_DIST, " %i: %g (cm^-2)",
                                           static_cast<int>(i + 1), imp.m_DoseDist[i]));
        node.children.push_back(std::move(dist));
        node.children.push_back(m.Line(c, IDS_TREE_DOSE_DIST_RESULT, ": %g (cm^-2)", imp.m_dDoseDistResult));
        lines.push_back(std::move(node));
    });
    return lines;
}

std::vector<SimTreeLine> DamageSection(const CSimulation& s, const LineMaker& m) {
    const int c = kNodeDamageLine;
    return {
        m.Line(c, IDS_TREE_RECOMBINATION, ": %g", s.m_dRecombination),
        m.Line(c, IDS_TREE_KINCHIN_PEASE, ": %g", s.m_dKinchinPease),
        m.Line(c, IDS_TREE_CRITICAL_DENSITY, ": %g", s.m_dAmorphization),
        m.Line(c, IDS_TREE_DISPLACEMENT_ENERGY, ": %g", s.m_dDisplacement),
        m.Line(c, IDS_TREE_CUTOFF_ENERGY, ": %g", s.m_dCutOff),
        m.Join(c, IDS_TREE_PREVIOUS_DAMAGE, ": ", s.m_strPrevDamageFile),
    };
}

std::vector<SimTreeLine> StoppingSection(const CSimulation& s, const LineMaker& m) {
    const int c = kNodeStoppingLine;
    // Both models are stored as an index into a run of string ids, 3 for stopping and 4 for
    // ionization. An added model needs its id at the end of its run and a larger count here, or
    // its value will show as blank.
    std::vector<SimTreeLine> lines = {
        m.Join(c, IDS_TREE_STOPPING_MODEL, ": ", m.Option(IDS_TREE_STOPPING_NONE, 3, s.m_nStopping)),
        m.Join(c, IDS_TREE_IONIZATION, ": ", m.Option(IDS_TREE_IONIZATION_ZBL, 4, s.m_nIonization)),
    };
    // The potentials form a nested group added after the model lines. Each one names its pair of
    // elements through Symbol, so an unresolved element reads as undefined.
    SimTreeLine screenings = m.Line(kNodeScreenings, IDS_TREE_SCREENINGS);
    ForEach<CSpecPot>(s.m_SpecPots, [&](const CSpecPot& pot, int n) {
        SimTreeLine node = m.Line(kNodePotential, IDS_TREE_POTENTIAL, " %i", n);
        const int pc = kNodePotentialLine;
        node.children = {
            m.Join(pc, IDS_TREE_Z1, ": ", m.Symbol(s, pot.m_nFirst)),
            m.Join(pc, IDS_TREE_Z2, ": ", m.Symbol(s, pot.m_nSecond)),
            m.Line(pc, IDS_TREE_POTENTIAL_TYPE, ": %i", pot.m_nType),
        };
        screenings.children.push_back(std::move(node));
    });
    lines.push_back(std::move(screenings));
    return lines;
}

// Flags are printed as numbers, not words, and cast to int to suit %i. File names and gnuplot
// strings go through Join because they may contain percent signs.
std::vector<SimTreeLine> OutputsSection(const CSimulation& s, const LineMaker& m) {
    const int c = kNodeOutputsLine;
    return {
        m.Line(c, IDS_TREE_VERBOSE, ": %i", static_cast<int>(s.m_bVerbose)),
        m.Line(c, IDS_TREE_PEARSON, ": %i", static_cast<int>(s.m_bPearsonIV)),
        m.Line(c, IDS_TREE_HISTO1D, ": %i", static_cast<int>(s.m_bShowHisto1D)),
        m.Line(c, IDS_TREE_HISTO2D, ": %i", static_cast<int>(s.m_bShowHisto2D)),
        m.Join(c, IDS_TREE_HISTO_FILE, ": ", s.m_strHSTFile),
        m.Join(c, IDS_TREE_GPINIT, ": ", s.m_strGPInit),
        m.Join(c, IDS_TREE_GPPLOT, ": ", s.m_strGPPlot),
        m.Line(c, IDS_TREE_SCALED, ": %i", static_cast<int>(s.m_bFullDoseOutput)),
        m.Line(c, IDS_TREE_DEPTH_FILE, ": %i", static_cast<int>(s.m_bREShow)),
        m.Line(c, IDS_TREE_DAMAGE_FILE, ": %i", static_cast<int>(s.m_bShowDamage)),
        m.Join(c, IDS_TREE_GPINIT_DAMAGE, ": ", s.m_strGPInitDamage),
        m.Join(c, IDS_TREE_GPPLOT_DAMAGE, ": ", s.m_strGPPlotDamage),
        m.Line(c, IDS_TREE_ASCII, ": %i", static_cast<int>(s.m_bASCII)),
    };
}

std::vector<SimTreeLine> AdvancedSection(const CSimulation& s, const LineMaker& m) {
    const int c = kNodeAdvancedLine;
    return {
        m.Line(c, IDS_TREE_ENERGY_SPREAD, ": %i", s.m_nEnergySpread),
        m.Line(c, IDS_TREE_SIGMA, ": %g", s.m_dEnergySigma),
        m.Line(c, IDS_TREE_PERCENTAGE, ": %g", s.m_dEnergyPercentage),
        m.Line(c, IDS_TREE_BEAM_DIVERGENCE, ": %i", s.m_nDivType),
        m.Line(c, IDS_TREE_TEMP_DEPENDENCE, ": %i", static_cast<int>(s.m_bTempDependence)),
        m.Join(c, IDS_TREE_LEVEL, ": ", m.Option(IDS_TREE_LEVEL_ALL, 2, s.m_nLevelOfSimulation)),
        m.Line(c, IDS_TREE_RANDOMIZE, ": %i", static_cast<int>(s.m_bRandomize)),
        m.Line(c, IDS_TREE_SEED, "s: (%i, %i)", s.m_nSeed1, s.m_nSeed2),
        m.Line(c, IDS_TREE_START_POSITION, ": (%g, %g, %g) Å", s.m_POS[0], s.m_POS[1], s.m_POS[2]),
        m.Line(c, IDS_TREE_RE_THRESHOLD, ": %i", s.m_nREThreshold),
        m.Line(c, IDS_TREE_RE_INTERVAL, ": %i", s.m_nREInterval),
        m.Line(c, IDS_TREE_RE_TYPE, ": %i", s.m_nREType),
        m.Line(c, IDS_TREE_SURFACE_ENERGY, ": %g", s.m_dpE),
        m.Line(c, IDS_TREE_SURFACE_DEPTH, ": %g", s.m_dpX),
    };
}

std::vector<SimTreeLine> Advanced2Section(const CSimulation& s, const LineMaker& m) {
    const int c = kNodeAdvanced2Line;
    return {
        m.Line(c, IDS_TREE_INTERACTION_RADIUS, ": %g Å", s.m_dInteractionRadius),
        m.Line(c, IDS_TREE_THRESHOLD_ENERGY, ": %g eV", s.m_dThresholdEnergy),
        m.Line(c, IDS_TREE_GHI_LIMIT, ": %g", s.m_dGhiLimit),
        m.Line(c, IDS_TREE_SIMULTANEOUS, "1: %g", s.m_dSimultaneousDistance),
        m.Line(c, IDS_TREE_SIMULTANEOUS, "2: %g", s.m_dSD2),
        m.Line(c, IDS_TREE_MAX_ITERATIONS, ": %i", s.m_nMaxIterations),
        m.Line(c, IDS_TREE_MAX_DEPTH, ": %g Å", s.m_dMaxDepth),
    };
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Its order matches the page numbers in SimTreeActionFor, from 0 for the main section
// to 8 for the second advanced one.
const std::vector<SimTreeSection>& SimTreeSections() {
    static const std::vector<SimTreeSection> sections = {
        {kNodeMain, IDS_TREE_MAIN},         {kNodeAtoms, IDS_TREE_ATOMS},       {kNodeTarget, IDS_TREE_TARGET},
        {kNodeImplants, IDS_TREE_IMPLANTS}, {kNodeDamage, IDS_TREE_DAMAGE},     {kNodeStopping, IDS_TREE_STOPPING},
        {kNodeOutputs, IDS_TREE_OUTPUTS},   {kNodeAdvanced, IDS_TREE_ADVANCED}, {kNodeAdvanced2, IDS_TREE_ADVANCED2},
    };
    return sections;
}

// Gives the string id of a fixed node's title. Section titles are looked up in the SimTreeSections
// table so they are not repeated here; a code found in neither place returns 0, which callers must
// treat as no title.
UINT SimTreeTitleID(int code) {
    switch (code) {
        case kNodeProperties: return IDS_TREE_PROPERTIES;
        case kNodeOutput: return IDS_TREE_OUTPUT;
        case kNodeStdOut: return IDS_TREE_STDOUT;
        case kNodeStdErr: return IDS_TREE_STDERR;
        case kNodeFiles: return IDS_TREE_FILES;
        case kNodeGraphs: return IDS_TREE_GRAPHS;
        case kNodeViewResult: return IDS_TREE_VIEW_RESULT;
        case kNodeGraphResult: return IDS_TREE_GRAPH_RESULT;
        default:
            for (const SimTreeSection& section : SimTreeSections())
                if (section.code == code) return section.nTitleID;
            return 0;
    }
}

// The lines are a snapshot: after a setting changes, the section has to be built again. An unknown
// code gives an empty vector, the same result as a section whose list is empty, such as a target
// without layers.
std::vector<SimTreeLine> BuildSimTreeSection(const CSimulation& sim, int nSectionCode, SimTreeTextFn text) {
    const LineMaker m(text);
    switch (nSectionCode) {
        case kNodeMain: return MainSection(sim, m);
        case kNodeAtoms: return AtomsSection(sim, m);
        case kNodeTarget: return TargetSection(sim, m);
        case kNodeImplants: return ImplantsSection(sim, m);
        case kNodeDamage: return DamageSection(sim, m);
        case kNodeStopping: return StoppingSection(sim, m);
        case kNodeOutputs: return OutputsSection(sim, m);
        case kNodeAdvanced: return AdvancedSection(sim, m);
        case kNodeAdvanced2: return Advanced2Section(sim, m);
        default: return {};
    }
}

// Takes the value stored on a tree item and whether the item lies below the graphs node. The
// second member of the result is the page for Edit, 1 or 2 for ShowOutput to separate standard
// output from standard error, and 0 otherwise.
SimTreeAction SimTreeActionFor(DWORD_PTR dwData, bool bUnderGraphs) {
    using A = SimTreeAction;
    switch (dwData) {
        case kNodeMainLine: return {A::Edit, 0};
        case kNodeElementLine: return {A::Edit, 1};
        // Nested detail lines open the page of the section that contains them, so a cell line
        // leads to page 2 just as a layer line does.
        case kNodeLayerLine:
        case kNodeCellLine: return {A::Edit, 2};
        case kNodeSubImplantLine:
        case kNodeProjectile:
        case kNodeRS0Line:
        case kNodeDoseDistLine: return {A::Edit, 3};
        case kNodeDamageLine: return {A::Edit, 4};
        case kNodeStoppingLine:
        case kNodePotentialLine: return {A::Edit, 5};
        case kNodeOutputsLine: return {A::Edit, 6};
        case kNodeAdvancedLine: return {A::Edit, 7};
        case kNodeAdvanced2Line: return {A::Edit, 8};
        case kNodeViewResult: return {A::OpenResult, 0};
        case kNodeGraphResult: return {A::NewGraph, 0};
        case kNodeStdOut: return {A::ShowOutput, 1};
        case kNodeStdErr: return {A::ShowOutput, 2};
        default: break;
    }
    // Graphs are the only nodes below "Gráficas"; a code there (none is
    // put there) is no graph.
    if (bUnderGraphs && dwData > kLastSimTreeCode) return {A::OpenGraph, 0};
    return {};
}
