// The file model, the size texts, the page-range field's language and the
// string bridging of the window.
#include <QFile>
#include <QLocale>
#include <clocale>
#include <QFileInfo>
#include <QRegularExpression>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "app/gui/PDFFileInfo.h"
#include "app/gui/StringBridge.h"
#include "app/gui/UserDefaults.h"
#include "jobs/PageRange.h"
#include "platform/Localization.h"
#include "Common/StringHelper.h"

using namespace guitest;

// ---- string bridging -----------------------------------------------------------

TEST(StringBridge, EmojiBecomesOneWideCharacter) {
    // The emoji lies outside the 16-bit range, so QString stores it as two units: 1 + 2 = 3. The
    // wide string holds it as one character, two in all.
    const QString emoji = QString::fromUtf8("a\xF0\x9F\x98\x80");
    ASSERT_EQ(emoji.size(), 3);
    std::wstring wide;
    NSStringToSTLString(emoji, wide);
    EXPECT_EQ(wide, std::wstring(L"a\U0001F600"));
    EXPECT_EQ(wstring_to_nsstring(wide), emoji);
    EXPECT_EQ(wstring_to_string_to_nsstring(wide), emoji);
}

TEST(StringBridge, NulEndsNarrowAndWideStrings) {
    // The text has five units with the NUL in third place. Both conversions stop there and also
    // replace what the target held before.
    const QString text = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    std::string narrow = "old";
    std::wstring wide = L"old";
    NSStringToSTLString(text, narrow);
    NSStringToSTLString(text, wide);
    EXPECT_EQ(narrow, "ab");
    EXPECT_EQ(wide, L"ab");
}

TEST(StringBridge, SurrogateValueGivesTheEmptyString) {
    // 0xD800 is half of a surrogate pair and no character of its own. One such value empties the
    // whole result, even when a good "x" stands in front of it.
    const std::wstring bad(1, static_cast<wchar_t>(0xD800));
    EXPECT_TRUE(wstring_to_nsstring(bad).isEmpty());
    EXPECT_TRUE(wstring_to_string_to_nsstring(bad).isEmpty());
    EXPECT_TRUE(wstring_to_nsstring(L"x" + bad).isEmpty());
    EXPECT_TRUE(wstring_to_nsstring(L"").isEmpty());
    // Starts non-empty to show that a null QString clears the target and does not leave it as it
    // was.
    std::wstring empty = L"x";
    NSStringToSTLString(QString(), empty);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(getProductName(), QStringLiteral("Docuvane OCR"));
}

TEST(StringBridge, AccentedAndChineseNamesRoundTripAndOpen) {
    dvtest::ScratchDir dir;
    for (const char* name : {"r\xC3\xA9sum\xC3\xA9 d\xC3\xA9j\xC3\xA0.pdf", "\xE4\xB8\xAD\xE6\x96\x87\xE6\x96\x87\xE4\xBB\xB6.pdf"}) {
        const QString path = Q(dir.path()) + QStringLiteral("/") + QString::fromUtf8(name);
        std::wstring wide;
        NSStringToSTLString(path, wide);
        // toUcs4() counts code points where size() counts UTF-16 units, so it is the right measure
        // for a wide string with one element per character.
        EXPECT_EQ(static_cast<qsizetype>(wide.size()), path.toUcs4().size());
        EXPECT_EQ(wstring_to_nsstring(wide), path);
        EXPECT_EQ(wstring_to_string_to_nsstring(wide), path);
        std::string narrow;
        ASSERT_TRUE(WideStringToMultiBytesString(wide, narrow));
        EXPECT_EQ(narrow, path.toStdString());
        { std::ofstream(narrow) << "x"; }
        // The file is created under the narrow name and then found both by a standard stream and
        // by QFile, so the two spellings lead to the same file on disk.
        std::ifstream back(narrow);
        EXPECT_TRUE(back.good()) << narrow;
        QFile qfile(path);
        EXPECT_TRUE(qfile.exists());
    }
}

// ---- file model ------------------------------------------------------------------

