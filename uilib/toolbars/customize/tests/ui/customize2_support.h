// Shared helpers of the user-tools, edit list and button image window cases.
#pragma once

#include "uiharness.h"

#include <functional>
#include <string>

// Runs a dialog modally; the steps run inside its modal loop once it shows,
// and a failed check ends the dialog with the failure kept.
template <class TDialog>
class CStepped : public TDialog {
public:
    using TDialog::TDialog;
    std::function<void(CStepped&)> steps;
    std::string failure;
    BOOL OnInitDialog() override {
        BOOL bResult = TDialog::OnInitDialog();
        this->PostMessage(WM_APP + 0x2C2);
        return bResult;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_APP + 0x2C2) return TDialog::WindowProc(message, wParam, lParam);
        // The steps click and type into the dialog: it is shown and active first.
        UiPumpUntil([this] { return this->IsWindowVisible() && ::GetForegroundWindow() == this->m_hWnd; }, 3000);
        try {
            if (steps) steps(*this);
        } catch (const std::exception& e) {
            failure = e.what();
            this->EndDialog(IDABORT);
        } catch (...) {
            failure = "a step failed";
            this->EndDialog(IDABORT);
        }
        return 0;
    }
};

inline std::string Hex(COLORREF c) { return UiFormat("%06lx", static_cast<unsigned long>(c & 0xFFFFFF)); }

// A bitmap filled with one colour: of the screen's format, or a DIB
// section of nBits bits per pixel.
HBITMAP MakeSolidBitmap(int cx, int cy, COLORREF color, int nBits = 0);
COLORREF BitmapPixel(HBITMAP hBitmap, int x, int y);
