// One fuzz input for the ".sim" loader: the bytes are written as a file and
// loaded into a new simulation, as when a user opens a truncated or damaged
// file. A load either succeeds, and then what it loaded saves and loads
// again, or fails with exactly one message (415) and leaves the simulation
// empty; anything else (a crash, a sanitizer report, an allocation that a
// count from the file drives without bound) is a finding. Shared by the bounded fuzz loop of
// the test suite and the libFuzzer target.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Cell.h"
#include "Elem.h"
#include "Graph.h"
#include "GraphsList.h"
#include "Layer.h"
#include "ModelServices.h"
#include "ResultsList.h"
#include "SimpleGraph.h"
#include "Simulation.h"

namespace zor_fuzz {

inline int& SimFileBoxes() {
  static int boxes = 0;
  return boxes;
}

inline std::string ReadSimFileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes the working directory the base folder, with the results that the
// seeds name, and sets hooks that count message boxes and drop messages to
// the main frame. Called before the seeds are made and the inputs run.
inline void SetUpSimFileFolder() {
  ZorSetBasePath(std::filesystem::current_path().string().c_str());
  ZorSetMessageBoxHook([](const CString&, UINT) {
    ++SimFileBoxes();
    return 1;
  });
  ZorSetSendMessageHook([](UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  for (const char* d : {"sims", "data", "results"}) std::filesystem::create_directories(d);
  for (const char* f : {"results/Histo1D.dat", "results/Damage1D.dat"}) std::ofstream(f) << "1 2\n2 4\n";
}

inline void FuzzFail(const char* what) {
  std::fprintf(stderr, "sim file fuzz: %s\n", what);
  std::abort();
}

inline void FuzzSimFileOne(const uint8_t* data, size_t size) {
  {
    std::ofstream out("sims/fuzz.sim", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  SimFileBoxes() = 0;
  CSimulation sim(0, 0, 0, false);
  if (!sim.Load("sims/fuzz.sim")) {
    if (SimFileBoxes() != 1) FuzzFail("a refused file must show one message");
    if (!sim.GetPathName().IsEmpty() || sim.m_Elements.GetCount() != 0 || sim.m_Layers.GetCount() != 0 ||
        sim.m_SubImps.GetCount() != 0 || sim.m_SpecPots.GetCount() != 0 ||
        sim.m_pResults->m_Results.GetCount() != 0 || sim.m_pGraphs->m_Graphs.GetCount() != 0)
      FuzzFail("a refused file must leave the simulation empty");
    return;
  }
  if (SimFileBoxes() != 0) FuzzFail("a loaded file showed a message");
  // What loaded must be storable as it is, and read back.
  if (!sim.Save("sims/again.sim", false, false)) FuzzFail("a loaded simulation does not save");
  sim.m_strPath.Empty();  // no save on destruction
  CSimulation back(0, 0, 0, false);
  if (!back.Load("sims/again.sim")) FuzzFail("a saved simulation does not load");
  back.m_strPath.Empty();
}

// Files written by the model's own save code: an empty simulation, a new one
// with its default parts, and one with several elements, layers,
// sub-implants and pair potentials, results and a graph with curves.
inline std::vector<std::string> SimFileSeeds() {
  std::vector<std::string> seeds;
  auto save = [&seeds](CSimulation& sim) {
    if (!sim.Save("sims/seed.sim", false, false)) FuzzFail("a seed does not save");
    sim.m_strPath.Empty();
    seeds.push_back(ReadSimFileBytes("sims/seed.sim"));
  };
  {
    CSimulation empty(0, 0, 0, false);
    save(empty);
  }
  {
    CSimulation fresh(1, 1, 1, false);
    save(fresh);
  }
  {
    CSimulation full(3, 2, 2, false);
    full.m_strName = "Implante";
    full.m_pResults->m_strFolder = "results/";
    full.m_pResults->AddResult("Histo1D.dat");
    full.m_pResults->AddResult("Damage1D.dat");
    auto* graph = new CGraph;
    graph->m_strName = "Perfiles";
    for (const char* file : {"results/Histo1D.dat", "results/Damage1D.dat"}) {
      auto* curve = new CSimpleGraph;
      curve->SetFilePath(file);
      curve->m_nXColumn = 1;
      curve->m_nYColumn = 2;
      graph->m_Curves.AddTail(curve);
    }
    full.m_pGraphs->m_Graphs.AddTail(graph);
    save(full);
  }
  return seeds;
}

}  // namespace zor_fuzz
