/*
 * Checks run-time class information and exceptions thrown by pointer. Three small classes cover
 * the cases: one that is only dynamic, one that can be created, and one whose constructor throws.
 * The macros at namespace scope register them before a test starts, and the lookup by name relies
 * on that. The exception tests cover both ways to dispose of one, on the heap and on the stack.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "afx.h"

namespace {

class CShape : public CObject {
    DECLARE_DYNAMIC(CShape)
};
IMPLEMENT_DYNAMIC(CShape, CObject)

class CCircle : public CShape {
    DECLARE_DYNCREATE(CCircle)
public:
    int radius = 7;
};
IMPLEMENT_DYNCREATE(CCircle, CShape)

class CThrowing : public CObject {
    DECLARE_DYNCREATE(CThrowing)
public:
    // Throws on every construction, so CreateObject has to catch the exception and return null.
    CThrowing() { AfxThrowMemoryException(); }
};
IMPLEMENT_DYNCREATE(CThrowing, CObject)

}  // namespace

TEST(RuntimeClass, RecordsNamesBasesAndKinds) {
    CCircle c;
    EXPECT_STREQ(c.GetRuntimeClass()->m_lpszClassName, "CCircle");
    // 0xFFFF marks a class without a schema, which is why IsSerializable is false below.
    EXPECT_EQ(c.GetRuntimeClass()->m_wSchema, 0xFFFFu);
    EXPECT_TRUE(c.IsKindOf(RUNTIME_CLASS(CShape)));
    EXPECT_TRUE(c.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(c.IsKindOf(RUNTIME_CLASS(CException)));
    EXPECT_FALSE(c.IsKindOf(nullptr));
    EXPECT_FALSE(c.IsSerializable());
    EXPECT_TRUE(RUNTIME_CLASS(CCircle)->IsDerivedFrom(RUNTIME_CLASS(CShape)));
    EXPECT_FALSE(RUNTIME_CLASS(CShape)->IsDerivedFrom(RUNTIME_CLASS(CCircle)));
    CObject* p = &c;
    EXPECT_EQ(DYNAMIC_DOWNCAST(CShape, p), &c);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CException, p), nullptr);
}

TEST(RuntimeClass, CreatesByNameAndRefusesWhatCannotBeCreated) {
    EXPECT_EQ(CRuntimeClass::FromName("CCircle"), RUNTIME_CLASS(CCircle));
    // The lookup is case-sensitive.
    EXPECT_EQ(CRuntimeClass::FromName("ccircle"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);
    CObject* o = CRuntimeClass::CreateObject("CCircle");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(static_cast<CCircle*>(o)->radius, 7);
    delete o;
    EXPECT_EQ(CRuntimeClass::CreateObject("CShape"), nullptr);      // dynamic only
    EXPECT_EQ(CRuntimeClass::CreateObject("CNoSuchClass"), nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CThrowing)->CreateObject(), nullptr);  // a throwing constructor
}

TEST(Exceptions, ThrownByPointerWithTexts) {
    try {
        AfxThrowArchiveException(CArchiveException::badSchema, "x.sim");
        FAIL();
    } catch (CException* e) {
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CArchiveException)));
        auto* ae = static_cast<CArchiveException*>(e);
        EXPECT_EQ(ae->m_cause, CArchiveException::badSchema);
        EXPECT_EQ(ae->m_strFileName, "x.sim");
        char buf[8];
        EXPECT_TRUE(e->GetErrorMessage(buf, sizeof buf));
        // Eight bytes hold 7 characters and the terminator; a cut text still counts as success.
        EXPECT_EQ(std::strlen(buf), 7u);  // cut to the buffer
        EXPECT_FALSE(e->GetErrorMessage().IsEmpty());
        e->Delete();
    }
    CFileException fe(CFileException::fileNotFound, -1, "a.txt");
    EXPECT_EQ(fe.GetErrorMessage(), "The file was not found.");
    // Delete frees the object only while this flag is set, so it must be cleared for one on the
    // stack.
    fe.m_bAutoDelete = FALSE;
    fe.Delete();  // a stack object is not deleted
    EXPECT_EQ(CFileException::ErrnoToException(ENOENT), CFileException::fileNotFound);
    EXPECT_EQ(CFileException::ErrnoToException(ENOSPC), CFileException::diskFull);
}
