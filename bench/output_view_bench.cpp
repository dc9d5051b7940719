// What a refresh of an output view costs the user-interface thread as the
// run's output grows: the view is opened on a buffer of N lines (the first
// refresh: what a view opened late in a long run, or one far behind a fast
// engine, does), then given 20 refreshes that bring 100 more lines each
// (about what a busy engine writes between two refreshes of a tenth of a
// second) and 5 that bring 5000 each (a fast engine between two refreshes
// of some seconds). Printed per size: the buffer's size, the first
// refresh, the median and the longest of the small ones, the longest of
// the large ones (each the whole catching up, all its slices), the longest
// single slice (the first runs in the refresh's own handler), and the
// memory the process took for the view (the rich edit control's; first
// touches of new memory are much of its time). Flat figures mean the cost
// follows what the view holds, not the run's length.
//
//   wine bench/output_view_bench.exe [largest lines, default 1000000]
//
// Exits non-zero only when the view's text is not the end of the buffer's.
#include "afxwin.h"
#include "PlainTextDoc.h"
#include "PlainTextView.h"
#include "SafeMemFile.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class BenchApp : public CWinApp {
public:
    BenchApp() : CWinApp("output_view_bench") {}
};
BenchApp theApp;

class BenchView : public CPlainTextView {
protected:
    void PostNcDestroy() override {}
};

double Now() {
    LARGE_INTEGER f, c;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

void AppendLines(CSafeMemFile& b, long from, long to) {
    std::string text;
    char line[96];
    for (long i = from; i < to; ++i) {
        std::snprintf(line, sizeof line, "%7ld %14.6g %14.6g %14.6g %15g \r\n", i, 12.5 + i % 97, 1.0, 31.25, 1e-3 * (i % 13));
        text += line;
    }
    b.Append(text.data(), text.size());
}

double MemoryKb() {
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof pmc;
    if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &pmc, sizeof pmc)) return 0;
    return static_cast<double>(pmc.PagefileUsage) / 1024.0;
}

// Dispatches messages until the view has caught up; the longest message.
double Settle(BenchView* view) {
    double longest = 0;
    while (view->IsCatchingUp()) {
        MSG msg;
        if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::Sleep(1);
            continue;
        }
        const double t = Now();
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
        longest = std::max(longest, Now() - t);
    }
    return longest;
}

}  // namespace

int main(int argc, char** argv) {
    if (!AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPTSTR>(""), SW_SHOWNORMAL)) return 2;
    const long largest = argc > 1 ? std::atol(argv[1]) : 1000000;
    const long kStep = 100, kRefreshes = 20, kBigStep = 5000, kBigRefreshes = 5;
    std::printf("%10s %10s %10s %10s %10s %10s %10s %10s\n", "lines", "MB", "first ms", "median ms", "longest ms",
                "large ms", "slice ms", "view MB");
    bool ok = true;
    for (long size = 1000; size <= largest; size *= (size < 10000 ? 10 : 2)) {
        CWnd parent;
        parent.CreateEx(0, "STATIC", "StdOut", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 30, 720, 480, nullptr, nullptr);
        CPlainTextDoc doc;
        doc.m_bAutoDelete = FALSE;
        auto* view = new BenchView;
        doc.AddView(view);
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 700, 440), &parent, AFX_IDW_PANE_FIRST, nullptr);
        view->OnInitialUpdate();
        CSafeMemFile buffer;
        AppendLines(buffer, 0, size);
        const double memoryBefore = MemoryKb(), loadStart = Now();
        doc.LoadBuffer(&buffer, nullptr);
        // The refresh's first slice runs in the frame's message handler.
        double slice = std::max(Now() - loadStart, Settle(view));
        const double first = Now() - loadStart;
        std::vector<double> costs;
        long lines = size;
        for (long r = 0; r < kRefreshes; ++r) {
            AppendLines(buffer, lines, lines + kStep);
            lines += kStep;
            const double t = Now();
            doc.LoadBuffer(&buffer, nullptr);
            slice = std::max(slice, std::max(Now() - t, Settle(view)));
            costs.push_back(Now() - t);
        }
        double large = 0;
        for (long r = 0; r < kBigRefreshes; ++r) {
            AppendLines(buffer, lines, lines + kBigStep);
            lines += kBigStep;
            const double t = Now();
            doc.LoadBuffer(&buffer, nullptr);
            slice = std::max(slice, std::max(Now() - t, Settle(view)));
            large = std::max(large, Now() - t);
        }
        const double viewMb = (MemoryKb() - memoryBefore) / 1024.0;
        // The view holds the buffer's last lines, each with its line end.
        const int n = ::GetWindowTextLengthA(view->m_hWnd);
        std::string text(static_cast<size_t>(n) + 1, '\0');
        ::GetWindowTextA(view->m_hWnd, &text[0], n + 1);
        text.resize(static_cast<size_t>(n));
        std::string tail;
        buffer.CopyText(buffer.GetLength() - text.size(), tail);
        if (n == 0 || tail != text) {
            std::printf("the view's %d characters are not the end of the buffer's %llu\n", n,
                        static_cast<unsigned long long>(buffer.GetLength()));
            ok = false;
        }
        std::sort(costs.begin(), costs.end());
        std::printf("%10ld %10.1f %10.1f %10.1f %10.1f %10.1f %10.1f %10.1f\n", lines, buffer.GetLength() / 1048576.0,
                    first, costs[costs.size() / 2], costs.back(), large, slice, viewMb);
        std::fflush(stdout);
        view->DestroyWindow();
        doc.RemoveView(view);
        delete view;
        parent.DestroyWindow();
    }
    AfxWinTerm();
    return ok ? 0 : 1;
}
