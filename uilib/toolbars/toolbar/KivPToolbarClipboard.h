// The transfer form of a tool-bar button for drag and drop and the
// clipboard: the button's archive (class reference, then its data) under
// the private format "KivToolbarButton<instance>".
#pragma once

#include "afxole.h"

class CKivPToolbarButton;

// Registered on first use.
CLIPFORMAT KivPButtonClipboardFormat();
// Offers the button in the data source; TRUE also when the button cannot
// be stored (nothing is offered then).
BOOL KivPPrepareButtonDrag(const CKivPToolbarButton& button, COleDataSource& source);
// The button the data carries, or NULL (no button format, corrupt bytes, an
// object of another class).
CKivPToolbarButton* KivPButtonFromOleData(COleDataObject* pDataObject);
