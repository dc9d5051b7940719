// Mutation fuzzing of the archive loader: corrupted files must load or throw
// an archive or file exception, never crash, leak or allocate without bound
// (the native build runs this under AddressSanitizer).
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "archive_fixture.h"

// Damages a valid archive at random and checks that loading it either works or throws an archive
// or file exception. Seed builds the good bytes, LoadAll reads them in the same order, and the
// test mutates a fresh copy for each run until it reaches a run or time limit. An exception of
// another kind is not caught here and fails the test.
IMPLEMENT_SERIAL(CIsotop, CObject, 1)
IMPLEMENT_SERIAL(CElem, CObject, 1)

namespace {

Bytes Seed() {
    return StoreBytes([](CArchive& ar) {
        OwnedList list;
        for (int e = 0; e < 3; ++e) {
            auto* el = new CElem(5 + e, e == 1 ? "Si" : "B");
            // The three elements get 1, 2 and 3 isotopes, so the seed holds repeated class tags as
            // well as new ones.
            for (int i = 0; i <= e; ++i) el->m_isotopes.Add(new CIsotop(e == 2 ? "a-longer-isotope-name" : "B10", 10.0f + i));
            list.AddTail(el);
        }
        list.AddTail(static_cast<CObject*>(nullptr));
        list.Serialize(ar);
        CStringList names;
        names.AddTail("x");
        // 300 characters need more than a one-byte length, which puts the longer prefix within
        // reach of the mutations.
        names.AddTail(CString('y', 300));
        names.Serialize(ar);
        CDWordArray d;
        d.Add(1);
        d.Add(2);
        d.Serialize(ar);
    });
}

void LoadAll(const Bytes& bytes) {
    OwnedList list;
    CStringList names;
    CDWordArray d;
    // The 64-byte buffer forces many refills, some of them inside the long string.
    LoadBytes(bytes, [&](CArchive& ar) {
        ar.SetBackReferencesAllowed(FALSE);  // the lists own their objects
        list.Serialize(ar);
        names.Serialize(ar);
        d.Serialize(ar);
    }, 64);
}

}  // namespace

TEST(ArchiveFuzz, CorruptedFilesFailCleanly) {
    const Bytes seed = Seed();
    LoadAll(seed);  // the seed itself loads
    // A fixed seed gives the same sequence of mutations each time; the clock affects only how far
    // it gets.
    std::mt19937 rng(12345);
    const BYTE interesting[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    int runs = 0, failures = 0;
    for (; runs < 200000 && std::chrono::steady_clock::now() < deadline; ++runs) {
        Bytes b = seed;
        int edits = 1 + static_cast<int>(rng() % 4);
        // The empty test is needed because cutting at position 0 leaves no bytes, and the next
        // remainder would divide by zero.
        for (int k = 0; k < edits && !b.empty(); ++k) {
            size_t at = rng() % b.size();
            switch (rng() % 6) {
            case 0: b[at] = static_cast<BYTE>(rng()); break;
            case 1: b[at] = interesting[rng() % sizeof interesting]; break;
            // Flips a single bit.
            case 2: b[at] ^= static_cast<BYTE>(1u << (rng() % 8)); break;
            case 3: b.resize(at); break;
            case 4: b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), static_cast<BYTE>(rng())); break;
            default: b.erase(b.begin() + static_cast<std::ptrdiff_t>(at)); break;
            }
        }
        try {
            LoadAll(b);
        } catch (CArchiveException* e) {
            ++failures;
            e->Delete();
        } catch (CFileException* e) {
            ++failures;
            e->Delete();
        }
    }
    // Guards against a test that passes because it hardly ran, or because no mutation did damage.
    EXPECT_GT(runs, 100);
    EXPECT_GT(failures, 0);
}
