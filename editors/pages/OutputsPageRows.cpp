/*
 * Builds the group of output settings from a table and writes the edited rows back through that
 * same table. Each entry joins a data word and its texts to a simulation field by member pointer,
 * so building and storing cannot disagree about which row edits which field. A new setting of
 * either kind needs one id and one entry.
 */
#include "OutputsPageRows.h"

#include "KivPPropListCore.h"
#include "Simulation.h"

namespace {
// One row of the page: its texts and the field it edits (a switch or a
// text, never both).
struct OutputRow {
    DWORD_PTR id;
    const char* name;
    const char* descr;
    // One of the two pointers must be set: both loops test pSwitch and, when it is null, use pText
    // without a test.
    bool CSimulation::*pSwitch;
    CString CSimulation::*pText;
};

// The order here is the order of the rows on the page; storing looks rows up by id, so entries can
// be moved freely.
const OutputRow kOutputRows[] = {
    {OUTPUT_ROW_VERBOSE, "Verbose", "Mostrar más información", &CSimulation::m_bVerbose, nullptr},
    {OUTPUT_ROW_PEARSON, "PearsonIV", "Parámetros y curva Pearson IV", &CSimulation::m_bPearsonIV, nullptr},
    {OUTPUT_ROW_HISTO1D, "Histograma 1D", "Histograma unidimensional", &CSimulation::m_bShowHisto1D, nullptr},
    {OUTPUT_ROW_HISTO2D, "Histograma 2D", "Histograma bidimensional", &CSimulation::m_bShowHisto2D, nullptr},
    {OUTPUT_ROW_HST_FILE, "Fichero de salida", "Nombre del fichero de salida", nullptr, &CSimulation::m_strHSTFile},
    {OUTPUT_ROW_GP_INIT, "GPInit", "Comando de dibujo GNUPlot inicio", nullptr, &CSimulation::m_strGPInit},
    {OUTPUT_ROW_GP_PLOT, "GPPlot", "Comando de dibujo GNUPlot", nullptr, &CSimulation::m_strGPPlot},
    {OUTPUT_ROW_FULL_DOSE, "Salida escalada", "Salida escalada a la dosis final", &CSimulation::m_bFullDoseOutput,
     nullptr},
    {OUTPUT_ROW_RE_SHOW, "Fichero de Profundidades",
     "Muestra fichero de profundidades en la reducción de ruido estadístico", &CSimulation::m_bREShow, nullptr},
    {OUTPUT_ROW_SHOW_DAMAGE, "Fichero de Dañado", "Fichero de Dañado 1D", &CSimulation::m_bShowDamage, nullptr},
    {OUTPUT_ROW_GP_INIT_DAMAGE, "GPInit Dañado", "Comando de dibujo GNUPlot inicio (dañado)", nullptr,
     &CSimulation::m_strGPInitDamage},
    {OUTPUT_ROW_GP_PLOT_DAMAGE, "GPPlot Dañado", "Comando de dibujo GNUPlot (dañado)", nullptr,
     &CSimulation::m_strGPPlotDamage},
    {OUTPUT_ROW_ASCII, "Histogramas ASCII", "Salida en ASCII de histogramas", &CSimulation::m_bASCII, nullptr},
};
}  // namespace

CSimProp* OutputsPageBuildRows(const CSimulation& sim, LPCTSTR lpszGroupName) {
    CSimProp* pGroup = new CSimProp(lpszGroupName, OUTPUT_ROW_GROUP);
    for (const OutputRow& r : kOutputRows) {
        if (r.pSwitch != nullptr)
            pGroup->AddSubItem(new CSimProp(r.name, KivPBoolValue(sim.*r.pSwitch), r.descr, r.id));
        else
            pGroup->AddSubItem(SimTextRow(r.name, sim.*r.pText, r.descr, r.id));
    }
    return pGroup;
}

void OutputsPageStore(const CKivPPropListCore& grid, CSimulation& sim) {
    for (const OutputRow& r : kOutputRows) {
        CKivPProp* p = grid.FindItemByData(r.id, TRUE);
        // A row that is not in the grid leaves its field as it was.
        if (p == nullptr) continue;
        // Any nonzero number counts as on, including the -1 that automation uses for true.
        if (r.pSwitch != nullptr)
            sim.*r.pSwitch = SimVarLong(p->GetValue()) != 0;
        else
            sim.*r.pText = SimVarText(p->GetValue());
    }
}
