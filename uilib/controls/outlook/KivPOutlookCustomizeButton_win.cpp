/*
 * Registers the customize button for serialization under versionable schema 1.
 */
#include "KivPOutlookCustomizeButton.h"

IMPLEMENT_SERIAL(COutlookCustomizeButton, CCustomizeButton, VERSIONABLE_SCHEMA | 1)

COutlookCustomizeButton::~COutlookCustomizeButton() = default;
