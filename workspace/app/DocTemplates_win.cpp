#include "DocTemplates.h"

#include "ChildFrame.h"
#include "PlainTextDoc.h"
#include "PlainTextView.h"
#include "zorgui_ids.h"

#if __has_include("GraphView.h")
#include "GraphDoc.h"
#include "GraphView.h"
#define ZOR_HAVE_GRAPH_VIEW 1
#endif

CMultiDocTemplate* ZorCreateTextTemplate() {
    return new CMultiDocTemplate(IDR_ZORGUITYPE, RUNTIME_CLASS(CPlainTextDoc), RUNTIME_CLASS(CChildFrame),
                                 RUNTIME_CLASS(CPlainTextView));
}

CMultiDocTemplate* ZorCreateGraphTemplate() {
#ifdef ZOR_HAVE_GRAPH_VIEW
    return new CMultiDocTemplate(IDR_ZORGUITYPE, RUNTIME_CLASS(CGraphDoc), RUNTIME_CLASS(CChildFrame),
                                 RUNTIME_CLASS(CGraphView));
#else
    return nullptr;
#endif
}