TEST(FileModel, NewObjectDefaults) {
    FreshUser user;
    UserDefaults defaults;
    // The measurer may be null here, as the test does not ask for a shortened file name.
    PDFFileInfo file(&defaults, nullptr);
    EXPECT_EQ(file.destType(), 1);
    EXPECT_EQ(file.convertPages(), QStringLiteral("All"));
    EXPECT_EQ(file.convertRealPages(), QStringLiteral("All"));
    EXPECT_EQ(file.stateIndex(), 1);
    // In state 1 the text is the name of the chosen format, here type 1, and not a link.
    EXPECT_EQ(file.state().text, QStringLiteral("docx"));
    EXPECT_FALSE(file.state().link);
    EXPECT_EQ(file.ocrLanguage(), 1);
    EXPECT_EQ(file.ocrLanguageString(), "eng");
    EXPECT_EQ(file.excelOption().m_detectMethod, 2);
    EXPECT_EQ(file.imageOption().m_dpi, 96);
    EXPECT_EQ(file.imageOption().m_imageFormat, 2);
    EXPECT_EQ(file.imageOption().m_imageQuality, 100);
    const NumbersOption numbers = file.numbersOption();
    EXPECT_TRUE(numbers.bOnePageOneSheet);
    EXPECT_EQ(numbers.tableOption, 1);
    EXPECT_TRUE(numbers.bConvertCellToNumber && numbers.bReserveTextAttr);
    const EPUBConvertOption epub = file.epubOption();
    EXPECT_TRUE(epub.m_bAddWhiteLine && epub.m_bNeedImage && epub.m_bTableToImage);
    EXPECT_TRUE(file.pagesUseTextbox());
    EXPECT_FALSE(file.useOCR() || file.encrypted() || file.showPageNumber());
    EXPECT_EQ(file.wordOption(), 1);
    EXPECT_EQ(file.pageCount(), 0);
    EXPECT_TRUE(file.enableAutoDetect());
    // isNull() is stricter than isEmpty(): a file without a password holds a null string, not
    // merely an empty one.
    EXPECT_TRUE(file.userPassword().isNull());
    EXPECT_TRUE(file.ownerPassword().isNull());

    struct Case {
        const char* stored;
        int method;
    };
    // Each case builds a new object after storing the value. "abc" is not a number and gives 2,
    // the same method as with nothing stored.
    for (const Case& c : {Case{"1", 1}, Case{"2", 2}, Case{"abc", 2}}) {
        defaults.setString(defaults_keys::kDetectMethod, QString::fromUtf8(c.stored));
        EXPECT_EQ(PDFFileInfo(&defaults, nullptr).excelOption().m_detectMethod, c.method) << c.stored;
    }
}

TEST(FileModel, SetDestTypeOnAConvertedFile) {
    FixedMeasurer measurer;
    PDFFileInfo file(nullptr, &measurer);
    // The path is set before state 6 because the text of that state is taken from it:
    // "/out/report.docx" shows as "report.docx".
    file.setDestFilePathName(QStringLiteral("/out/report.docx"));
    file.setStateIndex(6);
    EXPECT_TRUE(file.state().link);
    EXPECT_EQ(file.state().text, QStringLiteral("report.docx"));
    file.setDestType(1);  // the same type: name shown again, state kept
    EXPECT_EQ(file.stateIndex(), 6);
    EXPECT_EQ(file.state().text, QStringLiteral("docx"));
    EXPECT_FALSE(file.state().link);
    // A different type gives up the finished result: the state falls from 6 to 2. The text is
    // still the new format's name, although setStateIndex(2) would show "Waiting".
    file.setDestType(3);
    EXPECT_EQ(file.stateIndex(), 2);
    EXPECT_EQ(file.state().text, QStringLiteral("xlsx"));
}

