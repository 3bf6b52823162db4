// A slide's linked words find their relationship by its kind and target
// rather than by a scan of the list: the click element and the list are
// those of the scan, on a slide of many links with pictures and repeats
// among them.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PptxTestPages.h"
#include "pptx/WordWriter.h"

using namespace pptxtest;
using PptxWriter::CWordWriter;
using PptxWriter::RelationshipList;
using PptxWriter::RunEnd;

namespace {

// The click element as the scan of the list gave it (the list grows alike).
std::wstring ScannedClick(const CTextWord& word, std::vector<std::pair<unsigned long, std::wstring>>& list) {
    const auto& link = word.m_link;
    if (link.m_iLinkType == -1) return {};
    const unsigned long kind = static_cast<unsigned long>(link.m_iLinkType);
    for (size_t p = 0; p < list.size(); ++p)
        if (list[p].first == kind && list[p].second == link.m_strLinkTarget) {
            if (kind == PptxWriter::emRelPageLink) return {};
            return L"<a:hlinkClick r:id=\"rId" + std::to_wstring(p + 2) + L"\"/>";
        }
    if (kind != PptxWriter::emRelWebLink && kind != PptxWriter::emRelMailLink) return {};
    list.emplace_back(kind, link.m_strLinkTarget);
    return L"<a:hlinkClick r:id=\"rId" + std::to_wstring(list.size() + 1) + L"\"/>";
}

TEST(PptxLinks, ManyLinkedWordsGetTheRelationshipsOfTheScan) {
    std::mt19937 random(17);
    RelationshipList rels;
    std::vector<std::pair<unsigned long, std::wstring>> scanned;
    for (int k = 0; k < 3000; ++k) {
        if (k % 50 == 0) {
            // A picture between the words takes a position of its own.
            const std::wstring media = std::to_wstring(k) + L"image";
            rels.emplace_back(PptxWriter::emRelPicture, media);
            scanned.emplace_back(PptxWriter::emRelPicture, media);
        }
        std::unique_ptr<CTextWord> w(Word(L"w", 10.0f, L"Arial"));
        const int kind = int(random() % 5) - 1;  // none, web, mail, page, and an unknown kind
        w->m_link.m_iLinkType = kind;
        if (kind != -1) w->m_link.m_strLinkTarget = L"http://example.org/" + std::to_wstring(random() % 400);
        if (k % 97 == 0 && kind != -1) w->m_link.m_strLinkTarget = std::to_wstring(k % 50) + L"image";
        bool cjk = false;
        const std::wstring attrs = CWordWriter::letsGetWordAttrString(*w, rels, cjk);
        const std::wstring click = ScannedClick(*w, scanned);
        EXPECT_EQ(attrs.find(L"<a:hlinkClick") == std::wstring::npos, click.empty()) << "word " << k;
        if (!click.empty()) {
            EXPECT_NE(attrs.find(click), std::wstring::npos) << "word " << k;
        }
        ASSERT_EQ(rels.size(), scanned.size()) << "word " << k;
    }
    for (size_t p = 0; p < scanned.size(); ++p) EXPECT_EQ(rels[p], scanned[p]) << p;
}

}  // namespace
