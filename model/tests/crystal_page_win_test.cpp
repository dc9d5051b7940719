// The crystal page's files carry the temporary and archive attributes, so
// that the system treats them as scratch files.
#include <windows.h>

#include "Cell.h"
#include "CrystalPage.h"
#include "Layer.h"
#include "ModelTestSupport.h"

using zortest::ModelTest;
using zortest::recorded;
using zortest::WriteBytes;

class CrystalPageWin : public ModelTest {
protected:
    // Whether this file system keeps the temporary attribute at all (some
    // emulated ones keep only the archive one).
    bool KeepsTemporary() {
        std::string probe = Path("probe");
        WriteBytes(probe, "x");
        SetFileAttributesA(probe.c_str(), FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_ARCHIVE);
        return (GetFileAttributesA(probe.c_str()) & FILE_ATTRIBUTE_TEMPORARY) != 0;
    }
};

TEST_F(CrystalPageWin, PageFilesAreTemporaryAndArchive) {
    DWORD wanted = FILE_ATTRIBUTE_ARCHIVE;
    if (KeepsTemporary())
        wanted |= FILE_ATTRIBUTE_TEMPORARY;
    else
        std::printf("this file system does not keep the temporary attribute: only the archive one is checked\n");

    CCrystalPage page(640, 209);
    CLayer si(5.431, 5.431, 5.431, 90, 90, 90);
    si.m_Cells.AddTail(new CCell(0, 0, 0, 1.0, "Si", "", 5));
    page.SetLayer(si);
    EXPECT_TRUE(recorded().boxes.empty());
    for (const CString& path : {CCrystalPage::GetXyzPath(), CCrystalPage::GetHtmlPath(), CCrystalPage::GetIndexPath()}) {
        DWORD a = GetFileAttributesA(path);
        ASSERT_NE(a, INVALID_FILE_ATTRIBUTES) << path.str();
        EXPECT_EQ(a & wanted, wanted) << path.str() << " 0x" << std::hex << a;
        // The system takes the attributes the page asks for.
        EXPECT_TRUE(ZorMarkTemporaryFile(path)) << path.str();
    }
    // A file that is not there cannot be marked.
    EXPECT_FALSE(ZorMarkTemporaryFile(Path("data\\missing.html").c_str()));
}
