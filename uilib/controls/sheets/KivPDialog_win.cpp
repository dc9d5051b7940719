#include "KivPDialog.h"

IMPLEMENT_DYNAMIC(CKivPDialog, CDialog)

CKivPDialog::~CKivPDialog() = default;
