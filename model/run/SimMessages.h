// The private messages of the main frame, in the order of their values.
#pragma once

#ifndef WM_APP
#define WM_APP 0x8000
#endif

enum : unsigned {
    WM_SIM_EDIT = WM_APP + 0x0a,
    WM_SIM_CLOSE,
    WM_SIM_SELECT,
    WM_SIM_OPENFILE,
    WM_SIM_COPY,
    WM_SIM_RUN,
    WM_SIM_STOP,
    WM_SIM_STATE,
    WM_SIM_RESULTS,
    WM_SIM_RESULTREMOVED,
    WM_SIM_DELETERESULT,
    WM_SIM_OPENRESULT,
    WM_SIM_RESULTCHANGED,
    WM_SIM_SHOWOUTPUT,
    WM_SIM_OUTPUT,
    WM_SIM_NEWGRAPH,
    WM_SIM_OPENGRAPH,
    WM_SIM_GRAPHS,
    WM_GRAPH_DBLCLK,
    WM_BAR_CLOSE,
    WM_BARS_CONFIG,
    WM_APPLY_LOOK,
    WM_GRAPHS_REFRESH,
};
static_assert(WM_GRAPHS_REFRESH == WM_APP + 0x20, "message values");

// wParam: the CSimulation whose replicas the user asks for (the list's and
// the tree's "Replicar").
enum : unsigned { WM_SIM_REPLICATE = WM_APP + 0x21 };

// The names under which the workspace uses two of the values: the list
// pane's order for the single tree, and the deletion of a graph.
enum : unsigned {
    WM_SIM_SORT = WM_SIM_SELECT,
    WM_SIM_DELETEGRAPH = WM_SIM_NEWGRAPH,
};