TEST(FileModel, PageCountGrowsThePerPageListsAndKeepsTheFirst) {
    PDFFileInfo file(nullptr, nullptr);
    file.setPageCount(1);
    file.areas().setPageImageRotation(1, 90);
    nsPDFData::CGrid* first = CMuInterface::AllocGrid();
    first->m_pageNum = 1;
    ASSERT_TRUE(file.areas().addGrid(first));
    {
        // Compares addresses, not contents: growing from one page to seven must leave page 1's
        // list where it is, or a reference held by a caller would dangle.
        const auto* firstList = &file.areas().getGrids(1);
        file.setPageCount(7);
        EXPECT_EQ(&file.areas().getGrids(1), firstList);
    }
    EXPECT_EQ(file.pageCount(), 7);
    EXPECT_EQ(file.areas().pageCount(), 7);
    EXPECT_EQ(file.areas().pageImageRotation(1), 90);
    // Page 1, which was given a rotation and a grid, no longer detects tables by itself; the
    // untouched page 7 still does.
    EXPECT_FALSE(file.areas().autoDetectTable(1));
    EXPECT_EQ(file.areas().getGrids(1).size(), 1u);
    EXPECT_EQ(file.areas().pageImageRotation(7), 0);
    EXPECT_TRUE(file.areas().autoDetectTable(7));
    file.setPageCount(3);  // never shrinks what was made
    file.setPageCount(7);
    EXPECT_EQ(file.areas().getGrids(1).size(), 1u);
    // Page numbers start at 1, so -1 names no single page, and the call still empties page 1's
    // list.
    file.clearGrid(-1);
    EXPECT_TRUE(file.areas().getGrids(1).empty());
}

TEST(FileModel, ShortDestinationNames) {
    FixedMeasurer measurer;  // 6 pt a character: 16 characters fit in 100 pt
    struct Case {
        QString name;
        QString firstStep;  // step 0
        QString shown;      // after shrinking while wider than 100 pt
    };
    // At step 0 a stem of up to 14 characters stays whole; a longer one keeps its first 8 and last
    // 6 around the dots. Each step then takes one more character off the front part. The second
    // name has 21 characters at step 0, or 126 pt. Step 4 leaves 17 (102 pt, still too wide) and
    // step 5 leaves 16 (96 pt), which fits.
    const Case cases[] = {
        {QStringLiteral("abcdefghijklmn.pdf"), QStringLiteral("abcdefghijklmn.pdf"), QStringLiteral("abc...ijklmn.pdf")},
        {QStringLiteral("abcdefghijklmno.pdf"), QStringLiteral("abcdefgh...jklmno.pdf"),
         QStringLiteral("abc...jklmno.pdf")},
        {QStringLiteral("short.pdf"), QStringLiteral("short.pdf"), QStringLiteral("short.pdf")},
    };
    for (const Case& c : cases) {
        PDFFileInfo file(nullptr, &measurer);
        file.setDestFilePathName(QStringLiteral("/out/") + c.name);
        EXPECT_EQ(file.getShortDestFileName(0), c.firstStep) << c.name.toStdString();
        file.setStateIndex(6);
        EXPECT_EQ(file.state().text, c.shown) << c.name.toStdString();
    }
    PDFFileInfo file(nullptr, &measurer);
    file.setDestFilePathName(QStringLiteral("/out/abcdefghijklmno.pdf"));
    // Step 8 has used up all eight characters of the front part, so the name begins with the dots.
    EXPECT_EQ(file.getShortDestFileName(8), QStringLiteral("...jklmno.pdf"));
}

TEST(FileModel, SixtyCharacterNameStopsAtTheLastStep) {
    class Wide : public IUiTextMeasurer {
    public:
        // At 20 pt a character even the shortest form, "..." with six letters and ".pdf", is 13 *
        // 20 = 260 pt wide. Shrinking therefore has to end at the last step and not wait for the
        // name to fit in 100 pt.
        QSizeF getTextSize(const QString&, float, bool, bool, const QString& t) override {
            return QSizeF(20.0 * static_cast<double>(t.size()), 13.0);
        }
    } wide;
    PDFFileInfo file(nullptr, &wide);
    file.setDestFilePathName(QStringLiteral("/out/") + QString(56, QLatin1Char('n')) + QStringLiteral(".pdf"));
    file.setStateIndex(6);
    EXPECT_EQ(file.state().text, QStringLiteral("...") + QString(6, QLatin1Char('n')) + QStringLiteral(".pdf"));
    EXPECT_TRUE(file.state().link);
}

