// Identifiers of the graph-control tests' dialogs.
#define IDD_GRAPH_EX 409
#define IDD_GRAPH_PLAIN 410
#define IDD_GRAPH_MISSING 411
#define IDC_GRAPH_LIST 1132
#define IDC_GRAPH 1133
#define IDC_GRAPH_ADD 1134
#define IDC_GRAPH_SECOND 1140
#define IDC_GRAPH_LABEL 1138
