/*
 * Gives the button the run-time class that the tool bar's tips test.
 */
#include "KivPTasksPaneNavigateButton.h"

IMPLEMENT_SERIAL(CTasksPaneNavigateButton, CKivPToolbarButton, 1)