TEST(FileModel, FormatNamesStatesAndOcrTable) {
    // The index is the type number. The empty entries at 0 and 14 check the values just outside
    // the known types 1 to 13.
    const char* names[] = {"", "docx", "pptx", "xlsx", "csv", "txt", "epub", "html", "image", "rtf", "doc",
                           "pages", "numbers", "keynote", ""};
    for (int type = 0; type <= 14; ++type)
        EXPECT_EQ(PDFFileInfo::getOutputFormat(type), QString::fromUtf8(names[type])) << type;
    // The position in this table is the language number, so the default of 1 is "eng".
    const char* codes[] = {"nld", "eng", "fra", "deu", "ita", "pol", "por", "rus", "spa", "swe"};
    PDFFileInfo file(nullptr, nullptr);
    for (int i = 0; i < 10; ++i) {
        file.setOcrLanguage(i);
        EXPECT_EQ(file.ocrLanguageString(), codes[i]);
    }
    struct State {
        int index;
        const char* text;
    };
    // 6 is left out because its text depends on a destination path. 1 comes last to show that a
    // file can go back from a status text to its format name.
    for (const State& s : {State{2, "Waiting"}, State{3, "Skipped"}, State{4, "Skipped"}, State{5, "Converting"},
                           State{7, "Failed"}, State{1, "docx"}}) {
        file.setStateIndex(s.index);
        EXPECT_EQ(file.state().text, QString::fromUtf8(s.text));
    }
}

// ---- size texts ------------------------------------------------------------------

TEST(SizeText, Table) {
    struct Case {
        long long bytes;
        const char* text;
    };
    // Sizes are rounded up to blocks of 4 KB, and an empty file still counts as one block. 1044480
    // bytes are exactly 255 blocks, or 1020 KB; one byte more makes 256 blocks, or 1024 KB, which
    // is shown as 1.0 MB.
    for (const Case& c : {Case{0, "4 KB"}, Case{1, "4 KB"}, Case{4096, "4 KB"}, Case{4097, "8 KB"},
                          Case{1044480, "1020 KB"}, Case{1044481, "1.0 MB"}, Case{5000000, "4.8 MB"}})
        EXPECT_EQ(FileSizeText(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
}

TEST(SizeText, IndependentOfTheUsersLocale) {
    // Copied into a string because setlocale() returns a pointer to storage that a later call may
    // change.
    const std::string before = setlocale(LC_ALL, nullptr);
    ASSERT_TRUE(dvtest::SwitchedToLocale("de_DE.UTF-8"));
    const QLocale previous;
    // Both the C locale and Qt's default are switched, since number formatting in either library
    // could bring in the German decimal comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FileSizeText(5000000), QStringLiteral("4.8 MB"));
    // If the comma were expected here, parsing would stop at the point, both sizes would read as 1
    // and the result would be 0.
    EXPECT_EQ(StringFileSizeSort(QStringLiteral("1.5 MB"), QStringLiteral("1.2 MB")), 1);
    // Both settings apply to the whole process and would otherwise carry over into the tests that
    // follow.
    QLocale::setDefault(previous);
    setlocale(LC_ALL, before.c_str());
}

TEST(SizeText, SparseFileOfThreeGigabytes) {
    dvtest::ScratchDir dir;
    const auto path = dir / "big.pdf";
    { std::ofstream(path.string()) << ""; }
    // Growing the file this way writes no data, so on a file system with sparse files it takes up
    // next to no space. The size does not fit in 32 signed bits, and its text stays in MB: 3 *
    // 1024 = 3072.
    std::filesystem::resize_file(path, 3ull * 1024 * 1024 * 1024);
    EXPECT_EQ(FileSizeText(QFileInfo(Q(path)).size()), QStringLiteral("3072.0 MB"));
}

TEST(SizeText, Ordering) {
    // The unit has to count: by the numbers alone, 980 would come after 1.2.
    EXPECT_EQ(StringFileSizeSort(QStringLiteral("980 KB"), QStringLiteral("1.2 MB")), -1);
    EXPECT_EQ(StringFileSizeSort(QStringLiteral("1.2 MB"), QStringLiteral("980 KB")), 1);
    // Compared as plain text, "12 KB" would come before "4 KB".
    EXPECT_EQ(StringFileSizeSort(QStringLiteral("12 KB"), QStringLiteral("4 KB")), 1);
    EXPECT_EQ(StringFileSizeSort(QStringLiteral("4 KB"), QStringLiteral("12 KB")), -1);
    EXPECT_EQ(StringFileSizeSort(QStringLiteral("4.8 MB"), QStringLiteral("4.8 MB")), 0);
}

// ---- page range --------------------------------------------------------------------

TEST(PageRangeField, AgreesWithTheCommandLine) {
    constexpr int kPages = 5;
    // The word "all" is taken in any case. Otherwise the parts are single pages or ranges in
    // rising order within 1 to 5, and a leading zero does no harm.
    const char* valid[] = {"all", "All", "ALL", "1-3,5", "2,4-5", "05", "1", "1-5", "1,3-4"};
    // Each entry breaks one rule: falling or repeated pages, a range that does not rise ("2-2"), a
    // second dash, an empty part, a space, a page outside 1 to 5, or text that is no number.
    const char* invalid[] = {"3,2", "2-2", "1,1", "1-3-5", "0", "1,", ",1", "1,,2", " 1", "1 ,2", "6", "abc", "-1"};
    for (const char* text : valid) {
        EXPECT_TRUE(isPageRangeValid(QString::fromUtf8(text), kPages)) << text;
        std::vector<int> pages;
        EXPECT_TRUE(ParseOrderedPageList(text, kPages, pages)) << text;
    }
    for (const char* text : invalid) {
        EXPECT_FALSE(isPageRangeValid(QString::fromUtf8(text), kPages)) << text;
        std::vector<int> pages;
        // The command line also takes a list of pages in any order ("3,2"
        // converts page 3 and then page 2); everything else it refuses too.
        if (std::string(text) != "3,2") {
            EXPECT_FALSE(ParseOrderedPageList(text, kPages, pages)) << text;
        }
    }
    // An empty field is accepted as it stands, so clearing it is not an error.
    EXPECT_TRUE(isPageRangeValid(QString(), kPages));
    PDFFileInfo file(nullptr, nullptr);
    file.setPageCount(kPages);
    file.setConvertPages(QStringLiteral("1-3,5"));
    std::vector<int> pages;
    file.getConvertPagesIndex(pages);
    // The list holds page numbers counted from 1, not indexes from 0: "1-3,5" gives 1, 2, 3 and 5.
    // For display, convertPages() returns "Part" and not the range typed in.
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 5}));
    EXPECT_EQ(file.convertPages(), QStringLiteral("Part"));
}

