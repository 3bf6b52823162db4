/*
 * Turns the pages of a job into one Pages document: a folder with index.xml and the pictures,
 * zipped at the end. InitPagesConvert comes first, then WritePage for each page, then
 * WritePagesFile, with Close or Abandon last. A page is split into body text, drawables and
 * styles, which gather in member strings and go to fragment files under tempStyle by the end of
 * the page; WritePagesFile joins the fragments in document order. Text passes from flows through
 * blocks, sections and lines down to words, while tables and text boxes become drawables. The
 * style and table counters, the vertical remainder m_fGapCarry and the first error are shared by
 * the whole job.
 */
#include "pages/PagesWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <iterator>

#include "Common/FileHelper.h"
#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"

namespace nsPagesWriter {

using nsPDFData::CLogicTable;
using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextWord;
using nsCommon::WorkCancelled;

namespace {

// Text boxes and tables stand above everything a PDF draws: their stacking
// order starts above the drawing orders of ordinary pages.
constexpr int kBaseTextBoxOrder = 0xffff;
// Pictures and shapes go below the text in paragraph layout.
constexpr int kBelowTextOrder = -1;
// Column layout styles are numbered after the highest of the constant sheet.
constexpr int kLastConstantLayoutStyle = 23;
// The standard blank paragraph made at init is this high.
constexpr float kStandardBlankHeight = 10.0f;
// A page with nothing on it still holds one blank paragraph of this height.
constexpr float kEmptyPageBlankHeight = 20.0f;
// Lines whose heights differ by more than this start a new paragraph (one
// Pages paragraph style carries one exact spacing).
constexpr float kLineHeightTolerance = 0.01f;
// The carried vertical remainder is paid back once it reaches this.
constexpr double kUsableCarry = 0.01;
// Indents of cell text lose the cell's own inset.
constexpr float kCellInset = 2.0f;
// A page's character styles go to its fragment file in pieces of about this
// many characters: every word has a style of its own, and a page of a few
// hundred thousand words would otherwise hold gigabytes of them at once.
constexpr size_t kSpillCharacters = size_t(1) << 20;
// m_fLineSpace of a multiple rule counts twelfths of single spacing.
constexpr float kTwelfthsPerLine = 12.0f;
// Words with this link type are never wrapped in a hyperlink, even when they have a target.
constexpr int kPageLink = 3;
// At these two angles a text box swaps its width and height and takes its line spacing from
// GetRotateVerTextBoxRowSpacingValue; at other angles it keeps both as they are.
constexpr int kQuarterTurn = 90;
constexpr int kThreeQuarterTurn = 270;

// InitPagesConvert defines this style with the height kStandardBlankHeight.
// GetEmptyParagraphElements counts on the two belonging together, so neither may change alone.
const wchar_t* const kEmptySpaceStyle = L"paragraph-style-emptyspace";
const wchar_t* const kDefaultTextBoxLayout = L"graphic-textbox-layout-style-default";
const wchar_t* const kSectionBreak = L"<sf:sectbr />";

// Words are turned away by their type before the cast; tables are not. Callers that treat tables
// differently therefore have to ask AsTable first. Null, or a node that is no CTextLine, gives
// null.
const CTextLine* AsContainer(const CTextBase* node) {
    if (!node || node->m_type == CTextBase::emWord) return nullptr;
    return dynamic_cast<const CTextLine*>(node);
}

const CTextWord* AsWord(const CTextBase* node) {
    if (!node || node->m_type != CTextBase::emWord) return nullptr;
    return dynamic_cast<const CTextWord*>(node);
}

const CLogicTable* AsTable(const CTextBase* node) {
    if (!node || node->m_type != CTextBase::emTable) return nullptr;
    return dynamic_cast<const CLogicTable*>(node);
}

std::wstring Int(long value) { return ConvertIntToWstring(value, 10); }

// Appends the text as UTF-8 to a file that is there, never through a link.
bool AppendToFile(const std::wstring& path, const std::wstring& text) {
    std::string bytes;
    wstring_to_utf8string(text, bytes);
    const int fd = ::open(ToUtf8(path).c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const char* data = bytes.data();
    size_t left = bytes.size();
    // A write may take only part of the bytes, so the loop goes on from where it stopped. An
    // interrupted call is repeated; a result of zero or another error ends the loop with bytes
    // left over.
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        data += written;
        left -= size_t(written);
    }
    // The close stands first in the condition so that the descriptor is released even when bytes
    // are left. A failed close counts as a failed write too.
    return ::close(fd) == 0 && left == 0;
}

// A folder that is just "/" keeps its slash, while "/tmp//" becomes "/tmp".
std::wstring WithoutTrailingSlash(std::wstring folder) {
    while (folder.size() > 1 && folder.back() == L'/') folder.pop_back();
    return folder;
}

}  // namespace

// ---------------------------------------------------------------- job frame

bool CPagesWriter::Fail(const std::string& why) {
    // The first reason is kept, since later failures are often only its consequences. The flag
    // stays set until the next InitPagesConvert and makes WritePagesFile refuse to build the
    // document. The constant false lets callers write return Fail(...).
    if (m_strError.empty()) m_strError = why;
    m_bWriteFailed = true;
    return false;
}

bool CPagesWriter::InitPagesConvert(const PagesJobSetup& setup) {
    // Whatever a cancelled job left is released before the new job starts.
    m_textHelper.emplace(setup.widthFunc);
    m_styleHelper.emplace();
    m_pageInfoHelper.emplace();
    m_pfnGetStringWidth = setup.widthFunc;
    m_strCharacterStyles.clear();
    m_strGraphicStyles.clear();
    // Needs the style helper created just above. The standard blank style is defined up front
    // because the fixed name is used in many places that add no definition of their own.
    m_strEmptyLineStyles = m_styleHelper->GetEmptyLineStyleStr(kStandardBlankHeight, kEmptySpaceStyle);
    m_strLayoutStyles.clear();
    m_strBodyText.clear();
    m_strPageDrawables.clear();
    m_strPageGroup.clear();
    m_iPageIndex = 0;
    // The last page is recognised by its index being equal to this count, so page indexes run from
    // 1 and the count has to be the true one: otherwise section breaks would be missing or one too
    // many.
    m_iPageCount = setup.pageCount;
    m_iShapeStyleNum = 1;
    m_bTableStyleWritten = false;
    m_iSpaceStyleNum = 0;
    m_iPictureNum = 0;
    m_iTableNum = 0;
    // The number is raised before it is used, so the first column layout of a job is
    // SFWPLayoutStyle-24.
    m_iLayoutStyleNum = kLastConstantLayoutStyle;
    m_bImageStyleWritten = false;
    m_bParagraphMode = !setup.useTextBoxes;
    m_iTextBoxOrder = kBaseTextBoxOrder;
    m_vecCharaFiles.clear();
    m_vecDrawablesFiles.clear();
    m_vecGraphicsFiles.clear();
    m_vecBodyFiles.clear();
    m_fParagraphWidth = 0.0f;
    m_fGapCarry = 0.0f;
    m_bPendingContBreak = false;
    m_bWriteFailed = false;
    m_strError.clear();
    m_strOutputPath = setup.outputPath;

    m_strPackageDir = WithoutTrailingSlash(setup.tempFolder) + L"/TempCreateDir";
    // The whole folder is zipped at the end, so files left from an earlier job would end up in the
    // new document.
    deletePathDir(m_strPackageDir);
    if (!CreatePathDir(m_strPackageDir) || !CreatePathDir(m_strPackageDir + L"/tempStyle"))
        return Fail("cannot create the package folder " + ToUtf8(m_strPackageDir));
    return true;
}

// Releases the helpers only; the package folder stays. WritePage and WritePagesFile check the
// helpers and fail until InitPagesConvert is called again.
void CPagesWriter::Close() {
    m_pageInfoHelper.reset();
    m_styleHelper.reset();
    m_textHelper.reset();
}

void CPagesWriter::Abandon() {
    // The path is empty until the first InitPagesConvert, and then there is nothing to delete. The
    // fragment lists are cleared along with the folder because they name files inside it.
    if (!m_strPackageDir.empty()) deletePathDir(m_strPackageDir);
    m_vecCharaFiles.clear();
    m_vecDrawablesFiles.clear();
    m_vecGraphicsFiles.clear();
    m_vecBodyFiles.clear();
    Close();
}

bool CPagesWriter::WriteFragment(const std::wstring& name, const std::wstring& text, std::vector<std::string>& list) {
    const std::wstring path = m_strPackageDir + L"/tempStyle/" + name;
    // The path is listed before the write. A failed write leaves its entry behind, which does no
    // harm: Fail sets the flag that stops WritePagesFile before it reads the lists.
    list.push_back(ToUtf8(path));
    if (!fileFromString(path, text)) return Fail("cannot write " + ToUtf8(path));
    return true;
}

void CPagesWriter::SpillCharacterStyles() {
    if (m_strCharacterStyles.empty()) return;
    const std::wstring name = L"chara" + Int(m_iPageIndex) + L".xml";
    // The first piece of a page creates the file and lists it; later pieces are appended without
    // listing it again, or the page's styles would be copied twice. WritePage resets the flag for
    // each page.
    if (!m_bCharaFileStarted) {
        WriteFragment(name, m_strCharacterStyles, m_vecCharaFiles);
        m_bCharaFileStarted = true;
    } else if (!AppendToFile(m_strPackageDir + L"/tempStyle/" + name, m_strCharacterStyles)) {
        Fail("cannot write " + ToUtf8(m_strPackageDir + L"/tempStyle/" + name));
    }
    // Cleared even after a failed write, so memory stays bounded while the failed job runs on.
    m_strCharacterStyles.clear();
}

// The folder passed in is not used: the document goes to the output path given at init. Joining
// waits until all pages are done because the print information and the paragraph styles depend on
// the largest page.
bool CPagesWriter::WritePagesFile(const std::wstring&) {
    if (!m_styleHelper || !m_pageInfoHelper || !m_textHelper) return Fail("the Pages writer was not started");
    // The reason was stored by the Fail call that set the flag, so none is added here.
    if (m_bWriteFailed) return false;
    const std::string indexPath = ToUtf8(m_strPackageDir + L"/index.xml");
    std::ofstream index(indexPath, std::ios::binary | std::ios::trunc);
    if (!index) return Fail("cannot create " + indexPath);
    auto put = [&index](const std::wstring& text) {
        std::string bytes;
        wstring_to_utf8string(text, bytes);
        index.write(bytes.data(), std::streamsize(bytes.size()));
    };
    // A cancel stops the document between its fragments; the job drops it.
    auto copy = [&](const std::string& path) {
        if (WorkCancelled()) return false;
        std::ifstream fragment(path, std::ios::binary);
        if (!fragment) return false;
        // Inserting a stream buffer that yields no characters sets the fail bit of index, which
        // would make the check after the close fail. That is one reason why styles and drawables
        // become fragments only when there are any.
        index << fragment.rdbuf();
        return bool(fragment) || fragment.eof();
    };
    const auto& styles = *m_styleHelper;
    const auto& info = *m_pageInfoHelper;
    put(info.GetDocumentStrLeakEndFlag());
    put(info.GetPublicationInfoStr());
    put(info.GetMaxPageInfoXmlStr());
    put(styles.GetXmlDefaultSectionPrototypesStr());
    put(L"<sl:stylesheet sfa:ID=\"SFSStylesheet-2\">");
    put(styles.GetDefaultStyleStr());
    put(L"<sf:anon-styles>");
    put(L"<sf:layoutstyle-ref sfa:IDREF=\"SFWPLayoutStyle-13\"/>"
        L"<sf:paragraphstyle-ref sfa:IDREF=\"SFWPParagraphStyle-12\"/>"
        L"<sf:layoutstyle-ref sfa:IDREF=\"SFWPLayoutStyle-16\"/>"
        L"<sf:layoutstyle-ref sfa:IDREF=\"SFWPLayoutStyle-14\"/>");
    put(m_strLayoutStyles);
    for (const auto& path : m_vecGraphicsFiles)
        if (!copy(path)) return Fail("cannot read the page fragment " + path);
    // WritePage moves these styles to a fragment at the end of each page, so this is normally
    // empty.
    put(m_strGraphicStyles);
    // The paragraph styles of the whole document, one at a time: joined
    // they would be the largest string of a long job.
    for (const auto& section : styles.sectionInfos()) {
        if (WorkCancelled()) return false;
        // Takes the largest page width of the job, not the width of the page the section came
        // from.
        put(styles.GetSectionStyleStr(info.GetMaxPageWidth(), section, m_bParagraphMode));
    }
    put(m_strEmptyLineStyles);
    put(styles.GetTextBoxStyleStr());
    for (const auto& path : m_vecCharaFiles)
        if (!copy(path)) return Fail("cannot read the page fragment " + path);
    put(L"</sf:anon-styles> </sl:stylesheet>");
    // The page drawables stand ahead of the body: iWork importers place a
    // page's drawables when its first section closes, so drawables read
    // after the body would be lost.
    if (!m_vecDrawablesFiles.empty()) {
        put(L"<sl:drawables>");
        for (const auto& path : m_vecDrawablesFiles)
            if (!copy(path)) return Fail("cannot read the page fragment " + path);
        put(L"</sl:drawables>");
    }
    // The body text storage around the pages' page-start groups.
    const std::wstring storage = m_textHelper->GetTextStorageElement(m_strBodyText, StorageKind::Body);
    // The storage is built once around m_strBodyText and cut before its last closing text-body
    // tag. The page fragments are copied into the cut, so the full body never has to stand in
    // memory as one string.
    const size_t bodyEnd = storage.rfind(L"</sf:text-body>");
    put(storage.substr(0, bodyEnd));
    for (const auto& path : m_vecBodyFiles)
        if (!copy(path)) return Fail("cannot read the page fragment " + path);
    put(storage.substr(bodyEnd));
    put(L"</sl:document>");
    // Closing flushes the stream, so a full disk may show only now. The state has to be tested
    // after the close and before the zip is made.
    index.close();
    if (!index) return Fail("cannot write " + indexPath);
    if (WorkCancelled()) return false;
    // The fragments are already part of index.xml and must be gone before zipping, or they would
    // be packed into the document.
    deletePathDir(m_strPackageDir + L"/tempStyle");
    const bool zipped = writeZipFile(m_strPackageDir, m_strOutputPath, L"");
    // The package folder is removed whether or not the zip succeeded; the result is looked at only
    // after the cleaning up.
    deletePathDir(m_strPackageDir);
    m_vecCharaFiles.clear();
    m_vecDrawablesFiles.clear();
    m_vecGraphicsFiles.clear();
    m_vecBodyFiles.clear();
    if (!zipped) return Fail("cannot write " + ToUtf8(m_strOutputPath));
    return true;
}

// ---------------------------------------------------------------- page call

int CPagesWriter::DrawingOrder(long long sequence) {
    // In paragraph layout all pictures and shapes share one order below the text. In text box
    // layout each keeps its drawing order, and m_iTextBoxOrder is raised to the highest seen. A
    // picture with sequence number 70000 lifts it from 65535 to 70000, and WritePage adds one
    // before it writes the text boxes.
    if (m_bParagraphMode) return kBelowTextOrder;
    // Clamped first, as a sequence number beyond the int range would change its value in the
    // conversion.
    const int order = int(std::clamp<long long>(sequence, INT32_MIN, INT32_MAX));
    m_iTextBoxOrder = std::max(m_iTextBoxOrder, order);
    return order;
}

void CPagesWriter::WritePictures(const nsPDFData::CTextPage& page) {
    if (page.m_lstImages.empty()) return;
    CPagesImageHelper images;
    // The picture style is needed once per document, and only if some page has a picture entry. It
    // goes to the layout styles, which stay in memory until WritePagesFile.
    if (!m_bImageStyleWritten) {
        m_strLayoutStyles += m_styleHelper->GetImageStyle();
        m_bImageStyleWritten = true;
    }
    for (const auto* picture : page.m_lstImages) {
        if (WorkCancelled()) return;
        if (!picture) continue;
        // A picture without its JPEG file in the package would leave an
        // sf:data naming a missing file: such a picture is left out.
        if (picture->m_strFilePath.empty()) continue;
        const std::wstring fileName = L"picture-" + Int(m_iPictureNum) + L".jpeg";
        if (!copyFile(FromUtf8(picture->m_strFilePath), m_strPackageDir + L"/" + fileName)) continue;
        // The number advances only after a successful copy, so file names stay without gaps and
        // the name of a failed copy is used for the next picture.
        ++m_iPictureNum;
        ImageElement element;
        element.x = picture->m_layout.pos.x;
        element.y = picture->m_layout.pos.y;
        // The natural size is in pixels of the picture, while width and height below are its size
        // on the page; the two may differ widely.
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
    CPagesGraphicsHelper shapes;
    for (const auto* graphic : page.m_vecGraphicsLines) {
        if (WorkCancelled()) return;
        // The last line object is read below for the stroke, so the list must not be empty and its
        // last entry must not be null.
        if (!graphic || graphic->m_vecLineObjects.empty() || !graphic->m_vecLineObjects.back()) continue;
        if (!shapes.IsShouldCreateGraphicObj(*graphic)) continue;
        // Width, colour, dash and stroke of the whole shape come from its last line object; the
        // fill comes from the graphic itself.
        const auto& last = *graphic->m_vecLineObjects.back();
        ShapeStyleInput input;
        input.strokeWidth = last.m_fWidth;
        input.stroke = {last.m_strokeColor.r, last.m_strokeColor.g, last.m_strokeColor.b};
        input.fill = {graphic->m_fillColor.r, graphic->m_fillColor.g, graphic->m_fillColor.b};
        input.dashType = last.m_iDashType;
        input.styleNumber = m_iShapeStyleNum;
        input.hasFill = graphic->m_bFill;
        input.hasStroke = last.m_bStroke;
        std::wstring styleName;
        // Returns the style's XML and puts its name into styleName, which the element needs below.
        // Each shape has a style of its own, numbered through the job by m_iShapeStyleNum.
        m_strGraphicStyles += m_styleHelper->GetGraphicsStyle(input, styleName);
        ShapeElement element;
        element.x = graphic->m_layout.pos.x;
        element.y = graphic->m_layout.pos.y;
        // Path and box get the same size because GetGraphicsPath gives points relative to the
        // graphic's box.
        element.width = element.pathWidth = graphic->m_layout.siz.sx;
        element.height = element.pathHeight = graphic->m_layout.siz.sy;
        element.kind = ShapeKind::Shape;
        element.path = shapes.GetGraphicsPath(*graphic);
        element.styleName = styleName;
        element.order = DrawingOrder(graphic->m_iSeqNum);
        m_strPageDrawables += m_textHelper->GetTextBoxElements(element);
        ++m_iShapeStyleNum;
    }
}

bool CPagesWriter::WritePage(const nsPDFData::CTextPage& page, int pageIndex) {
    if (!m_styleHelper || !m_textHelper || !m_pageInfoHelper) return Fail("the Pages writer was not started");
    m_iPageIndex = pageIndex;
    m_bCharaFileStarted = false;
    m_pageInfoHelper->SetMaxPageInfo(page.m_layout.siz.sx, page.m_layout.siz.sy);
    // Zero in text box layout. GetPdfLines hands this to the paragraph styles as their reference
    // width when the text has a storage of its own.
    m_fParagraphWidth = m_bParagraphMode ? page.m_layout.siz.sx : 0.0f;

    // Pictures and shapes go first because DrawingOrder may raise m_iTextBoxOrder, which the
    // flows, tables and text boxes below read for their own place in the stack.
    WritePictures(page);
    WriteShapes(page);

    std::wstring pageText;
    const CTextBase* lastFlow = page.m_lstTextFlows.empty() ? nullptr : page.m_lstTextFlows.back();
    for (const auto* node : page.m_lstTextFlows) {
        if (WorkCancelled()) break;
        const CTextLine* flow = AsContainer(node);
        if (!flow) continue;
        const bool isLast = node == lastFlow;
        // A flow with text is written by GetPdfBlocks. An empty one leaves a blank paragraph in
        // paragraph layout and nothing in text box layout, where the flows stand at fixed
        // positions and need no filler.
        if (!flow->m_bEmptyLine) {
            pageText += GetPdfBlocks(*flow, isLast);
        } else if (m_bParagraphMode) {
            BlankParagraph blank;
            blank.mayEndPage = blank.last = isLast;
            blank.noContinuation = blank.lastBlock = true;
            blank.height = flow->m_fLineSpace;
            pageText += GetBlankSpaceStr(blank);
        }
    }
    // Every page needs at least one paragraph in the body, because on all pages but the last a
    // paragraph carries the section break that ends the page. On the last page this one holds a
    // plain line break.
    if (pageText.empty()) {
        BlankParagraph blank;
        blank.mayEndPage = blank.last = blank.noContinuation = blank.lastBlock = true;
        blank.height = kEmptyPageBlankHeight;
        pageText = GetBlankSpaceStr(blank);
    }
    if (!page.m_vecTextBoxes.empty()) {
        // Only needed once some drawing reached beyond the base order; until then the text boxes
        // already stand above the drawings.
        if (m_iTextBoxOrder > kBaseTextBoxOrder) ++m_iTextBoxOrder;
        m_strPageDrawables += GetPdfTextBox(page);
    }
    // A page stopped by a cancel is unfinished: none of it is stored, and
    // the job drops the package.
    if (WorkCancelled()) return false;
    if (!m_strPageDrawables.empty()) {
        m_strPageGroup = m_textHelper->GetPageGroupElements(pageIndex, std::move(m_strPageDrawables));
        // A moved-from string has no certain content, so it is cleared before the next page
        // appends to it.
        m_strPageDrawables.clear();
        WriteFragment(L"drawables" + Int(pageIndex) + L".xml", m_strPageGroup, m_vecDrawablesFiles);
        m_strPageGroup.clear();
    }
    // Page indexes count from 1, but the page-start group is numbered from 0: page 1 is passed as
    // 0.
    WriteFragment(L"body" + Int(pageIndex) + L".xml", m_textHelper->GetTextStoragePageStartElements(pageText, pageIndex - 1),
                  m_vecBodyFiles);
    SpillCharacterStyles();
    // Shape, cell and border styles and the body text wait in fragments
    // too, so that memory does not grow with the page count.
    if (!m_strGraphicStyles.empty()) {
        WriteFragment(L"graphics" + Int(pageIndex) + L".xml", m_strGraphicStyles, m_vecGraphicsFiles);
        m_strGraphicStyles.clear();
    }
    // A fragment that could not be written fails the job at the final call.
    return true;
}

// A single block in paragraph layout becomes body text. Any other flow is written as one text box
// drawable, with its blocks as columns if there are several, and only a placeholder is returned
// for the body: a section break after the last flow, or blank paragraphs as high as the flow so
// that later text keeps its place.
std::wstring CPagesWriter::GetPdfBlocks(const CTextLine& flow, bool lastFlow) {
    std::vector<const CTextLine*> blocks;
    for (const auto* node : flow.m_lstTextLines)
        if (const CTextLine* block = AsContainer(node)) blocks.push_back(block);
    const size_t count = blocks.size();
    if (m_bParagraphMode && count == 1) {
        SectionContext body;
        body.ownStorage = true;
        body.mayEndPage = lastFlow;
        body.lastBlock = true;
        body.lastFlow = lastFlow;
        return GetPdfSection(*blocks.front(), body);
    }
    // A column break still waiting from an earlier flow must not appear at the start of this one.
    m_bPendingContBreak = false;
    std::wstring flowText, columns;
    const float rightEdge = flow.m_layout.pos.x + flow.m_layout.siz.sx;
    // Column fractions are taken of the distance from the page's left edge
    // to the flow's right edge; a flow that ends at 0 or before has none.
    const bool columnsFit = count > 1 && rightEdge > 0;
    for (size_t position = 0; position < count; ++position) {
        if (WorkCancelled()) break;
        SectionContext inBox;
        inBox.lastBlock = position + 1 == count;
        inBox.lastFlow = lastFlow;
        flowText += GetPdfSection(*blocks[position], inBox);
        // Each block from the second on describes the column before it, and the last also
        // describes itself. With a flow from x 50 to 550 and blocks at 50 to 280 and 320 to 550,
        // the gap is 40 / 550, about 0.073, and both widths are 230 / 550, about 0.418.
        if (position >= 1 && columnsFit) {
            const auto& before = blocks[position - 1]->m_layout;
            const auto& here = blocks[position]->m_layout;
            const float gap = (here.pos.x - (before.pos.x + before.siz.sx)) / rightEdge;
            columns += m_styleHelper->GetColumnStr(int(position), gap, before.siz.sx / rightEdge, true);
            if (position + 1 == count) columns += m_styleHelper->GetColumnStr(int(position + 1), gap, here.siz.sx / rightEdge, false);
        }
    }
    if (!flowText.empty() && count > 0) {
        std::wstring layoutStyle = kDefaultTextBoxLayout;
        float leftOffset = 0.0f;
        const nsPDFData::CLayout* geometry = &blocks.front()->m_layout;
        if (count > 1) {
            leftOffset = flow.m_layout.pos.x;
            geometry = &flow.m_layout;
            if (columnsFit) {
                // A flow with several columns gets a layout style of its own, as the fractions
                // depend on its geometry. Single blocks, and flows whose right edge is not above
                // 0, use the default layout.
                ++m_iLayoutStyleNum;
                layoutStyle = L"SFWPLayoutStyle-" + Int(m_iLayoutStyleNum);
                m_strLayoutStyles += m_styleHelper->GetTextBoxLayoutStyleStr(layoutStyle, columns);
            }
        }
        std::wstring text = m_textHelper->GetTextBoxLayoutElements(
            m_textHelper->GetTextStorageElement(std::move(flowText), StorageKind::TextBox), layoutStyle);
        ShapeElement box;
        box.x = 0.0f;
        box.y = geometry->pos.y;
        // With several blocks the box starts at the page's left edge and reaches the flow's right
        // edge, the same distance the column fractions were taken of: 50 + 500 = 550 in the
        // example above.
        box.width = box.pathWidth = leftOffset + geometry->siz.sx;
        box.height = box.pathHeight = geometry->siz.sy + 1.0f;
        box.content = std::move(text);
        box.kind = ShapeKind::TextBox;
        box.order = m_iTextBoxOrder;
        AppendMoved(m_strPageDrawables, m_textHelper->GetTextBoxElements(std::move(box)));
    }
    // The last page has no section break, as nothing follows it. In text box layout the other
    // flows leave no trace in the body.
    if (lastFlow && m_iPageIndex != m_iPageCount)
        return m_textHelper->GetParagraphElement(kEmptySpaceStyle, kSectionBreak);
    if (!lastFlow && m_bParagraphMode) return GetEmptyParagraphElements(flow.m_layout.siz.sy);
    return {};
}

// Gives the line spacing of a turned block as its width divided by the sum of its word heights.
// Two lines of one word each, 20 high, in a block 60 wide give 60 / 40 = 1.5, so GetPdfLines
// spaces each line at 30.
float CPagesWriter::GetRotateVerTextBoxRowSpacingValue(const CTextLine& block) const {
    double heights = 0.0;
    auto addLine = [&heights](const CTextLine& line) {
        for (const auto* node : line.m_lstTextWords)
            if (const CTextWord* word = AsWord(node)) heights += word->m_sizeText.sy;
    };
    for (const auto* node : block.m_lstTextLines) {
        const CTextLine* child = AsContainer(node);
        if (!child) continue;
        // A child is either a line itself or a container of lines; both forms add to the same sum.
        if (child->m_type == CTextBase::emLine) {
            addLine(*child);
            continue;
        }
        for (const auto* lineNode : child->m_lstTextLines)
            if (const CTextLine* line = AsContainer(lineNode)) addLine(*line);
    }
    // Words without height leave the ratio undefined; their lines keep
    // their own height.
    if (heights <= 0.0) return 1.0f;
    return float(block.m_layout.siz.sx / heights);
}

// Returns the text boxes only. Tables are appended to m_strPageDrawables by GetLogicTable while
// the loop runs, so they stand ahead of all text boxes of the page.
std::wstring CPagesWriter::GetPdfTextBox(const nsPDFData::CTextPage& page) {
    std::wstring result;
    for (const auto* box : page.m_vecTextBoxes) {
        if (WorkCancelled()) break;
        if (!box || !box->m_pText) continue;
        if (const CLogicTable* table = AsTable(box->m_pText)) {
            GetLogicTable(*table);
            continue;
        }
        if (box->m_pText->m_type != CTextBase::emBlock) continue;
        const CTextLine* block = AsContainer(box->m_pText);
        if (!block) continue;
        const int angle = box->m_iAngle;
        const bool turned = angle == kQuarterTurn || angle == kThreeQuarterTurn;
        SectionContext inBox;
        // With closed set the text ends without a section break on any page, since a break inside
        // a text box would not end the page it stands on.
        inBox.ownStorage = inBox.mayEndPage = inBox.closed = inBox.lastBlock = true;
        inBox.fixedSpacing = turned;
        inBox.ratio = turned ? GetRotateVerTextBoxRowSpacingValue(*block) : 0.0f;
        std::wstring text = m_textHelper->GetTextBoxLayoutElements(
            m_textHelper->GetTextStorageElement(GetPdfSection(*block, inBox), StorageKind::TextBox),
            kDefaultTextBoxLayout);
        ShapeElement element;
        element.x = block->m_layout.pos.x;
        element.y = block->m_layout.pos.y;
        // The box is given in its unturned form: a block 30 wide and 200 high at 90 degrees
        // becomes a box 200 wide and 31 high, together with the angle.
        element.width = element.pathWidth = turned ? block->m_layout.siz.sy : block->m_layout.siz.sx;
        element.height = element.pathHeight = (turned ? block->m_layout.siz.sx : block->m_layout.siz.sy) + 1.0f;
        element.content = std::move(text);
        element.kind = ShapeKind::TextBox;
        element.order = m_iTextBoxOrder;
        element.angle = float(angle);
        result += m_textHelper->GetTextBoxElements(std::move(element));
    }
    return result;
}

std::wstring CPagesWriter::GetBrOrSectBrStr(const BlankParagraph& blank) const {
    // The order of the tests matters: ending the page goes before ending a column, and a plain
    // line break is the fallback. On the last page of the job the first test fails, so no empty
    // section follows it.
    if (blank.mayEndPage && blank.last && m_iPageCount != m_iPageIndex) return kSectionBreak;
    if (blank.last && !blank.noContinuation && !blank.lastBlock) return L"<sf:contbr/>";
    return m_textHelper->GetBrElements();
}

std::wstring CPagesWriter::GetBlankSpaceStr(const BlankParagraph& blank) {
    float remainder = 0.0f, quantised = 0.0f;
    // The height is cut to a tenth so that near-equal blanks can use the same style name. A blank
    // of 12.34 is written as 12.3, and the 0.04 goes to the carry for a later paragraph.
    GetSurPlus(blank.height, Quantum::Coarse, remainder, quantised);
    m_fGapCarry += remainder;
    std::wstring xml;
    std::wstring name = m_styleHelper->GetEmptyLineStyleNameStr(quantised, xml);
    m_strEmptyLineStyles += xml;
    return m_textHelper->GetParagraphElement(name, GetBrOrSectBrStr(blank));
}

// Fills a height with standard blanks of 10 and one paragraph for the rest: 34 gives three
// standard blanks and one of 4, while 30 gives three and no more. Zero still gives one paragraph,
// and a negative height gives none.
std::wstring CPagesWriter::GetEmptyParagraphElements(float height) {
    std::wstring result;
    if (height < 0) return result;
    const std::wstring br = m_textHelper->GetBrElements();
    float rest = height;
    if (height >= kStandardBlankHeight) {
        const long count = long(height / kStandardBlankHeight);
        for (long k = 0; k < count; ++k) result += m_textHelper->GetParagraphElement(kEmptySpaceStyle, br);
        rest = height - kStandardBlankHeight * float(count);
        if (rest <= 0) return result;
    }
    std::wstring xml;
    std::wstring name = m_styleHelper->GetEmptyLineStyleNameStr(rest, xml);
    m_strEmptyLineStyles += xml;
    return result + m_textHelper->GetParagraphElement(name, br);
}

// ---------------------------------------------------------------- text layer

void CPagesWriter::GetSurPlus(float value, Quantum quantum, float& remainder, float& quantised) {
    // Splits a value into a part cut to hundredths (Fine) or tenths (Coarse) and the remainder.
    // Coarse turns 12.345 into 12.3 and about 0.045. The cut goes towards zero, so a negative
    // value has a negative remainder.
    const double steps = quantum == Quantum::Fine ? 100.0 : 10.0;
    const double scaled = double(value) * steps;
    const double whole = std::trunc(scaled);
    quantised = float(whole / steps);
    remainder = float((scaled - whole) / steps);
}

bool CPagesWriter::CanSurplusValUse(float& usable) {
    if (double(m_fGapCarry) < kUsableCarry) return false;
    float rest = 0.0f;
    GetSurPlus(m_fGapCarry, Quantum::Fine, rest, usable);
    m_fGapCarry = rest;
    return true;
}

// Writes the children of a block in order: empty ones as blank paragraphs, the others through
// GetPdfLines. The block's left edge is passed down because tab stops are measured from it.
std::wstring CPagesWriter::GetPdfSection(const CTextLine& block, const SectionContext& context) {
    std::wstring result;
    const CTextBase* lastChild = block.m_lstTextLines.empty() ? nullptr : block.m_lstTextLines.back();
    for (const auto* node : block.m_lstTextLines) {
        // A cancelled page is dropped whole: a long block may stop short.
        if (WorkCancelled()) break;
        const CTextLine* child = AsContainer(node);
        if (!child) continue;
        // The last child is found by comparing pointers. It decides whether a section break, a
        // column break or a plain line break ends the paragraph.
        const bool last = node == lastChild;
        if (child->m_bEmptyLine) {
            BlankParagraph blank;
            blank.mayEndPage = context.mayEndPage;
            blank.last = last;
            blank.noContinuation = last;
            blank.lastBlock = context.lastBlock;
            blank.height = child->m_fLineSpace;
            result += GetBlankSpaceStr(blank);
        } else {
            result += GetPdfLines(*child, context, last, block.m_layout.pos.x);
        }
    }
    return result;
}

// The table itself becomes a drawable through GetLogicTable; what is returned is only what the
// surrounding text needs in its place. Closed text needs nothing, the end of a page needs its
// section break, and body text in paragraph layout gets blanks as high as the table.
std::wstring CPagesWriter::TableInFlow(const CLogicTable& table, const SectionContext& context, bool endOfPage) {
    GetLogicTable(table);
    if (context.closed) return {};
    if (endOfPage) {
        if (m_iPageIndex != m_iPageCount) return m_textHelper->GetParagraphElement(kEmptySpaceStyle, kSectionBreak);
        return {};
    }
    // The column break is only noted here. GetPdfLines writes it ahead of the next line, so a
    // break is not left hanging when no text follows.
    if (!context.ownStorage && !context.lastBlock) m_bPendingContBreak = true;
    if (context.ownStorage && m_bParagraphMode) return GetEmptyParagraphElements(table.m_layout.siz.sy);
    return {};
}

// Gathers lines of equal height into one paragraph and starts another when the height changes. All
// paragraphs but the last are finished by endInner, the last one after the loop, where the fitting
// break is chosen. Heights cut off by rounding go to m_fGapCarry and come back as space after a
// paragraph, so that the text does not drift over a long page.
std::wstring CPagesWriter::GetPdfLines(const CTextLine& section, const SectionContext& context, bool lastSection,
                                       float blockX) {
    const bool endOfPage = context.lastFlow && lastSection && context.lastBlock;
    // A table handed over in place of its section is written as the table it is.
    if (const CLogicTable* table = AsTable(&section)) return TableInFlow(*table, context, endOfPage);

    const float factor =
        section.m_lineMode == nsPDFData::emLineMultiple ? section.m_fLineSpace / kTwelfthsPerLine : 1.0f;
    const float spacing = context.fixedSpacing ? context.ratio : factor;
    const float referenceWidth = context.ownStorage ? m_fParagraphWidth : kNoReferenceWidth;
    // Marks that no line has been read yet; the first line then starts the paragraph without
    // closing one.
    float previousHeight = -1.0f;
    bool first = true, emitted = false;
    std::vector<float> tabStops;
    std::wstring paragraph, result;

    auto inset = [&context](float& value) {
        // Zero and negative indents are left as they are.
        if (context.cellInset && value > 0) value -= kCellInset;
    };
    auto lineSpacing = [&](float& quantised) {
        float remainder = 0.0f;
        // Uses the height of the lines already gathered, not of the line that caused the paragraph
        // to end.
        GetSurPlus(previousHeight * spacing, Quantum::Coarse, remainder, quantised);
        m_fGapCarry += remainder;
    };
    auto carryFine = [&](float value) {
        // Only the part below a hundredth goes into the carry; the caller keeps the value itself
        // in its format.
        float remainder = 0.0f, quantised = 0.0f;
        GetSurPlus(value, Quantum::Fine, remainder, quantised);
        m_fGapCarry += remainder;
    };
    auto endInner = [&]() {
        ParagraphFormat format;
        format.rightIndent = section.m_fRightIndent;
        format.leftIndent = section.m_fLeftIndent;
        // The pieces are still one paragraph of the source, so the space before it and the
        // first-line indent belong to the first piece alone.
        if (first) {
            format.spaceBefore = section.m_fSpaceBefore;
            format.firstIndent = section.m_fLeftIndent + section.m_fFirstIndent;
            first = false;
        } else {
            format.spaceBefore = 0.0f;
            format.firstIndent = section.m_fLeftIndent;
        }
        inset(format.leftIndent);
        inset(format.firstIndent);
        inset(format.rightIndent);
        lineSpacing(format.lineSpace);
        carryFine(format.spaceBefore);
        float usable = 0.0f;
        // The carry is read after the remainders of this paragraph were added, so they can be paid
        // back at once.
        format.spaceAfter = CanSurplusValUse(usable) ? usable : 0.0f;
        format.tabStops = tabStops;
        format.lineMode = nsPDFData::emLineExact;
        format.referenceWidth = referenceWidth;
        std::wstring style = m_styleHelper->GetCurLineStyleNameStr(format);
        result += m_textHelper->GetParagraphElement(style, paragraph + m_textHelper->GetBrElements());
        tabStops.clear();
        emitted = true;
    };

    for (const auto* node : section.m_lstTextLines) {
        if (WorkCancelled()) break;
        if (const CLogicTable* table = AsTable(node)) {
            result += TableInFlow(*table, context, endOfPage);
            continue;
        }
        const CTextLine* line = AsContainer(node);
        if (!line) continue;
        // A table before this line left a column break open. It gets a paragraph of its own and is
        // written once.
        if (!context.closed && m_bPendingContBreak) {
            result += m_textHelper->GetParagraphElement(kEmptySpaceStyle, L"<sf:contbr />");
            m_bPendingContBreak = false;
        }
        float height = 0.0f;
        std::vector<float> lineTabs;
        std::wstring runs = GetPdfWords(*line, lineTabs, blockX, height);
        // With exact spacing the section's value replaces the measured height, so all its lines
        // agree and the section is not split.
        if (section.m_lineMode == nsPDFData::emLineExact) height = section.m_fLineSpace;
        if (previousHeight == -1.0f) {
            paragraph = runs;
        } else if (std::fabs(height - previousHeight) > kLineHeightTolerance) {
            endInner();
            paragraph = runs;
        } else {
            paragraph += runs;
        }
        previousHeight = height;
        tabStops.insert(tabStops.end(), lineTabs.begin(), lineTabs.end());
    }
    // Without any text there is nothing to attach an ending to; what tables or column breaks have
    // added is still returned.
    if (paragraph.empty()) return result;

    std::wstring ending;
    // Chooses what ends the paragraph. The end of a page comes first, then the end of a column
    // that is not the last, then a plain break between sections. The last section of closed text
    // matches none of them and ends without a break.
    if (context.mayEndPage && lastSection && m_iPageIndex != m_iPageCount) {
        if (!context.closed) ending = kSectionBreak;
    } else if (lastSection && !context.ownStorage && !context.lastBlock) {
        ending = L"<sf:contbr/>";
    } else if (!lastSection) {
        ending = m_textHelper->GetBrElements();
    } else if (m_bParagraphMode && !context.mayEndPage && context.ownStorage) {
        ending = m_textHelper->GetBrElements();
    }
    ParagraphFormat format;
    format.leftIndent = section.m_fLeftIndent;
    format.rightIndent = section.m_fRightIndent;
    // If endInner has already written a piece, this one is a continuation and gets neither space
    // before nor a first-line indent.
    if (emitted) {
        format.spaceBefore = 0.0f;
        format.firstIndent = format.leftIndent;
    } else {
        format.spaceBefore = section.m_fSpaceBefore;
        format.firstIndent = format.leftIndent + section.m_fFirstIndent;
    }
    inset(format.leftIndent);
    inset(format.firstIndent);
    inset(format.rightIndent);
    lineSpacing(format.lineSpace);
    // These remainders must be in the carry before CanSurplusValUse reads it. The usable part is
    // then added to the section's own space: 6 and a usable 0.04 give 6.04.
    carryFine(section.m_fSpaceAfter);
    carryFine(format.spaceBefore);
    float extra = 0.0f;
    if (!CanSurplusValUse(extra)) extra = 0.0f;
    format.spaceAfter = extra + section.m_fSpaceAfter;
    format.tabStops = tabStops;
    format.lineMode = nsPDFData::emLineExact;
    format.referenceWidth = referenceWidth;
    std::wstring style = m_styleHelper->GetCurLineStyleNameStr(format);
    result += m_textHelper->GetParagraphElement(style, paragraph + ending);
    return result;
}

void CPagesWriter::SetPdfWordsStyle(const CTextWord& word, const CTextWord* next, bool lastWord,
                                    std::wstring& characterStyle, std::wstring& spaceStyle) {
    std::wstring wordXml;
    characterStyle = m_styleHelper->GetCurWordCharacterInfoName(word, wordXml);
    m_strCharacterStyles += wordXml;
    // May write to the page's fragment file in the middle of a page. The order of the styles is
    // kept, as later pieces are appended to the same file.
    if (m_strCharacterStyles.size() >= kSpillCharacters) SpillCharacterStyles();
    // Only a tab has a span of the space style: the blanks ride in the
    // word's own span. A style for a word without a tab would be written
    // for nothing to refer to, and such styles were most of a document.
    const int spaceNumber = m_iSpaceStyleNum++;
    spaceStyle.clear();
    if (m_textHelper->GetTabStr(word.m_fTabPos).empty()) return;
    CharacterStyleOptions options;
    options.tracking = TrackingSource::Blanks;
    // After the last word there is no neighbour to share a decoration with, so the tab's style
    // drops highlight, underline and strike.
    if (lastWord || !next) {
        spaceStyle = L"character-style-for-space-" + Int(spaceNumber);
        options.plain = options.noHighlight = options.noUnderline = options.noStrike = true;
    } else {
        spaceStyle = L"character-style-for-space" + Int(spaceNumber);
        // Between two words a decoration runs on through the tab only if both agree on it; where
        // they differ it is left out.
        options.noHighlight = word.m_bHighlight != next->m_bHighlight;
        options.noUnderline = word.m_font.m_bUnderline != next->m_font.m_bUnderline;
        options.noStrike = word.m_font.m_bStrike != next->m_font.m_bStrike;
    }
    m_strCharacterStyles += m_styleHelper->GetCharacterStyleStr(word, spaceStyle, options);
    if (m_strCharacterStyles.size() >= kSpillCharacters) SpillCharacterStyles();
}

// Writes the words of a line as spans, joining neighbours with the same link target into one
// hyperlink. The tab stops are collected on the way, and lineHeight is raised to the tallest word,
// so the caller passes 0 to start with.
std::wstring CPagesWriter::GetPdfWords(const CTextLine& line, std::vector<float>& tabStops, float blockX,
                                       float& lineHeight) {
    std::vector<const CTextWord*> words;
    for (const auto* node : line.m_lstTextWords)
        if (const CTextWord* word = AsWord(node)) words.push_back(word);
    std::wstring result, run;
    auto hasLink = [](const CTextWord& word) { return !word.m_link.m_strLinkTarget.empty(); };
    auto endRun = [&](const CTextWord& owner) {
        // With nothing gathered this does nothing, so the branches below may call it without
        // checking. The link data comes from a word of the gathered run, not necessarily from the
        // current word.
        if (run.empty()) return;
        result += m_textHelper->GetHyperLineElements(owner.m_link.m_iLinkType, owner.m_link.m_strLinkTarget, run);
        run.clear();
    };
    for (size_t position = 0; position < words.size(); ++position) {
        const CTextWord& word = *words[position];
        // The first word is its own predecessor. If it has a link, it therefore falls into the
        // branch for equal targets and opens the run.
        const CTextWord& previous = position == 0 ? word : *words[position - 1];
        const CTextWord* next = position + 1 < words.size() ? words[position + 1] : nullptr;
        const bool last = next == nullptr;
        lineHeight = std::max(lineHeight, word.m_sizeText.sy);
        // The tab stop is where the word after the tab begins, from the block's left edge.
        if (position > 0 && previous.m_fTabPos > 0) tabStops.push_back(word.m_layout.pos.x - blockX);
        std::wstring characterStyle, spaceStyle;
        SetPdfWordsStyle(word, next, last, characterStyle, spaceStyle);
        std::wstring span = m_textHelper->GetTextWordsStr(word, characterStyle, spaceStyle);
        if (word.m_link.m_iLinkType == kPageLink) {
            // Links to pages of the document are written as plain text.
            endRun(previous);
            result += span;
        } else if (hasLink(word) && hasLink(previous) &&
                   word.m_link.m_strLinkTarget == previous.m_link.m_strLinkTarget) {
            // Words with targets A, A, B and none give one hyperlink of two words, one of a single
            // word, and plain text. The last word of a line has to close the run itself, since no
            // later word will.
            run += span;
            if (last) endRun(previous);
        } else if (hasLink(word) && hasLink(previous)) {
            // The run gathered so far belongs to the previous target and must be closed under it
            // before the new run begins.
            endRun(previous);
            run = span;
            if (last) endRun(word);
        } else if (hasLink(word)) {
            run += span;
            if (last) endRun(word);
        } else if (hasLink(previous)) {
            endRun(previous);
            result += span;
        } else {
            result += span;
        }
    }
    return result;
}

// ---------------------------------------------------------------- tables

void CPagesWriter::GetLogicTable(const CLogicTable& table) {
    // The positions are grid lines, one more than there are rows or columns: four row positions
    // make three rows.
    const int rows = int(table.m_vecRowPos.size()) - 1;
    const int columns = int(table.m_vecColPos.size()) - 1;
    // A table without one whole row and column has no grid to write.
    if (rows < 1 || columns < 1) return;
    // The number is taken before the cells are written: a table inside a
    // cell is written on the way and must not reuse it, or both would carry
    // the same style and model identifiers.
    const int number = m_iTableNum++;
    CPagesTableHelper helper(rows, columns);
    std::wstring styles;
    // The table style goes out with the first table of the job only. The flag is set before the
    // cells are written, so a table nested in a cell does not add it again.
    if (!m_bTableStyleWritten) {
        m_bTableStyleWritten = true;
        styles += m_styleHelper->GetXmlTableStyleStr();
    }
    const int edgeColumns = columns + 1, edgeRows = rows + 1;
    // One mark for each border piece of a single grid cell. Neighbouring cells share edges, and
    // the first cell to claim a piece decides its style.
    std::vector<bool> verticalTaken(size_t(edgeColumns) * size_t(rows), false);
    std::vector<bool> horizontalTaken(size_t(columns) * size_t(edgeRows), false);
    const std::wstring tableNumber = Int(number);

    enum class Side { Left, Right, Top, Bottom };
    struct SideBorder {
        Side side;
        const nsPDFData::CColor& color;
        float width;
        int style;
        const wchar_t* prefix;
    };

    for (size_t index = 0; index < table.m_vecLogicCells.size(); ++index) {
        if (WorkCancelled()) break;
        const auto* cell = table.m_vecLogicCells[index];
        if (!cell) continue;
        const int r1 = cell->m_startUnitCell.m_iRowNum, c1 = cell->m_startUnitCell.m_iColNum;
        const int r2 = cell->m_endUnitCell.m_iRowNum, c2 = cell->m_endUnitCell.m_iColNum;
        // Cells outside the grid would index the segment marks out of range.
        if (r1 < 1 || c1 < 1 || r2 < r1 || c2 < c1 || r2 > rows || c2 > columns) continue;
        const auto& attr = cell->m_attributes;
        // Table number and cell index together keep the names of cell and border styles apart
        // across the whole document.
        const std::wstring cellNumber = tableNumber + L"-" + Int(long(index));
        const SideBorder sides[] = {
            {Side::Left, attr.m_leftColor, attr.m_fLeftWidth, attr.m_iLeftStyle, L"table-border-ver-left-"},
            {Side::Right, attr.m_rightColor, attr.m_fRightWidth, attr.m_iRightStyle, L"table-border-ver-right-"},
            {Side::Top, attr.m_topColor, attr.m_fTopWidth, attr.m_iTopStyle, L"table-border-hor-top-"},
            {Side::Bottom, attr.m_bottomColor, attr.m_fBottomWidth, attr.m_iBottomStyle, L"table-border-hor-bottom-"},
        };
        for (const auto& border : sides) {
            const auto& color = border.color;
            const double plainAlpha = border.side == Side::Left ? 1.0 : 0.0;
            const bool plain = color.r == 0 && color.g == 0 && color.b == 0 && border.width == 1.0f &&
                               border.style == 0 && color.a == plainAlpha;
            // A plain border gets no style and leaves its pieces unclaimed, so the neighbour on
            // the other side can still style the shared edge.
            if (plain) continue;
            std::wstring name, xml;
            auto claim = [&](std::vector<bool>& marks, int number) {
                // Segment numbers count from 1, slots from 0. In a grid of 3 columns there are 4
                // vertical edges, so edge 1 of row 2 has number 1 + (2 - 1) * 4 = 5 and slot 4.
                const size_t slot = size_t(number - 1);
                if (slot >= marks.size() || marks[slot]) return false;
                marks[slot] = true;
                // The style is made with the first piece that is won. A border whose pieces are
                // all taken writes no style, as nothing would refer to it.
                if (name.empty()) {
                    name = border.prefix + cellNumber;
                    xml = m_styleHelper->GetTableBorderStyle(color, border.width, border.style, name);
                }
                return true;
            };
            if (border.side == Side::Left || border.side == Side::Right) {
                // Edge n lies left of column n, so a cell from column 2 to 3 has its left border
                // on edge 2 and its right one on edge 4. The helper counts edges from 0, hence the
                // minus one in the calls.
                const int edge = border.side == Side::Left ? c1 : c2 + 1;
                for (int row = r1; row <= r2; ++row)
                    if (claim(verticalTaken, CPagesTableHelper::GetVerBorderLineNum(edge, edgeColumns, row)))
                        helper.SetCellBorderVerLineStyleInVec(row, edge - 1, name);
            } else {
                const int edge = border.side == Side::Top ? r1 : r2 + 1;
                for (int col = c1; col <= c2; ++col)
                    if (claim(horizontalTaken, CPagesTableHelper::GetHorBorderLineNum(edge, columns, col)))
                        helper.SetCellBorderHorLineStyleInVec(col, edge - 1, name);
            }
            styles += xml;
        }
        UnitCellInput input;
        input.cellStyle = L"table-cell-style-" + cellNumber;
        const auto& fill = attr.m_fillColor;
        // A fill whose red, green and blue are all 0 is passed on as no fill.
        styles += m_styleHelper->GetTableCellStyle(input.cellStyle, fill.r != 0 || fill.g != 0 || fill.b != 0, fill);
        if (const CTextLine* content = AsContainer(cell->m_pText)) {
            helper.AddRowCocCount(r1 - 1);
            SectionContext inCell;
            // The text of a cell ends without a break of its own, and cellInset makes GetPdfLines
            // shorten positive indents by the inset.
            inCell.ownStorage = inCell.mayEndPage = inCell.closed = inCell.lastBlock = inCell.cellInset = true;
            input.text = GetPdfSection(*content, inCell);
            input.width = content->m_layout.siz.sx;
            input.height = content->m_layout.siz.sy;
            input.hasText = true;
        }
        // Cells without text are recorded too; otherwise they would count as gaps in the grid
        // below.
        helper.AnalysizeUnitCell(*cell, input);
    }
    // A cancelled page is dropped whole: its table is not finished.
    if (WorkCancelled()) return;
    // Needs all cells recorded first. The extra style is made only when there is a gap, and all
    // gaps of the table share it.
    if (helper.HasUncoveredCells()) {
        const std::wstring gapStyle = L"table-cell-style-" + tableNumber + L"-uncovered";
        styles += m_styleHelper->GetTableCellStyle(gapStyle, false, nsPDFData::CColor(0, 0, 0, 0));
        helper.FillUncoveredCells(gapStyle);
    }
    // The table and its styles are handed over only when it is complete, so a table nested in a
    // cell comes before the one around it.
    m_strPageDrawables += helper.GetTableFlagStr(table, number, m_iTextBoxOrder);
    m_strGraphicStyles += styles;
}

}  // namespace nsPagesWriter
