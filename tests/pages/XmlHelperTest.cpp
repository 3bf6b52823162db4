/*
 * Pins the exact strings the XML helper returns: element forms, the place where content is
 * inserted, the text of numbers and the shape of random identifiers. The tests share no object and
 * compare whole strings, so a stray blank or quote fails them. The float test changes the locale
 * of the whole process and must put it back before later tests run.
 */
#include <clocale>
#include <locale>
#include <regex>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

#include "pages/XmlHelper.h"

using nsPagesWriter::CXmlHelper;
using nsPagesWriter::NodeForm;

TEST(PagesXmlHelper, ElementFormsHaveNoBlankBeforeTheSlash) {
    CXmlHelper xml;
    EXPECT_EQ(xml.GetNodeWithAttriWStr(NodeForm::Closed, L"sl:number", L"sfa:number", L"0", L"sfa:type", L"c"),
              L"<sl:number sfa:number=\"0\" sfa:type=\"c\"/>");
    EXPECT_EQ(xml.CreateSubNodeWStr(L"sf:br"), L"<sf:br/>");
    EXPECT_EQ(xml.GetNodeWithContentWStr(L"sf:p", L""), L"<sf:p></sf:p>");
    // An empty attribute list must leave no blank behind the element name.
    EXPECT_EQ(xml.GetNodeWithAttriWStr(NodeForm::Open, L"sf:x", std::vector<nsPagesWriter::XmlAttribute>{}),
              L"<sf:x></sf:x>");
    EXPECT_EQ(xml.GetNodeWithAttriWStr(NodeForm::Open, L"a", L"b", L"1", L"c", L"2", L"d", L"3"),
              L"<a b=\"1\" c=\"2\" d=\"3\"></a>");
}

TEST(PagesXmlHelper, ContentGoesBeforeTheFirstEndTagOnly) {
    CXmlHelper xml;
    std::wstring text = L"<a><b></b></a>";
    // The first "</" belongs to b, so X lands in the inner element and the end tag of a is left
    // alone.
    xml.CombineWStr(text, L"X", L"</");
    EXPECT_EQ(text, L"<a><b>X</b></a>");
    std::wstring closed = L"<a/>";
    xml.CombineWStr(closed, L"X", L"</");
    EXPECT_EQ(closed, L"<a/>");
    // The start value 99 shows that a failed search does not write to the position.
    size_t at = 99;
    EXPECT_FALSE(xml.CanCombineWStr(closed, L"</", at));
    EXPECT_EQ(at, 99u);
}

namespace {
struct FloatCase {
    float value;
    const wchar_t* text;
};
}  // namespace

TEST(PagesXmlHelper, FloatsTakeTheStreamFormInAnyProcessLocale) {
    // The texts have at most six significant digits, as a stream gives by default: 1234567 becomes
    // 1.23457e+06 and one third 0.333333.
    const FloatCase cases[] = {{792.0f, L"792"},        {595.28f, L"595.28"}, {1234567.0f, L"1.23457e+06"},
                               {0.00001f, L"1e-05"},    {0.5f, L"0.5"},       {12.5f, L"12.5"},
                               {1.0f / 3, L"0.333333"}, {-1.5f, L"-1.5"}};
    for (const auto& item : cases) EXPECT_EQ(CXmlHelper::ConvertValueToWStrByWStream(item.value), item.text) << item.text;
    // The GUI may set a comma-decimal locale for the whole process.
    ASSERT_TRUE(dvtest::SwitchedToLocale("de_DE.UTF-8"));
    // New streams take the global C++ locale, so a conversion relying on it would now write 0,5
    // for 0.5 and could group the digits of 1234567.
    const std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));
    for (const auto& item : cases) EXPECT_EQ(CXmlHelper::ConvertValueToWStrByWStream(item.value), item.text) << item.text;
    EXPECT_EQ(CXmlHelper::ConvertValueToWStrByWStream(1234567), L"1234567");
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");
}

TEST(PagesXmlHelper, RandomIdentifiersAreNewUpperCaseHex) {
    const std::wstring first = CXmlHelper::GetRandNumWString();
    const std::wstring second = CXmlHelper::GetRandNumWString();
    const std::wregex hex(L"^[0-9A-F]{32}$");
    EXPECT_TRUE(std::regex_match(first, hex));
    EXPECT_TRUE(std::regex_match(second, hex));
    EXPECT_NE(first, second);
}
