/*
 * Builds the two document templates, which differ only in document and view class. Each call makes
 * a new object, which the application takes over through AddDocTemplate.
 */
#include "DocTemplates.h"

#include "ChildFrame.h"
#include "PlainTextDoc.h"
#include "PlainTextView.h"
#include "zorgui_ids.h"

#include "GraphDoc.h"
#include "GraphView.h"

CMultiDocTemplate* ZorCreateTextTemplate() {
    return new CMultiDocTemplate(IDR_ZORGUITYPE, RUNTIME_CLASS(CPlainTextDoc), RUNTIME_CLASS(CChildFrame),
                                 RUNTIME_CLASS(CPlainTextView));
}

CMultiDocTemplate* ZorCreateGraphTemplate() {
    return new CMultiDocTemplate(IDR_ZORGUITYPE, RUNTIME_CLASS(CGraphDoc), RUNTIME_CLASS(CChildFrame),
                                 RUNTIME_CLASS(CGraphView));
}
