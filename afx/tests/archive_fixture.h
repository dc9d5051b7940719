// Classes shaped like the simulation model's elements and isotopes, and
// helpers to store into and load from bytes in memory.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "afx.h"
#include "afxcoll.h"

class CIsotop : public CObject {
    DECLARE_SERIAL(CIsotop)
public:
    CIsotop() = default;
    CIsotop(LPCTSTR name, float mass) : m_name(name), m_mass(mass) {}
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << m_mass << m_name;
        else
            ar >> m_mass >> m_name;
    }
    CString m_name;
    float m_mass = 0;
};

class CElem : public CObject {
    DECLARE_SERIAL(CElem)
public:
    CElem() = default;
    CElem(int z, LPCTSTR symbol) : m_symbol(symbol), m_z(z) {}
    ~CElem() override {
        for (INT_PTR i = 0; i < m_isotopes.GetSize(); ++i) delete m_isotopes[i];
    }
    void Serialize(CArchive& ar) override {
        m_isotopes.Serialize(ar);
        if (ar.IsStoring())
            ar << m_symbol << m_z << m_debye;
        else
            ar >> m_symbol >> m_z >> m_debye;
    }
    CObArray m_isotopes;
    CString m_symbol;
    int m_z = 0;
    double m_debye = 519.0;
};

// A list that owns its objects, as the model's lists do.
struct OwnedList : CObList {
    ~OwnedList() override {
        // The same object may be listed twice (a back-reference).
        std::vector<CObject*> seen;
        while (!IsEmpty()) {
            CObject* p = RemoveHead();
            bool dup = false;
            for (CObject* s : seen) dup = dup || s == p;
            if (!dup && p) {
                seen.push_back(p);
                delete p;
            }
        }
    }
};

using Bytes = std::vector<unsigned char>;

inline Bytes StoreBytes(const std::function<void(CArchive&)>& body) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        body(ar);
        ar.Close();
    }
    ULONGLONG n = file.GetLength();
    Bytes out(static_cast<size_t>(n));
    file.SeekToBegin();
    if (n) file.Read(out.data(), static_cast<UINT>(n));
    return out;
}

inline void LoadBytes(const Bytes& bytes, const std::function<void(CArchive&)>& body, int bufSize = 4096) {
    Bytes copy(bytes);
    CMemFile file(copy.empty() ? nullptr : copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load, bufSize);
    body(ar);
    ar.Close();
}

inline Bytes Hex(const char* text) {
    Bytes out;
    std::string digits;
    for (const char* p = text; *p; ++p)
        if (isxdigit(static_cast<unsigned char>(*p))) digits.push_back(*p);
    for (size_t i = 0; i + 1 < digits.size(); i += 2) out.push_back(static_cast<unsigned char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

inline Bytes Ascii(const char* s) { return Bytes(s, s + strlen(s)); }

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The cause of the archive or file exception that body throws, or -1 when
// it throws none.
inline int ThrownCause(const std::function<void()>& body) {
    try {
        body();
    } catch (CArchiveException* e) {
        int c = e->m_cause;
        e->Delete();
        return c;
    } catch (CFileException* e) {
        int c = 100 + e->m_cause;
        e->Delete();
        return c;
    }
    return -1;
}

// Whether body throws an exception object of the class (deleting it).
inline bool ThrowsKind(const std::function<void()>& body, CRuntimeClass* pClass) {
    try {
        body();
    } catch (CException* e) {
        bool ok = e->IsKindOf(pClass);
        e->Delete();
        return ok;
    }
    return false;
}
#define EXPECT_AFX_THROW(stmt, class_name) EXPECT_TRUE(ThrowsKind([&] { stmt; }, RUNTIME_CLASS(class_name)))