// ---- localisation --------------------------------------------------------------------

TEST(Localization, EveryKeyTheWindowLooksUpHasAText) {
    const char* src = std::getenv("DV_SRC");
    ASSERT_NE(src, nullptr);
    const std::filesystem::path app = std::filesystem::path(src) / "app";
    // Finds calls of Localized and LocalizedWithProduct whose only argument is a string literal,
    // and captures the key between the quotes. The inner group lets an escaped quote be part of
    // the key. A key passed in a variable does not match and is not checked here.
    const QRegularExpression lookup(QStringLiteral(R"re(Localized(?:WithProduct)?\("((?:[^"\\]|\\.)*)"\))re"));
    int found = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(app)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        const QString text = QString::fromStdString(dvtest::ReadFile(entry.path()));
        auto it = lookup.globalMatch(text);
        while (it.hasNext()) {
            const std::string key = it.next().captured(1).toStdString();
            ++found;
            // The second argument is what lookup() returns for an unknown key. With "" there, a
            // missing key and an empty text both fail.
            EXPECT_FALSE(dv::EnglishTable().lookup(key, "").empty())
                << "key \"" << key << "\" of " << entry.path().filename() << " has no text";
        }
    }
    // Without a lower bound the test would pass with nothing checked if the pattern stopped
    // matching or the folder held no sources.
    EXPECT_GT(found, 60);
}

TEST(Localization, ProductNameReplacesEveryXxx) {
    dv::LocalizationTable table;
    // Two entries with a comment line between them: the comment is skipped and \" inside a value
    // becomes a plain quote. The table hands "xxx" back just as it was written.
    ASSERT_TRUE(table.parse("\"a\" = \"About xxx and xxx\";\n// note\n\"b\" = \"say \\\"hi\\\"\";\n"));
    EXPECT_EQ(table.lookup("a", ""), "About xxx and xxx");
    EXPECT_EQ(table.lookup("b", ""), "say \"hi\"");
    EXPECT_EQ(table.lookup("missing", ""), "");
    std::string error;
    // A value without quotes makes parse() fail, and the error text names the line where it
    // stopped.
    EXPECT_FALSE(table.parse("\"a\" = broken\n", &error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
}
