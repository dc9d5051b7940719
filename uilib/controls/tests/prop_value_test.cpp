// The text forms of row values, per VARIANT type: what a row shows, what
// an edited text turns into, and which texts are refused (the old value
// stays).
#include <gtest/gtest.h>

#include "KivPPropValue.h"

namespace {

VARIANT Make(VARTYPE vt) {
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    return v;
}

// Ties a typed VARIANT to its cleanup: a BSTR stored in v belongs to this object and is freed by
// VariantClear at the end of the scope, so a test must not free it itself.
struct Owned {
    VARIANT v;
    explicit Owned(VARTYPE vt) : v(Make(vt)) {}
    ~Owned() { VariantClear(&v); }
    // Drops the formatter's return value, so a type it refuses is seen here only through the text
    // it leaves in s.
    std::string Text() const {
        CString s;
        KivPFormatPropValue(v, "Yes", "No", s);
        return std::string(s);
    }
    BOOL Scan(const char* text) { return KivPScanPropValue(v, CString(text), "Yes"); }
};

TEST(PropValue, FormatsEveryTypeOfTheRows) {
    Owned b(VT_UI1), b0(VT_UI1), i2(VT_I2), i4(VT_I4), in(VT_INT), u2(VT_UI2), u4(VT_UI4), un(VT_UINT), r4(VT_R4),
        r8(VT_R8), t(VT_BOOL), f(VT_BOOL), s(VT_BSTR), bad(VT_DATE);
    b.v.bVal = 'Q';
    i2.v.iVal = -12;
    // Written as a subtraction because 2147483648 does not fit a 32-bit long, so the minimum
    // cannot be written as one negated literal.
    i4.v.lVal = -2147483647 - 1;
    in.v.intVal = 77;
    u2.v.uiVal = 65535;
    u4.v.ulVal = 4294967295u;
    un.v.uintVal = 3;
    r4.v.fltVal = 2.5f;
    r8.v.dblVal = 2500.0;
    t.v.boolVal = VARIANT_TRUE;
    f.v.boolVal = VARIANT_FALSE;
    // The literal is split after \xf1 because a hex escape takes every hex digit that follows, and
    // the "ad" of "ado" would be read as part of it.
    s.v.bstrVal = KivPAllocBstr("Da\xf1" "ado \x80");  // n with tilde, euro sign
    struct {
        // A reference, since a copied Owned would clear the same BSTR a second time.
        const Owned& o;
        const char* text;
    } cases[] = {
        {b, "Q"},          {b0, ""},          {i2, "-12"},        {i4, "-2147483648"}, {in, "77"},
        {u2, "65535"},     {u4, "4294967295"}, {un, "3"},          {r4, "2.500000"},    {r8, "2500.000000"},
        {t, "Yes"},        {f, "No"},         {s, "Da\xf1" "ado \x80"}, {bad, kivPropErrorText},
    };
    for (const auto& c : cases) EXPECT_EQ(c.o.Text(), c.text) << "type " << c.o.v.vt;
    CString text;
    EXPECT_FALSE(KivPFormatPropValue(bad.v, "Yes", "No", text));
    EXPECT_FALSE(KivPIsPropValueType(VT_DATE));
    EXPECT_TRUE(KivPIsPropValueType(VT_UINT));
}

// Numbers may have leading blanks and a sign, and text after the number is ignored: "12 apples"
// gives 12. VT_UI1 takes the first character. VT_BOOL refuses nothing: a text other than the exact
// "Yes" means false.
TEST(PropValue, ScansTextIntoTheSameType) {
    struct {
        VARTYPE vt;
        const char* text;
        const char* shown;  // the value's text afterwards
    } cases[] = {
        {VT_I2, "  -42", "-42"},         {VT_I2, "+7xyz", "7"},        {VT_I4, "2147483647", "2147483647"},
        {VT_INT, "-5", "-5"},            {VT_UI2, "65535", "65535"},   {VT_UI4, "4294967295", "4294967295"},
        {VT_UINT, "12 apples", "12"},    {VT_R4, "1.5", "1.500000"},   {VT_R8, " 2.5e3", "2500.000000"},
        {VT_R8, "-0.125abc", "-0.125000"}, {VT_UI1, "xyz", "x"},       {VT_UI1, "", ""},
        {VT_BOOL, "Yes", "Yes"},         {VT_BOOL, "yes", "No"},      {VT_BOOL, "", "No"},
        {VT_BSTR, "anything, at all", "anything, at all"},
    };
    for (const auto& c : cases) {
        Owned o(c.vt);
        // Starts from true, so the "No" expected for "yes" and "" must come from the scan and not
        // from the initial value.
        if (c.vt == VT_BOOL) o.v.boolVal = VARIANT_TRUE;
        ASSERT_TRUE(o.Scan(c.text)) << c.text;
        EXPECT_EQ(o.v.vt, c.vt) << "the type stays";
        EXPECT_EQ(o.Text(), c.shown) << c.text;
    }
}

// Several cases lie just past a limit, such as 32768 for VT_I2 and 4294967296 for VT_UI4; 1e39 is
// too large for a float but would fit a double.
TEST(PropValue, RefusedTextsKeepTheOldValue) {
    struct {
        VARTYPE vt;
        const char* text;
    } cases[] = {
        {VT_I4, ""},         {VT_I4, "abc"},         {VT_I4, "-"},          {VT_I4, "2147483648"},
        {VT_I4, "99999999999999999999"}, {VT_I2, "32768"}, {VT_I2, "-32769"}, {VT_UI2, "-1"},
        {VT_UI4, "4294967296"}, {VT_UINT, "-3"},     {VT_INT, " x1"},       {VT_R4, ""},
        {VT_R4, "1e39"},     {VT_R4, "nan"},         {VT_R8, "abc"},        {VT_R8, "inf"},
        {VT_R8, "-infinity"}, {VT_R8, "1e999"},      {VT_R8, "   "},        {VT_DATE, "1"},
    };
    for (const auto& c : cases) {
        Owned o(c.vt);
        // Clears the eight value bytes first, so types without a seed below also have a defined
        // old value.
        o.v.llVal = 0;
        if (c.vt == VT_R8) o.v.dblVal = 3.25;
        if (c.vt == VT_R4) o.v.fltVal = 3.25f;
        // The four 32-bit members share storage in the union, so one write seeds them all. Being
        // nonzero, 11 reveals a refused text that stored 0.
        if (c.vt == VT_I4 || c.vt == VT_INT || c.vt == VT_UI4 || c.vt == VT_UINT) o.v.lVal = 11;
        if (c.vt == VT_I2 || c.vt == VT_UI2) o.v.iVal = 11;
        // For VT_DATE this is the error text before and after, so that case rests on the FALSE
        // result and the unchanged type.
        std::string before = o.Text();
        EXPECT_FALSE(o.Scan(c.text)) << c.vt << " \"" << c.text << "\"";
        EXPECT_EQ(o.Text(), before) << c.text;
        EXPECT_EQ(o.v.vt, c.vt);
    }
}

// Pieces are trimmed but empty ones are kept: "  a ;b;; c " gives four, "7," gives two, and an
// empty text gives one empty piece.
TEST(PropValue, SplitsCompositeTextAtTheDelimiter) {
    struct {
        const char* text;
        char delim;
        std::vector<std::string> pieces;
    } cases[] = {
        {"4,5", ',', {"4", "5"}},
        {"1, 2, 3", ',', {"1", "2", "3"}},
        {"  a ;b;; c ", ';', {"a", "b", "", "c"}},
        {"", ',', {""}},
        {"7,", ',', {"7", ""}},
    };
    for (const auto& c : cases) {
        CStringArray pieces;
        KivPSplitCompositeText(c.text, c.delim, pieces);
        std::vector<std::string> got;
        for (INT_PTR i = 0; i < pieces.GetSize(); ++i) got.emplace_back(pieces[i]);
        EXPECT_EQ(got, c.pieces) << c.text;
    }
}

TEST(PropValue, BstrTextRoundTripsWindows1252) {
    std::string all;
    // Starts at 1 because a zero byte would end the c_str() text early. The filter keeps 127 + 96
    // + 3 = 226 characters.
    for (int c = 1; c < 256; ++c)
        if (c < 0x80 || c >= 0xA0 || c == 0x80 || c == 0x8A || c == 0x9F) all.push_back(static_cast<char>(c));
    BSTR b = KivPAllocBstr(all.c_str());
    ASSERT_NE(b, nullptr);
    // Equal lengths mean each byte became exactly one UTF-16 unit, the euro sign at 0x80 included.
    EXPECT_EQ(SysStringLen(b), all.size());
    EXPECT_EQ(std::string(KivPBstrText(b)), all);
    SysFreeString(b);
}

}  // namespace
