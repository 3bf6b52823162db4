// The string toolkit: node shapes, insertion, numbers and random ids.
#include <clocale>
#include <locale>
#include <set>

#include <gtest/gtest.h>

#include "keynote/KeynoteXmlHelper.h"

using nsKeynoteWriter::CXmlHelper;

namespace {

struct FloatCase {
    float value;
    const wchar_t* text;
};

const FloatCase kFloats[] = {
    {612.0f, L"612"},         {0.5f, L"0.5"},     {1234.5678f, L"1234.57"}, {1234567.0f, L"1.23457e+06"},
    {0.00001f, L"1e-05"},     {-3.0f, L"-3"},     {0.1f, L"0.1"},           {0.0f, L"0"},
    {100000.0f, L"100000"},   {1000000.0f, L"1e+06"}, {791.9999f, L"792"},  {595.2756f, L"595.276"},
};

void ExpectFloatTexts() {
    CXmlHelper xml;
    for (const FloatCase& item : kFloats) EXPECT_EQ(xml.ConvertValueToWStrByWStream(item.value), item.text) << item.value;
    // Integers take another path and keep all their digits, where the float 1000000 gives 1e+06.
    EXPECT_EQ(xml.ConvertValueToWStrByWStream(1000000), L"1000000");
    EXPECT_EQ(xml.ConvertValueToWStrByWStream(-42), L"-42");
}

}  // namespace

TEST(KeynoteXmlHelper, FloatAndIntTexts) { ExpectFloatTexts(); }

// German writes 0,5 for 0.5, so a conversion that followed the global locale would fail the same
// table here.
TEST(KeynoteXmlHelper, FloatTextsIgnoreACommaDecimalLocale) {
    std::locale saved;
    const char* cSaved = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the string the pointer refers to.
    std::string cName = cSaved ? cSaved : "C";
    try {
        // The constructor throws for an unknown locale before anything global has changed, so the
        // early exit has nothing to restore.
        std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (const std::exception&) {
        FAIL() << "de_DE.UTF-8 is not generated (tools/setup generates it)";
    }
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    ExpectFloatTexts();
    // Both locales belong to the whole process and must be put back, or later tests would run with
    // the German one.
    std::locale::global(saved);
    std::setlocale(LC_ALL, cName.c_str());
}

// The bool picks the form: true closes the tag in itself, false writes a start and an end tag.
TEST(KeynoteXmlHelper, NodeShapes) {
    CXmlHelper xml;
    EXPECT_EQ(xml.GetNode(false, L"sf:p", L""), L"<sf:p></sf:p>");
    EXPECT_EQ(xml.GetNode(true, L"sf:br", L""), L"<sf:br/>");
    EXPECT_EQ(xml.CreateAttriWStr(L"sfa:ID", L"x"), L" sfa:ID=\"x\"");
    EXPECT_EQ(xml.CreateNodeWStr(L"a"), L"<a></a>");
    EXPECT_EQ(xml.CreateSubNodeWStr(L"a"), L"<a/>");
    EXPECT_EQ(xml.GetNodeWithContentWStr(L"a", L"<b/>"), L"<a><b/></a>");
    EXPECT_EQ(xml.GetNodeWithAttriWStr(true, L"e", L"a", L"1", L"b", L"2", L"c", L"3"), L"<e a=\"1\" b=\"2\" c=\"3\"/>");
    // A count of 0 reads neither array.
    EXPECT_EQ(xml.GetNodeWithAttriWStr(true, 0, L"sf:tab", nullptr, nullptr), L"<sf:tab/>");
    const std::wstring names[] = {L"x", L"y"}, values[] = {L"1", L"2"};
    EXPECT_EQ(xml.GetNodeWithAttriWStr(false, 2, L"n", names, values), L"<n x=\"1\" y=\"2\"></n>");
}

// The text goes in front of the first marker, so with nested elements it lands in the innermost
// first one: in <a><b></b></a> the first "</" is at 6, inside b. Without a match the target stays
// unchanged, and an empty marker matches at 0.
TEST(KeynoteXmlHelper, CombineInsertsBeforeTheFirstEndTagOpener) {
    CXmlHelper xml;
    struct Case {
        const wchar_t* target;
        const wchar_t* marker;
        const wchar_t* result;
    } cases[] = {
        {L"<a></a>", L"</", L"<a>X</a>"},
        {L"<a><b></b></a>", L"</", L"<a><b>X</b></a>"},
        {L"<a/>", L"</", L"<a/>"},
        {L"abc", L"", L"Xabc"},
    };
    for (const Case& item : cases) {
        std::wstring target = item.target;
        xml.CombineWStr(target, L"X", item.marker);
        EXPECT_EQ(target, item.result) << item.target;
    }
    // 7 is none of the expected positions, so the call has to set the value itself.
    size_t position = 7;
    EXPECT_TRUE(xml.CanCombineWStr(L"abc", L"", position));
    EXPECT_EQ(position, 0u);
    EXPECT_TRUE(xml.CanCombineWStr(L"a</b>", L"</", position));
    EXPECT_EQ(position, 1u);
    EXPECT_FALSE(xml.CanCombineWStr(L"abc", L"</", position));
    EXPECT_EQ(position, std::wstring::npos);
}

TEST(KeynoteXmlHelper, RandomIdsAreUpperHexAndDistinct) {
    CXmlHelper xml;
    std::set<std::wstring> seen;
    for (int i = 0; i < 1000; ++i) {
        std::wstring id = xml.GetRandNumWString();
        ASSERT_EQ(id.size(), 32u);
        ASSERT_EQ(id.find_first_not_of(L"0123456789ABCDEF"), std::wstring::npos) << id;
        // The set drops duplicates, so its size reaches 1000 only if no id came twice.
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(KeynoteXmlHelper, SeededIdsRepeat) {
    CXmlHelper xml;
    nsIWork::SeedRandomIds(7);
    std::wstring first = xml.GetRandNumWString();
    // Seeding again restarts the sequence, so the next id must equal the first one and not
    // continue after it.
    nsIWork::SeedRandomIds(7);
    EXPECT_EQ(xml.GetRandNumWString(), first);
}
