// The saved form of a floating frame: what is written comes back, and a
// damaged or cut record is refused whole.
#include <gtest/gtest.h>

#include <string>

#include "KivPMiniFrameRecord.h"

namespace {

std::string Store(const KivPMiniFrameRecord& rec) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        rec.Write(ar);
        // CArchive buffers what it is given, and Close pushes the rest into the file. Without it,
        // GetLength below could miss bytes still held in the buffer.
        ar.Close();
    }
    std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
    // Writing left the file position at the end, so without the rewind Read would find nothing to
    // copy.
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

KivPMiniFrameRecord Load(const std::string& bytes) {
    // CMemFile works on the caller's bytes without copying them, so they must outlive the archive.
    // The const_cast holds because a loading archive only reads.
    CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    return KivPMiniFrameRecord::Read(ar);
}

KivPMiniFrameRecord Sample() {
    KivPMiniFrameRecord rec;
    rec.dwStyle = 0x80C00000;
    rec.left = 300;
    rec.top = 200;
    rec.right = 520;
    rec.bottom = 290;
    rec.bVisible = 1;
    rec.nBarID = 0xE840;
    rec.dwCaptionButtons = KIVP_MINIFRAME_CLOSE | KIVP_MINIFRAME_PIN;
    rec.bPinned = 1;
    return rec;
}

// Only a CArchiveException counts as a refusal; any other exception escapes and fails the test.
// MFC throws it by pointer, so Delete must free it.
bool Refused(const std::string& bytes) {
    try {
        Load(bytes);
    } catch (CArchiveException* e) {
        e->Delete();
        return true;
    }
    return false;
}

}  // namespace

TEST(MiniFrameRecord, WhatIsWrittenComesBack) {
    const std::string bytes = Store(Sample());
    // Nine fields of four bytes make 36. This bar has an id of its own, so nTabID is not stored.
    ASSERT_EQ(bytes.size(), 36u);
    const KivPMiniFrameRecord back = Load(bytes);
    EXPECT_EQ(back.dwStyle, 0x80C00000u);
    EXPECT_EQ(back.left, 300);
    EXPECT_EQ(back.bottom, 290);
    EXPECT_EQ(back.nBarID, 0xE840);
    EXPECT_EQ(back.dwCaptionButtons, 3u);
    EXPECT_EQ(back.bPinned, 1u);

    // A run-time tabbed bar (no id of its own) is found again by its first
    // tab's id, which follows its -1.
    KivPMiniFrameRecord tabbed = Sample();
    tabbed.nBarID = -1;
    tabbed.nTabID = 0xA001;
    const std::string tabbedBytes = Store(tabbed);
    ASSERT_EQ(tabbedBytes.size(), 40u);
    const KivPMiniFrameRecord tabbedBack = Load(tabbedBytes);
    EXPECT_EQ(tabbedBack.nBarID, -1);
    EXPECT_EQ(tabbedBack.nTabID, 0xA001);
    EXPECT_EQ(tabbedBack.dwCaptionButtons, 3u);
    // Tries lengths 0 to 39. Length 36 would be a whole record for a bar with its own id, but the
    // -1 makes it four bytes short.
    for (size_t n = 0; n < tabbedBytes.size(); n++)
        EXPECT_TRUE(Refused(tabbedBytes.substr(0, n))) << "tabbed bar's record cut at " << n;
}

TEST(MiniFrameRecord, DamagedRecordsAreRefused) {
    struct Case {
        const char* what;
        void (*damage)(KivPMiniFrameRecord&);
    };
    const Case cases[] = {
        {"empty rectangle", [](KivPMiniFrameRecord& r) { r.right = r.left; }},
        {"corners swapped", [](KivPMiniFrameRecord& r) { std::swap(r.top, r.bottom); }},
        {"far off any screen", [](KivPMiniFrameRecord& r) { r.left = -5000000; }},
        {"huge frame", [](KivPMiniFrameRecord& r) { r.right = r.left + 200000; }},
        {"unknown caption button", [](KivPMiniFrameRecord& r) { r.dwCaptionButtons = 0x100; }},
        {"pin neither 0 nor 1", [](KivPMiniFrameRecord& r) { r.bPinned = 7; }},
        {"visible neither 0 nor 1", [](KivPMiniFrameRecord& r) { r.bVisible = 0xFFFFFFFF; }},
        {"child window style", [](KivPMiniFrameRecord& r) { r.dwStyle |= 0x40000000; }},
        {"bar id below -1", [](KivPMiniFrameRecord& r) { r.nBarID = -7; }},
        {"tabbed bar without a tab", [](KivPMiniFrameRecord& r) { r.nBarID = -1; }},
    };
    for (const Case& c : cases) {
        // A fresh sample for each case keeps one damage from hiding another.
        KivPMiniFrameRecord rec = Sample();
        c.damage(rec);
        // Store runs before Refused enters its try block, so Write has to store the damaged values
        // without throwing; the refusal must come from Read.
        EXPECT_TRUE(Refused(Store(rec))) << c.what;
    }
    // Cut anywhere, the record is refused.
    const std::string bytes = Store(Sample());
    for (size_t n = 0; n < bytes.size(); n++)
        EXPECT_TRUE(Refused(bytes.substr(0, n))) << "cut at " << n;
}
