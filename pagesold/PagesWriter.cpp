/*
 * Turns the analysed pages of a job into one zipped Pages package. InitPagesConvert comes first,
 * then WritePage for each page, then WritePagesFile; Close or Abandon ends the job. A page's
 * pictures, shapes, text boxes and tables gather in the page drawables, its running text becomes
 * paragraphs, and the styles they need are added to texts held for the whole job. Those held texts
 * can be spilled to files after each page, and WriteDocument later joins files and memory in a
 * fixed order. A cancel cuts the work short and makes the page or the final call return false.
 */
#include "pagesold/PagesWriter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "Common/FileHelper.h"
#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"
#include "pages/DrawableHelpers.h"

namespace nsPagesWriterOld {

using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextWord;

namespace {

// Text boxes stand above everything a PDF draws: their stacking order
// starts above the drawing orders of ordinary pages.
constexpr int kBaseTextBoxOrder = 0xffff;
// The standard empty paragraph made at init is this high; vertical gaps are
// paid in paragraphs of this height first.
constexpr float kStandardEmptyLine = 10.0f;
// A page with nothing on it still holds one empty paragraph of this height.
constexpr float kEmptyPageLine = 20.0f;
constexpr int kPageLink = 3;
// Pictures and shapes go below the text in paragraph layout.
constexpr int kBelowTextOrder = -1;
// A fill whose red, green and blue are each at least this is taken for the
// white page and draws nothing worth a shape.
constexpr double kNearWhiteFill = 250.0;

const wchar_t* const kEmptySpaceStyle = L"paragraph-style-emptyspace";
const wchar_t* const kDefaultTextBoxLayout = L"graphic-textbox-layout-style-default";
// The break of an empty paragraph and that of a text line are written apart.
const wchar_t* const kEmptyParagraphSectionBreak = L"<sf:sectbr />";
const wchar_t* const kLineSectionBreak = L"<sf:sectbr/>";
// The pages' spilled texts wait here, inside the package folder, until the
// final call; the folder is removed before the package is zipped.
const wchar_t* const kFragmentFolder = L"/tempStyle";

// Gives null for a null node, for a word and for a node of another class, so callers test one
// result before they read the child lists. The type tag is checked first, which spares words the
// dynamic cast.
const CTextLine* AsContainer(const CTextBase* node) {
    if (!node || node->m_type == CTextBase::emWord) return nullptr;
    return dynamic_cast<const CTextLine*>(node);
}

const CTextWord* AsWord(const CTextBase* node) {
    if (!node || node->m_type != CTextBase::emWord) return nullptr;
    return dynamic_cast<const CTextWord*>(node);
}

// Whether a graphic is written: a visible fill, or else a visible stroke on
// any segment (whatever its stroke flag). An alpha that is not a number
// counts as visible. This writer's near-white test takes all three
// components alike, unlike the second-generation writer's.
bool ShouldWriteGraphic(const nsPDFData::CGraphicsLine& graphic) {
    const auto& fill = graphic.m_fillColor;
    // A fill of 250, 250, 250 counts as white and is passed over, while 255, 255, 249 is drawn. A
    // graphic whose fill is passed over can still be written for its stroke.
    const bool nearWhite = fill.r >= kNearWhiteFill && fill.g >= kNearWhiteFill && fill.b >= kNearWhiteFill;
    if (graphic.m_bFill && !nearWhite && fill.a != 0) return true;
    for (const auto* segment : graphic.m_vecLineObjects)
        if (segment && segment->m_strokeColor.a != 0) return true;
    return false;
}

bool CarriesLink(const CTextWord& word) {
    return word.m_link.m_iLinkType != kPageLink && !word.m_link.m_strLinkTarget.empty();
}

// The caller appends a name that begins with a slash, so "/tmp//" is cut to "/tmp" first. The size
// test keeps a lone "/" and stops back() from being called on an empty string.
std::wstring WithoutTrailingSlash(std::wstring folder) {
    while (folder.size() > 1 && folder.back() == L'/') folder.pop_back();
    return folder;
}

}  // namespace

bool CPagesWriter::Fail(const std::string& why) {
    if (m_strError.empty()) m_strError = why;
    return false;
}

// ---------------------------------------------------------------- job frame

bool CPagesWriter::InitPagesConvert(const PagesOldJobSetup& setup) {
    // Whatever a cancelled job left is released before the new job starts.
    m_pStyleSheetHelper.emplace();
    m_pPageInfoHelper.emplace();
    m_pTextHelper.emplace(setup.widthFunc);
    m_pfnGetStringWidth = setup.widthFunc;
    m_strPageDrawables.clear();
    m_strImageStyle.clear();
    m_strCharacterStyles.clear();
    m_strParagraphStyles.clear();
    // This text does not start empty: GetEmptyParagraphElements names this style without asking
    // for its definition, so it has to be here before the first page.
    m_strEmptyLineStyles = m_pStyleSheetHelper->GetEmptyLineStyleStr(kStandardEmptyLine, kEmptySpaceStyle);
    m_strBodyText.clear();
    m_strPageGroups.clear();
    m_fLastLineBottom = 0.0f;
    m_iShapeStyleIndex = 1;
    m_bTableStyleWritten = false;
    m_bImageStyleWritten = false;
    m_iSpaceStyleIndex = 0;
    m_iPictureIndex = 0;
    m_iTableIndex = 0;
    m_iCurPage = 0;
    m_iPageCount = setup.pageCount;
    m_iTextBoxOrder = kBaseTextBoxOrder;
    m_bParagraphMode = !setup.useTextBoxes;
    m_bSpillPages = setup.spillPages;
    // No fragment exists yet, and the flags must agree: a flag left set would make WriteDocument
    // look for a file that the deletion below has removed.
    m_spilled.fill(false);
    m_strError.clear();
    m_strOutputPath = setup.outputPath;

    // Two deletions: first the folder of the job before, which may lie in another temp folder,
    // then one already standing at the new path. Fragments are opened for appending and the whole
    // folder is zipped, so old files would end up in the new document.
    if (!m_strPackageDir.empty()) deletePathDir(m_strPackageDir);
    m_strPackageDir = WithoutTrailingSlash(setup.tempFolder) + L"/TempCreateDir";
    deletePathDir(m_strPackageDir);
    if (!CreatePathDir(m_strPackageDir)) return Fail("cannot create the package folder " + ToUtf8(m_strPackageDir));
    if (m_bSpillPages && !CreatePathDir(m_strPackageDir + kFragmentFolder))
        return Fail("cannot create the package folder " + ToUtf8(m_strPackageDir + kFragmentFolder));
    return true;
}

std::wstring& CPagesWriter::Held(HeldText which) {
    return const_cast<std::wstring&>(static_cast<const CPagesWriter*>(this)->Held(which));
}

const std::wstring& CPagesWriter::Held(HeldText which) const {
    switch (which) {
    case kCharacterStyles: return m_strCharacterStyles;
    case kParagraphStyles: return m_strParagraphStyles;
    case kEmptyLineStyles: return m_strEmptyLineStyles;
    case kPageGroups: return m_strPageGroups;
    case kBodyText:
    case kHeldTextCount: break;
    }
    return m_strBodyText;
}

std::string CPagesWriter::FragmentPath(HeldText which) const {
    // The list is indexed by HeldText and must have one distinct name for each kind: a kind added
    // without a name would give a null pointer here, and two kinds with one name would mix their
    // texts.
    static const char* const kNames[kHeldTextCount] = {"characters.xml", "paragraphs.xml", "emptylines.xml",
                                                       "drawables.xml", "body.xml"};
    return ToUtf8(m_strPackageDir + kFragmentFolder) + "/" + kNames[which];
}

bool CPagesWriter::SpillHeldTexts() {
    std::string bytes;
    for (int kind = 0; kind < kHeldTextCount; ++kind) {
        const HeldText which = HeldText(kind);
        std::wstring& text = Held(which);
        // An empty text makes no file and leaves its flag alone, so a flag is set just when a
        // fragment exists to be read.
        if (text.empty()) continue;
        const std::string path = FragmentPath(which);
        // Opened for appending, since the same fragment grows page by page; binary mode keeps the
        // UTF-8 bytes as they are.
        std::ofstream fragment(path, std::ios::binary | std::ios::app);
        wstring_to_utf8string(text, bytes);
        fragment.write(bytes.data(), std::streamsize(bytes.size()));
        // Closing flushes the buffer, so a full disk shows up in the test below; the text is
        // dropped from memory only after that test.
        fragment.close();
        if (!fragment) return Fail("cannot write the page fragment " + path);
        m_spilled[size_t(which)] = true;
        // The capacity goes too: a long page would otherwise keep its size.
        std::wstring().swap(text);
    }
    return true;
}

void CPagesWriter::Close() {
    m_pStyleSheetHelper.reset();
    m_pPageInfoHelper.reset();
    m_pTextHelper.reset();
}

void CPagesWriter::Abandon() {
    if (!m_strPackageDir.empty()) deletePathDir(m_strPackageDir);
    Close();
}

bool CPagesWriter::WritePage(const nsPDFData::CTextPage& page, int pageNumber) {
    if (!m_pStyleSheetHelper || !m_pTextHelper || !m_pPageInfoHelper) return Fail("the Pages writer was not started");
    m_iCurPage = pageNumber;
    // Pictures and shapes come before the text because DrawingOrder may raise m_iTextBoxOrder, and
    // the text boxes made below must take the raised value.
    WritePictures(page);
    WriteShapes(page);
    m_pPageInfoHelper->SetMaxPageInfo(page.m_layout.siz.sx, page.m_layout.siz.sy);

    if (!page.m_vecTextBoxes.empty()) {
        // Once a drawing has taken an order above the base, the counter stands at that order, so
        // the boxes step one above it: after a drawing at 70000 they stand at 70001.
        if (m_iTextBoxOrder > kBaseTextBoxOrder) ++m_iTextBoxOrder;
        m_strPageDrawables += GetPdfTextBox(page);
    }

    // The distance to the first line is measured from the top of the page, so the bottom reached
    // on the last page must not carry over.
    m_fLastLineBottom = 0.0f;
    std::wstring pageText;
    size_t position = 0;
    for (const CTextBase* node : page.m_lstTextFlows) {
        if (nsCommon::WorkCancelled()) break;
        ++position;
        const CTextLine* flow = AsContainer(node);
        if (!flow) continue;
        pageText += GetPdfBlocks(*flow, position == page.m_lstTextFlows.size());
    }
    // A page with no flows, such as one whose text came in m_vecTextBoxes, still needs a
    // paragraph: it carries the section break that parts it from the next page. The last page,
    // whose number equals the page count, gets no break.
    if (pageText.empty()) {
        std::wstring content = m_pTextHelper->GetBrElements();
        if (m_iCurPage != m_iPageCount) content += kEmptyParagraphSectionBreak;
        pageText = m_pTextHelper->GetParagraphElement(EmptyLineStyle(kEmptyPageLine), content);
    }
    if (!m_strPageDrawables.empty()) {
        m_strPageGroups += m_pTextHelper->GetPageGroupElements(pageNumber, m_strPageDrawables);
        m_strPageDrawables.clear();
    }
    // A page stopped by a cancel is unfinished: it is not stored, and the
    // job drops the package.
    if (nsCommon::WorkCancelled()) return false;
    m_strBodyText += m_pTextHelper->GetTextStoragePageStartElements(pageText, pageNumber - 1);
    return !m_bSpillPages || SpillHeldTexts();
}

// Both BuildDocument and WritePagesFile go through here, so the order of the parts is fixed in one
// place. A false result comes from a fragment that could not be copied; put reports nothing, so a
// sink that can fail has to be checked by its owner afterwards.
bool CPagesWriter::WriteDocument(const DocumentSink& sink) const {
    const auto& put = sink.put;
    // A held text is what its fragment holds, then what came after the
    // last spill.
    auto putHeld = [&](HeldText which) {
        if (m_spilled[size_t(which)] && !sink.copy(FragmentPath(which))) return false;
        put(Held(which));
        return true;
    };
    auto holds = [&](HeldText which) { return m_spilled[size_t(which)] || !Held(which).empty(); };
    const auto& styles = *m_pStyleSheetHelper;
    // The document element is cut around its (empty) body so that the held
    // texts, the largest of a long job, are written without being copied.
    const std::wstring frame = m_pPageInfoHelper->GetDocumentStr(L"");
    // Searching from the end finds the root's own end tag. The same cut is made in the style
    // sheet, at the end of its anonymous styles, and in the body storage, so each held text is put
    // between two halves.
    const size_t bodyAt = frame.rfind(L"</sl:document>");
    put(frame.substr(0, bodyAt));
    put(m_pPageInfoHelper->GetPublicationInfoStr());
    put(m_pPageInfoHelper->GetMaxPageInfoXmlStr());
    put(styles.GetXmlDefaultSectionPrototypesStr());
    const std::wstring sheet = styles.GetStyleRefStr(styles.GetDefaultStyleStr() + styles.GetAnnonStyle(L""));
    const size_t anonymousAt = sheet.rfind(L"</sf:anon-styles>");
    put(sheet.substr(0, anonymousAt));
    put(L"<sf:layoutstyle-ref sfa:IDREF=\"SFWPLayoutStyle-13\"/>"
        L"<sf:paragraphstyle-ref sfa:IDREF=\"SFWPParagraphStyle-12\"/>"
        L"<sf:layoutstyle-ref sfa:IDREF=\"SFWPLayoutStyle-16\"/>"
        L"<sf:layoutstyle-ref sfa:IDREF=\"SFWPLayoutStyle-14\"/>");
    put(m_strImageStyle);
    if (!putHeld(kCharacterStyles) || !putHeld(kParagraphStyles) || !putHeld(kEmptyLineStyles)) return false;
    if (holds(kPageGroups)) put(styles.GetTextBoxStyleStr());
    put(sheet.substr(anonymousAt));
    // The drawables stand ahead of the body text: the iWork importers place
    // a page's drawables when its section closes, so drawables read after
    // the body would be lost.
    if (holds(kPageGroups)) {
        put(L"<sl:drawables>");
        if (!putHeld(kPageGroups)) return false;
        put(L"</sl:drawables>");
    }
    const std::wstring storage = m_pTextHelper->GetTextStorageElement(L"", StorageKind::Body);
    const size_t textAt = storage.rfind(L"</sf:text-body>");
    put(storage.substr(0, textAt));
    if (!putHeld(kBodyText)) return false;
    put(storage.substr(textAt));
    put(frame.substr(bodyAt));
    return true;
}

// In paragraph mode each drawing gets -1. Otherwise the sequence number is clamped to the 32-bit
// range before the cast, so 5000000000 becomes 2147483647, and the text box order is raised to
// match if the drawing stands higher.
int CPagesWriter::DrawingOrder(long long sequence) {
    if (m_bParagraphMode) return kBelowTextOrder;
    const int order = int(std::clamp<long long>(sequence, INT32_MIN, INT32_MAX));
    m_iTextBoxOrder = std::max(m_iTextBoxOrder, order);
    return order;
}

void CPagesWriter::WritePictures(const nsPDFData::CTextPage& page) {
    if (page.m_lstImages.empty()) return;
    nsPagesWriter::CPagesImageHelper images;
    if (!m_bImageStyleWritten) {
        m_strImageStyle += m_pStyleSheetHelper->blocks().GetImageStyle();
        m_bImageStyleWritten = true;
    }
    for (const nsPDFData::CImage* picture : page.m_lstImages) {
        if (nsCommon::WorkCancelled()) return;
        if (!picture) continue;
        // A picture comes as a JPEG file, or (cut from the page raster on
        // the OCR road) as JPEG bytes in memory. One whose JPEG cannot be
        // stored in the package would leave an element naming a file that
        // is not there: it is left out.
        const std::wstring fileName = L"picture-" + ConvertIntToWstring(m_iPictureIndex, 10) + L".jpeg";
        const std::wstring target = m_strPackageDir + L"/" + fileName;
        bool stored = false;
        // A file path wins over bytes in memory: if the copy fails, the bytes are not tried and
        // the picture is skipped.
        if (!picture->m_strFilePath.empty())
            stored = copyFile(FromUtf8(picture->m_strFilePath), target);
        else if (picture->m_pData && picture->m_nDataLen > 0)
            stored = fileFromString(target, reinterpret_cast<const char*>(picture->m_pData),
                                    static_cast<unsigned long>(picture->m_nDataLen));
        if (!stored) continue;
        // Advanced only for a stored picture, so a failed one leaves its number to the next and
        // the file names run without gaps.
        ++m_iPictureIndex;
        nsPagesWriter::ImageElement element;
        element.x = picture->m_layout.pos.x;
        element.y = picture->m_layout.pos.y;
        element.naturalWidth = picture->m_nPixelWidth;
        element.naturalHeight = picture->m_nPixelHeight;
        element.width = picture->m_layout.siz.sx;
        element.height = picture->m_layout.siz.sy;
        element.styleName = L"image-style-1";
        element.fileName = fileName;
        element.order = DrawingOrder(picture->m_iSeqNum);
        m_strPageDrawables += images.GetImageElement(element);
    }
}

void CPagesWriter::WriteShapes(const nsPDFData::CTextPage& page) {
    if (page.m_vecGraphicsLines.empty()) return;
    nsPagesWriter::CPagesGraphicsHelper shapes;
    for (const nsPDFData::CGraphicsLine* graphic : page.m_vecGraphicsLines) {
        if (nsCommon::WorkCancelled()) return;
        // A graphic without segments has no stroke to style: it is skipped.
        if (!graphic || graphic->m_vecLineObjects.empty() || !graphic->m_vecLineObjects.back()) continue;
        if (!ShouldWriteGraphic(*graphic)) continue;
        const auto& last = *graphic->m_vecLineObjects.back();
        nsPagesWriter::ShapeStyleInput input;
        input.strokeWidth = last.m_fWidth;
        input.stroke = {last.m_strokeColor.r, last.m_strokeColor.g, last.m_strokeColor.b};
        input.fill = {graphic->m_fillColor.r, graphic->m_fillColor.g, graphic->m_fillColor.b};
        input.dashType = last.m_iDashType;
        input.styleNumber = m_iShapeStyleIndex;
        input.hasFill = graphic->m_bFill;
        input.hasStroke = last.m_bStroke;
        std::wstring styleName;
        m_strParagraphStyles += m_pStyleSheetHelper->blocks().GetGraphicsStyle(input, styleName);
        ShapeElement element;
        element.x = graphic->m_layout.pos.x;
        element.y = graphic->m_layout.pos.y;
        element.width = element.pathWidth = graphic->m_layout.siz.sx;
        element.height = element.pathHeight = graphic->m_layout.siz.sy;
        element.givenPath = true;
        element.path = shapes.GetGraphicsPath(*graphic);
        element.styleName = styleName;
        element.order = DrawingOrder(graphic->m_iSeqNum);
        m_strPageDrawables += m_pTextHelper->GetTextBoxElements(element);
        ++m_iShapeStyleIndex;
    }
}

// Joins the document in memory through the same steps as the file; an unreadable fragment gives an
// empty string. Fragments are stored as UTF-8, so they are decoded before being added to the wide
// text.
std::wstring CPagesWriter::BuildDocument() const {
    std::wstring document;
    DocumentSink sink;
    sink.put = [&document](const std::wstring& piece) { document += piece; };
    sink.copy = [&document](const std::string& path) {
        std::ifstream fragment(path, std::ios::binary);
        if (!fragment) return false;
        const std::string bytes((std::istreambuf_iterator<char>(fragment)), std::istreambuf_iterator<char>());
        document += FromUtf8(bytes);
        return !fragment.bad();
    };
    if (!WriteDocument(sink)) return {};
    return document;
}

bool CPagesWriter::WritePagesFile(const std::wstring&) {
    if (!m_pStyleSheetHelper || !m_pTextHelper || !m_pPageInfoHelper) return Fail("the Pages writer was not started");
    const std::string indexPath = ToUtf8(m_strPackageDir + L"/index.xml");
    bool written = false;
    bool fragmentsRead = true;
    {
        std::ofstream index(indexPath, std::ios::binary | std::ios::trunc);
        if (index) {
            std::string bytes;
            DocumentSink sink;
            sink.put = [&index, &bytes](const std::wstring& piece) {
                wstring_to_utf8string(piece, bytes);
                index.write(bytes.data(), std::streamsize(bytes.size()));
            };
            sink.copy = [&index](const std::string& path) {
                if (nsCommon::WorkCancelled()) return false;
                std::ifstream fragment(path, std::ios::binary);
                if (!fragment) return false;
                // An empty fragment gives no characters, which sets failbit on the target.
                if (fragment.peek() == std::ifstream::traits_type::eof()) return true;
                // The fragment is already UTF-8, so its bytes go straight into the index without
                // being held in memory as a whole.
                index << fragment.rdbuf();
                return !fragment.bad();
            };
            fragmentsRead = WriteDocument(sink);
            // Closed before the test and before the folder is zipped: the last buffered bytes may
            // fail only now, and the zip must find the full file.
            index.close();
            written = bool(index) && fragmentsRead;
        }
    }
    // The fragments are no part of the package.
    if (m_bSpillPages) deletePathDir(m_strPackageDir + kFragmentFolder);
    // After a cancel nothing more is written: the job drops the package.
    if (nsCommon::WorkCancelled()) {
        deletePathDir(m_strPackageDir);
        return false;
    }
    // No zip is made from an incomplete index, and the package folder goes in either case. Below,
    // the fragment test stands first because a fragment failure also leaves written false and
    // would otherwise be reported as a write failure.
    const bool zipped = written && writeZipFile(m_strPackageDir, m_strOutputPath, L"");
    deletePathDir(m_strPackageDir);
    if (!fragmentsRead) return Fail("cannot read the page fragments of " + indexPath);
    if (!written) return Fail("cannot write " + indexPath);
    if (!zipped) return Fail("cannot write " + ToUtf8(m_strOutputPath));
    return true;
}

// ---------------------------------------------------------------- text

std::wstring CPagesWriter::EmptyLineStyle(float spacing) {
    std::wstring definition;
    const std::wstring name = m_pStyleSheetHelper->GetEmptyLineStyleNameStr(spacing, definition);
    m_strEmptyLineStyles += definition;
    return name;
}

// The empty paragraph that closes a page whose text lies in text boxes.
std::wstring CPagesWriter::ClosingParagraph() {
    // Also closes a page whose last flow ends in a table, since a table adds no paragraph of its
    // own to carry the section break.
    std::wstring content = m_pTextHelper->GetBrElements();
    if (m_iCurPage != m_iPageCount) content += kEmptyParagraphSectionBreak;
    return m_pTextHelper->GetParagraphElement(EmptyLineStyle(kStandardEmptyLine), content);
}

std::wstring CPagesWriter::GetEmptyParagraphElements(float gap) {
    // Written this way round so that a NaN gap is turned away along with a negative one, which
    // overlapping lines give.
    if (!(gap >= 0.0f)) return L"";
    std::wstring text;
    const std::wstring br = m_pTextHelper->GetBrElements();
    if (gap >= kStandardEmptyLine) {
        // A gap of 25 gives two standard paragraphs and one of 5; 10 gives one and no rest; 7
        // skips this branch and gives a single paragraph of 7. A gap of 0 also gives one, of
        // height 0.
        const long count = long(gap / kStandardEmptyLine);
        for (long index = 0; index < count; ++index) text += m_pTextHelper->GetParagraphElement(kEmptySpaceStyle, br);
        const float rest = gap - kStandardEmptyLine * float(count);
        if (rest > 0.0f) text += m_pTextHelper->GetParagraphElement(EmptyLineStyle(rest), br);
        return text;
    }
    return m_pTextHelper->GetParagraphElement(EmptyLineStyle(gap), br);
}

void CPagesWriter::SetPdfWordsStyle(const CTextWord& word, const CTextWord& previous, bool firstWord,
                                    bool withSpaceStyle, std::wstring& wordStyle, std::wstring& spaceStyle) {
    std::wstring definition;
    wordStyle = m_pStyleSheetHelper->GetCurWordCharacterInfoName(word, definition);
    m_strCharacterStyles += definition;
    spaceStyle.clear();
    // The index moves on even when the gap needs no style, so the numbers in the names follow the
    // words and not the styles.
    if (!withSpaceStyle) {
        ++m_iSpaceStyleIndex;
        return;
    }
    const std::wstring number = ConvertIntToWstring(m_iSpaceStyleIndex, 10);
    CharacterStyleSwitches switches;
    if (firstWord) {
        // Before the first word there is no earlier word to share a look with, so all four
        // switches are on.
        spaceStyle = L"character-style-for-space-" + number;
        switches = CharacterStyleSwitches{true, true, true, true};
        m_strCharacterStyles += m_pStyleSheetHelper->GetCharacterStyleStr(word, spaceStyle, switches);
    } else {
        spaceStyle = L"character-style-for-space" + number;
        // Between two words the space is styled after the word before it, less whatever the two do
        // not share: between an underlined word and a plain one, noUnderline is set for the space.
        switches.noHighlight = word.m_bHighlight != previous.m_bHighlight;
        switches.noUnderline = word.m_font.m_bUnderline != previous.m_font.m_bUnderline;
        switches.noStrike = word.m_font.m_bStrike != previous.m_font.m_bStrike;
        m_strCharacterStyles += m_pStyleSheetHelper->GetCharacterStyleStr(previous, spaceStyle, switches);
    }
    ++m_iSpaceStyleIndex;
}

std::wstring CPagesWriter::GetPdfWords(const CTextLine& line, float& lineHeight, float& lineWidth,
                                       const WordPlacement& placement, std::vector<float>& tabStops) {
    std::wstring text;
    // The first real word is found ahead of the loop because it serves as its own predecessor and
    // decides which kind of space style is used. A line without words returns an empty text and
    // leaves lineHeight, lineWidth and tabStops alone.
    const CTextWord* first = nullptr;
    for (const CTextBase* node : line.m_lstTextWords)
        if ((first = AsWord(node))) break;
    if (!first) return text;
    const CTextWord* previous = first;
    float rightEdge = placement.lineOriginX;
    // The pending link run: consecutive words with one target become one link.
    std::wstring runText;
    const CTextWord* runWord = nullptr;
    auto flushRun = [&]() {
        if (!runWord) return;
        text += m_pTextHelper->GetHyperLineElements(runWord->m_link.m_iLinkType, runWord->m_link.m_strLinkTarget,
                                                    runText);
        runText.clear();
        runWord = nullptr;
    };
    for (const CTextBase* node : line.m_lstTextWords) {
        const CTextWord* word = AsWord(node);
        if (!word) continue;
        float width = 0.0f;
        float height = 0.0f;
        m_pTextHelper->GetWordWidAndHei(*word, width, height, false);
        // Can only lower the height: the caller passes in the line's own height, and the smallest
        // word decides. With 14 passed in and words 12 and 10 high, 10 comes back.
        if (height < lineHeight) lineHeight = height;
        // The first gap is counted from the line origin, later ones from the right edge of the
        // word before: with origin 50, a word at 60 that is 30 wide and a word at 100, both gaps
        // are 10. Overlapping words give a negative gap.
        float gap = word->m_layout.pos.x - rightEdge;
        const std::wstring gapText = m_pTextHelper->GetWordGapStr(*word, *previous, gap, tabStops, placement);
        std::wstring wordStyle;
        std::wstring spaceStyle;
        SetPdfWordsStyle(*word, *previous, word == first, CPaegsTextHelperOld::GapNeedsItsOwnSpan(gapText), wordStyle,
                         spaceStyle);
        const std::wstring wordText = m_pTextHelper->GetWordSpansStr(*word, gapText, wordStyle, spaceStyle);
        lineWidth += gap + width;
        rightEdge = word->m_layout.pos.x + width;
        if (CarriesLink(*word)) {
            // Only the targets are compared; the run takes its link type from its first word. A
            // pending run has to be written out before other text is added, or the words would
            // change order.
            if (runWord && runWord->m_link.m_strLinkTarget != word->m_link.m_strLinkTarget) flushRun();
            if (!runWord) runWord = word;
            runText += wordText;
        } else {
            flushRun();
            text += wordText;
        }
        previous = word;
    }
    flushRun();
    return text;
}

std::wstring CPagesWriter::GetPdfLines(const CTextLine& block, const BlockPlacement& placement) {
    const bool paragraphs = placement.paragraphs;
    float localBottom = placement.originY;
    // Paragraph mode works on the member, so the gap of a flow's first line reaches back to the
    // last line of the flow before it; a text box starts at its own top and leaves the member
    // alone.
    float& bottom = paragraphs ? m_fLastLineBottom : localBottom;
    float widest = block.m_layout.siz.sx;
    float heightSum = 0.0f;
    std::wstring result;
    size_t position = 0;
    const size_t count = block.m_lstTextLines.size();
    for (const CTextBase* node : block.m_lstTextLines) {
        if (nsCommon::WorkCancelled()) break;
        ++position;
        const bool last = position == count;
        if (!node) continue;
        if (node->m_type == CTextBase::emTable) {
            // The table goes to the page drawables and leaves bottom where it was, so the next
            // line's gap spans the table's height: with a line ending at 100 and the next at 180,
            // empty paragraphs fill 80.
            if (const auto* table = dynamic_cast<const nsPDFData::CLogicTable*>(node)) GetLogicTable(*table);
            if (last && placement.lastFlow) result += ClosingParagraph();
            continue;
        }
        const float gap = node->m_layout.pos.y - bottom;
        std::wstring text = GetEmptyParagraphElements(gap);
        float lineHeight = node->m_layout.siz.sy;
        float lineWidth = 0.0f;
        std::vector<float> tabStops;
        std::wstring words;
        if (const CTextLine* line = AsContainer(node))
            words = GetPdfWords(*line, lineHeight, lineWidth, WordPlacement{!paragraphs, placement.originX}, tabStops);
        // Lines end in a break, except the last one of a text box and the last one of the page's
        // last flow. The latter takes the section break instead, unless the page is the final one.
        if (!last || (paragraphs && !placement.lastFlow)) words += m_pTextHelper->GetBrElements();
        std::wstring definition;
        const std::wstring style = m_pStyleSheetHelper->GetCurLineStyleNameStr(lineHeight, definition, tabStops);
        m_strParagraphStyles += definition;
        if (last && placement.lastFlow && m_iCurPage != m_iPageCount) words += kLineSectionBreak;
        result += text + m_pTextHelper->GetParagraphElement(style, words);
        bottom = node->m_layout.pos.y + lineHeight;
        heightSum += gap + lineHeight;
        if (lineWidth > widest) widest = lineWidth;
    }
    if (paragraphs || result.empty()) return result;
    ShapeElement shape;
    shape.x = block.m_layout.pos.x;
    shape.y = block.m_layout.pos.y;
    shape.width = std::max(block.m_layout.siz.sx, widest);
    shape.height = std::max(block.m_layout.siz.sy, heightSum);
    shape.pathWidth = shape.width;
    shape.pathHeight = shape.height;
    shape.order = m_iTextBoxOrder;
    shape.content = m_pTextHelper->GetTextBoxLayoutElements(
        m_pTextHelper->GetTextStorageElement(result, StorageKind::TextBox), kDefaultTextBoxLayout);
    return m_pTextHelper->GetTextBoxElements(shape);
}

std::wstring CPagesWriter::GetPdfBlocks(const CTextLine& flow, bool lastFlow) {
    // A flow of one block becomes paragraphs in the body. With more blocks, or in text box mode,
    // each block becomes a box placed by its own position, and the flow itself returns no text
    // save the closing paragraph of the page's last flow.
    if (flow.m_lstTextLines.size() == 1 && m_bParagraphMode) {
        const CTextLine* block = AsContainer(flow.m_lstTextLines.front());
        if (!block) return L"";
        return GetPdfLines(*block, BlockPlacement{0.0f, 0.0f, true, lastFlow});
    }
    for (const CTextBase* node : flow.m_lstTextLines) {
        if (nsCommon::WorkCancelled()) break;
        const CTextLine* block = AsContainer(node);
        if (!block) continue;
        m_strPageDrawables +=
            GetPdfLines(*block, BlockPlacement{block->m_layout.pos.y, block->m_layout.pos.x, false, false});
    }
    return lastFlow ? ClosingParagraph() : L"";
}

std::wstring CPagesWriter::GetPdfTextBox(const nsPDFData::CTextPage& page) {
    // Boxes made from single lines are returned, while block boxes and tables go straight to the
    // page drawables, so the caller's append puts the line boxes after them.
    std::wstring lineBoxes;
    for (const nsPDFData::CTextBox* box : page.m_vecTextBoxes) {
        if (nsCommon::WorkCancelled()) break;
        if (!box || !box->m_pText) continue;
        const CTextLine* content = AsContainer(box->m_pText);
        if (!content) continue;
        if (content->m_type == CTextBase::emBlock) {
            m_strPageDrawables += GetPdfLines(
                *content, BlockPlacement{content->m_layout.pos.y, content->m_layout.pos.x, false, false});
        } else if (content->m_type == CTextBase::emLine) {
            float lineHeight = box->m_layout.siz.sy;
            float lineWidth = 0.0f;
            std::vector<float> tabStops;
            const std::wstring words = GetPdfWords(*content, lineHeight, lineWidth,
                                                   WordPlacement{true, content->m_layout.pos.x}, tabStops);
            std::wstring definition;
            const std::wstring style = m_pStyleSheetHelper->GetCurLineStyleNameStr(lineHeight, definition, tabStops);
            m_strParagraphStyles += definition;
            ShapeElement shape;
            shape.x = box->m_layout.pos.x;
            shape.y = box->m_layout.pos.y;
            shape.width = std::max(box->m_layout.siz.sx, lineWidth);
            shape.height = lineHeight;
            shape.pathWidth = shape.width;
            shape.pathHeight = shape.height;
            shape.order = m_iTextBoxOrder;
            shape.angle = float(box->m_iAngle);
            shape.content = m_pTextHelper->GetTextBoxLayoutElements(
                m_pTextHelper->GetTextStorageElement(m_pTextHelper->GetParagraphElement(style, words),
                                                     StorageKind::TextBox),
                kDefaultTextBoxLayout);
            lineBoxes += m_pTextHelper->GetTextBoxElements(shape);
        }
        else if (content->m_type == CTextBase::emTable) {
            if (const auto* table = dynamic_cast<const nsPDFData::CLogicTable*>(content)) GetLogicTable(*table);
        }
    }
    return lineBoxes;
}

namespace {

// One side of a cell as the border walk reads it.
struct CellSide {
    const nsPDFData::CColor* color;
    int dash;
    float width;
    float plainAlpha;  // the alpha of a side that draws the default border
    const wchar_t* name;
};

// Such a side is left to the table's default border and claims nothing, so a neighbour with a
// different border on the same edge can still claim it.
bool PlainSide(const CellSide& side) {
    return side.color->r == 0 && side.color->g == 0 && side.color->b == 0 && side.color->a == side.plainAlpha &&
           side.width == 1.0f && side.dash == 0;
}

}  // namespace

void CPagesWriter::GetLogicTable(const nsPDFData::CLogicTable& table) {
    // The vectors hold the grid's boundaries, one more than its rows or columns: four row
    // positions make three rows. An empty vector gives -1 and is caught below.
    const int rows = int(table.m_vecRowPos.size()) - 1;
    const int columns = int(table.m_vecColPos.size()) - 1;
    // A table without a whole row and column has no grid to write.
    if (rows < 1 || columns < 1) return;
    CPagesTableHelperOld helper(rows, columns);
    std::wstring styles;
    if (!m_bTableStyleWritten) {
        m_bTableStyleWritten = true;
        styles = m_pStyleSheetHelper->GetXmlTableStyleStr();
    }
    // One flag for each unit piece of border: a grid of 3 columns and 2 rows has 4 x 2 vertical
    // and 3 x 3 horizontal ones. Neighbouring cells share pieces, and the first cell in list order
    // to claim one keeps it.
    std::vector<bool> verticalClaims(size_t(columns + 1) * size_t(rows), false);
    std::vector<bool> horizontalClaims(size_t(columns) * size_t(rows + 1), false);
    const std::wstring tableNumber = ConvertIntToWstring(m_iTableIndex, 10);
    int cellIndex = -1;
    for (const nsPDFData::CLogicUnitCell* cell : table.m_vecLogicCells) {
        if (nsCommon::WorkCancelled()) break;
        ++cellIndex;
        if (!cell) continue;
        const int r1 = cell->m_startUnitCell.m_iRowNum;
        const int c1 = cell->m_startUnitCell.m_iColNum;
        const int r2 = cell->m_endUnitCell.m_iRowNum;
        const int c2 = cell->m_endUnitCell.m_iColNum;
        // Cells outside the grid would index past its arrays.
        if (r1 < 1 || c1 < 1 || r2 < r1 || c2 < c1 || r2 > rows || c2 > columns) continue;
        const std::wstring number = tableNumber + L"-" + ConvertIntToWstring(cellIndex, 10);
        const auto& attributes = cell->m_attributes;
        const CellSide sides[] = {
            {&attributes.m_leftColor, attributes.m_iLeftStyle, attributes.m_fLeftWidth, 1.0f, L"table-border-ver-left-"},
            {&attributes.m_rightColor, attributes.m_iRightStyle, attributes.m_fRightWidth, 0.0f,
             L"table-border-ver-right-"},
            {&attributes.m_topColor, attributes.m_iTopStyle, attributes.m_fTopWidth, 0.0f, L"table-border-hor-top-"},
            {&attributes.m_bottomColor, attributes.m_iBottomStyle, attributes.m_fBottomWidth, 0.0f,
             L"table-border-hor-bottom-"},
        };
        for (size_t sideIndex = 0; sideIndex < std::size(sides); ++sideIndex) {
            const CellSide& side = sides[sideIndex];
            if (PlainSide(side)) continue;
            const bool vertical = sideIndex < 2;
            // Edges count from 1: a cell's left edge has the number of its first column, its right
            // edge that of its last column plus one, and likewise for rows. A merged cell walks
            // along all the rows or columns it covers.
            const int edge = sideIndex == 0 ? c1 : sideIndex == 1 ? c2 + 1 : sideIndex == 2 ? r1 : r2 + 1;
            const int from = vertical ? r1 : c1;
            const int to = vertical ? r2 : c2;
            const std::wstring id = side.name + number;
            bool claimed = false;
            for (int along = from; along <= to; ++along) {
                // In a grid of 3 columns and 2 rows, the cell at row 2, column 2 has right edge 3,
                // so bit 2 + 4 * 1 = 6, and bottom edge 3, so bit 1 + 3 * 2 = 7.
                const size_t bit = vertical ? size_t(edge - 1) + size_t(columns + 1) * size_t(along - 1)
                                            : size_t(along - 1) + size_t(columns) * size_t(edge - 1);
                std::vector<bool>& claims = vertical ? verticalClaims : horizontalClaims;
                if (claims[bit]) continue;
                claims[bit] = true;
                claimed = true;
                if (vertical)
                    helper.SetCellBorderVerLineStyleInVec(along, edge - 1, id);
                else
                    helper.SetCellBorderHorLineStyleInVec(along, edge - 1, id);
            }
            if (claimed) styles += m_pStyleSheetHelper->GetTableBorderStyle(*side.color, side.width, side.dash, id);
        }
        TableCellEntry entry;
        entry.firstRow = r1;
        entry.lastRow = r2;
        entry.firstColumn = c1;
        entry.lastColumn = c2;
        entry.styleId = L"table-cell-style-" + number;
        const auto& fill = attributes.m_fillColor;
        styles += m_pStyleSheetHelper->GetTableCellStyle(entry.styleId, fill.r != 0 || fill.g != 0 || fill.b != 0, fill);
        if (const CTextLine* content = AsContainer(cell->m_pText)) {
            helper.AddRowCocCount(r1 - 1);
            // Position vectors are indexed from 0 while cells count from 1, hence the minus one.
            // The text starts inside the left and top borders, so their widths are added.
            const float originX = table.m_vecColPos[size_t(c1 - 1)] + attributes.m_fLeftWidth;
            const float originY = table.m_vecRowPos[size_t(r1 - 1)] + attributes.m_fTopWidth;
            entry.hasText = true;
            entry.text = GetPdfBlockInTableCell(*content, originX, originY);
            entry.width = content->m_layout.siz.sx;
            entry.height = content->m_layout.siz.sy;
        }
        helper.AnalysizeUnitCell(entry);
    }
    // Written after the cell loop, when the helper has been given the borders and cells. The table
    // index is raised only afterwards, as the style names above were built with it.
    m_strPageDrawables += helper.GetTableFlagStr(table, m_iTableIndex, m_iTextBoxOrder);
    m_strParagraphStyles += styles;
    ++m_iTableIndex;
}

std::wstring CPagesWriter::GetPdfBlockInTableCell(const CTextLine& content, float originX, float originY) {
    std::wstring result;
    float bottom = originY;
    size_t position = 0;
    for (const CTextBase* node : content.m_lstTextLines) {
        ++position;
        if (!node) continue;
        // The same walk as in GetPdfLines, but bottom starts at the cell's inner top and belongs
        // to this call, so text in a cell does not disturb the gaps of the page's running text.
        std::wstring text = GetEmptyParagraphElements(node->m_layout.pos.y - bottom);
        float lineHeight = node->m_layout.siz.sy;
        float lineWidth = 0.0f;
        std::vector<float> tabStops;
        std::wstring words;
        if (const CTextLine* line = AsContainer(node))
            words = GetPdfWords(*line, lineHeight, lineWidth, WordPlacement{true, originX}, tabStops);
        if (position != content.m_lstTextLines.size()) words += m_pTextHelper->GetBrElements();
        std::wstring definition;
        const std::wstring style = m_pStyleSheetHelper->GetCurLineStyleNameStr(lineHeight, definition, tabStops);
        m_strParagraphStyles += definition;
        result += text + m_pTextHelper->GetParagraphElement(style, words);
        bottom = node->m_layout.pos.y + lineHeight;
    }
    return result;
}

}  // namespace nsPagesWriterOld
