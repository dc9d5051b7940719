// Writes a boron-into-silicon simulation (".sim" and token file) into the
// folder given as the argument, for the end-to-end check with the engine.
#include <clocale>
#include <cstdio>

#include "Cell.h"
#include "Elem.h"
#include "Isotop.h"
#include "Layer.h"
#include "ModelServices.h"
#include "Simulation.h"
#include "SubImp.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: token_writer folder\n");
        return 2;
    }
    // Written under a decimal-comma locale where the machine has one: the
    // engine must still read points.
    for (const char* name : {"de_DE.UTF-8", "es_ES.UTF-8", "German", "Spanish"})
        if (std::setlocale(LC_ALL, name) != nullptr) break;
    CSimulation sim(1, 1, 0, false);
    CElem* b = new CElem(5, "B");
    b->m_dDebyeTemp = 1250.0;
    b->m_Isotopes.Add(new CIsotop("B11", 11.009f));
    CElem* si = new CElem(14, "Si");
    si->m_dDebyeTemp = 645.0;
    si->m_Isotopes.Add(new CIsotop("Si28", 28.0855f));
    sim.m_Elements.AddTail(b);
    sim.m_Elements.AddTail(si);

    CLayer* layer = static_cast<CLayer*>(sim.m_Layers.GetHead());
    layer->m_dXMax = 1e9;
    layer->m_dA = layer->m_dB = layer->m_dC = 5.431;
    layer->m_strEDTFile = "BSi.edt";
    CCell* first = static_cast<CCell*>(layer->m_Cells.GetHead());
    first->m_nFirst = 2;
    first->m_dEd1 = 15.5;
    CCell* second = static_cast<CCell*>(layer->m_Cells.GetTail());
    second->m_nFirst = 2;
    second->m_nSecond = 1;
    second->m_dRatio = 0.75;
    second->m_dEd1 = 14.5;
    second->m_dEd2 = 13.25;

    CSubImp* imp = static_cast<CSubImp*>(sim.m_SubImps.GetHead());
    imp->m_Projectiles = {1};
    imp->m_nImplants = 3;
    imp->m_dEnergy = 3000.0;
    imp->m_dTha = 7.0;
    imp->m_dPhi = 22.0;
    imp->m_dDose = 2.5e13;
    sim.m_bRandomize = false;

    CString path = CString(argv[1]) + "\\BSi.sim";
    if (!sim.Save(path, false, false)) return 1;
    sim.m_strPath.Empty();
    return 0;
}
