#pragma once
// One Pages job in a scratch folder for the writer tests: its writer, the
// fragments it leaves per page and the index.xml of the finished package.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/StringHelper.h"
#include "PagesTestPages.h"
#include "pages/PagesWriter.h"
#include "support/TestSupport.h"

namespace pagestest {

using namespace nsPagesWriter;
class Job {
public:
    explicit Job(int pages, bool textBoxes = true) { EXPECT_TRUE(Start(pages, textBoxes)); }
    bool Start(int pages, bool textBoxes = true) {
        PagesJobSetup setup;
        setup.pageCount = pages;
        setup.outputPath = FromUtf8((m_dir / "out.pages").string());
        setup.tempFolder = FromUtf8(m_dir.path().string() + "/");
        setup.useTextBoxes = textBoxes;
        return writer.InitPagesConvert(setup);
    }
    // index.xml of the written package, empty when none was written.
    std::string Finish() {
        const bool ok = writer.WritePagesFile(L"");
        writer.Close();
        if (!ok) return {};
        std::string index;
        dvtest::RunCommand("unzip -p '" + Output().string() + "' index.xml", &index);
        return index;
    }
    std::filesystem::path Output() const { return m_dir / "out.pages"; }
    std::filesystem::path PackageDir() const { return m_dir / "TempCreateDir"; }
    std::filesystem::path Scratch(const std::string& name) const { return m_dir / name; }
    // The drawables written for page k, or empty.
    std::string Drawables(int page) const {
        std::filesystem::path file = PackageDir() / "tempStyle" / ("drawables" + std::to_string(page) + ".xml");
        return std::filesystem::exists(file) ? dvtest::ReadFile(file) : std::string();
    }
    std::string Body() const { return Joined(writer.bodyFiles()); }
    std::string GraphicStyles() const { return Joined(writer.graphicsFiles()); }
    static std::string Joined(const std::vector<std::string>& files) {
        std::string all;
        for (const auto& file : files) all += dvtest::ReadFile(file);
        return all;
    }

    CPagesWriter writer;

private:
    dvtest::ScratchDir m_dir;
};

inline size_t Count(const std::string& hay, const std::string& needle) {
    size_t found = 0;
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + needle.size())) ++found;
    return found;
}

inline CTextLine* Block(CLayout box, std::initializer_list<CTextBase*> children) {
    return Node(CTextBase::emBlock, box, children);
}
inline CTextLine* Flow(CLayout box, std::initializer_list<CTextBase*> blocks) { return Node(CTextBase::emFlow, box, blocks); }
// A flow of one block of one section of one line of the given words.
inline CTextLine* TextFlow(CLayout box, std::initializer_list<CTextWord*> words) {
    return Flow(box, {Block(box, {Section(box, {Line(words)})})});
}

}  // namespace pagestest
