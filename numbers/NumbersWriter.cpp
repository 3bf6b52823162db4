/*
 * Turns pages of PDF data into a Numbers document: XML gathered in a package folder and then
 * zipped to the output path. InitNumbersConvert resets the writer and makes the folders, WritePage
 * leaves each page's styles and drawables in fragment files, and WritePagesFile joins these into
 * index.xml, zips the package and removes it. The numbers of pictures, shapes and identifiers run
 * on over the whole job, so references stay unique between pages. m_bOpen refuses pages outside a
 * begun job, and the first error stays in m_strError, which makes later pages and the final step
 * fail too.
 */
#include "numbers/NumbersWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>

#include "Common/FileHelper.h"
#include "Common/OutputFiles.h"
#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"

namespace nsNumbersWriter {

namespace {

constexpr int kFirstIdentifier = 21;     // the identifiers below are the constant blocks' own
constexpr int kFirstTabSet = 1;
constexpr float kEmptySpaceLineSpacing = 10.0f;
constexpr float kPageGap = 10.0f;        // one-sheet mode: room between one page's content and the next
constexpr int kMinPagesForOffset = 2;    // a one-page job is never moved
constexpr mode_t kPrivateFolderMode = 0700;
constexpr mode_t kPrivateFileMode = 0600;
constexpr size_t kCopyChunk = 1 << 16;
// The one cell of the sheet a job without content gets: the size of a
// cell of a new Numbers table.
constexpr float kEmptyCellWidth = 98.0f;
constexpr float kEmptyCellHeight = 18.0f;
// A page's styles go to its fragment files in pieces of about this many
// characters, so that a page of many words never holds them all at once.
constexpr size_t kSpillCharacters = size_t(1) << 20;

// Both folder names begin with a slash because they are appended directly to a path that has none
// at its end.
const char* const kPackageFolderName = "/TempCreateDir";
// Stands for a sheet's drawables while the sheet is built around them: a
// control character no escaped text can hold.
const wchar_t* const kDrawablesMark = L"\x01";
const char* const kFragmentFolderName = "/tempStyle";

const wchar_t* const kDocumentHead =
    L"<?xml version=\"1.0\" ?><ls:document ls:version=\"92008102400\""
    L" xmlns:ls=\"http://developer.apple.com/namespaces/ls\""
    L" xmlns:sf=\"http://developer.apple.com/namespaces/sf\""
    L" xmlns:sfa=\"http://developer.apple.com/namespaces/sfa\""
    L" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";

// errno lasts only until the next call that sets it, so CopyToNew and WriteNewFile take this text
// before they close or remove the file concerned.
std::string Reason() { return std::strerror(errno); }

// A failed write's cause is noted for the job's line: the package's clean-up
// after the failure gives the room back and sets errno anew, so a temporary
// folder that filled up would otherwise not be told from any other fault.
bool WriteAll(int fd, const char* data, size_t size) {
    if (dvout::WriteAll(fd, std::string_view(data, size))) return true;
    NoteWriteError(errno);
    return false;
}

// A new file, never one that is already there and never through a link.
int CreateNew(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode);
}

// Leaves the whole file or, after a failed write, none. A path that already exists is an error and
// its file is not touched.
bool WriteNewFile(const std::string& path, const char* data, size_t size, std::string& why) {
    int fd = CreateNew(path);
    if (fd < 0) {
        why = Reason();
        return false;
    }
    bool ok = WriteAll(fd, data, size);
    if (!ok) why = Reason();
    // close can be the first to report a failed write, so its result counts as well. An earlier
    // reason is not overwritten by it.
    if (::close(fd) != 0 && ok) {
        why = Reason();
        ok = false;
    }
    if (!ok) ::unlink(path.c_str());
    return ok;
}

// NoSource means there was nothing to read and the destination was not touched; Failed means
// something went wrong after the source had been opened.
enum class CopyResult { Copied, NoSource, Failed };

CopyResult CopyToNew(const std::string& source, const std::string& destination, std::string& why) {
    if (source.empty()) return CopyResult::NoSource;
    int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return CopyResult::NoSource;
    int out = CreateNew(destination);
    if (out < 0) {
        why = Reason();
        ::close(in);
        return CopyResult::Failed;
    }
    std::vector<char> buffer(kCopyChunk);
    bool ok = true;
    for (;;) {
        ssize_t got = ::read(in, buffer.data(), buffer.size());
        // A read interrupted by a signal is neither the end of the file nor an error, so it is
        // repeated.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            why = Reason();
            ok = false;
            break;
        }
        if (got == 0) break;
        if (!WriteAll(out, buffer.data(), size_t(got))) {
            why = Reason();
            ok = false;
            break;
        }
    }
    ::close(in);
    if (::close(out) != 0 && ok) {
        why = Reason();
        ok = false;
    }
    // Removing the partial file also frees its name: WritePictures may go on to write the
    // picture's own bytes to the same path, and CreateNew refuses a name in use.
    if (!ok) ::unlink(destination.c_str());
    return ok ? CopyResult::Copied : CopyResult::Failed;
}

std::wstring Int(int value) { return std::to_wstring(value); }

// Searches from the back and skips null entries, so the result is null when the graphic has no
// segments or only null ones.
const nsPDFData::CLineObject* LastSegment(const nsPDFData::CGraphicsLine& graphic) {
    for (auto it = graphic.m_vecLineObjects.rbegin(); it != graphic.m_vecLineObjects.rend(); ++it)
        if (*it) return *it;
    return nullptr;
}

}  // namespace

// A later message is dropped, so the job reports the fault that came first. The constant false
// lets a caller record the error and return in one statement.
bool CNumbersWriter::Fail(const std::string& what) {
    if (m_strError.empty()) m_strError = what;
    return false;
}

// Counters, buffers and file lists of an earlier job are reset, so one writer can serve several
// jobs in turn. When this fails, m_bOpen stays false and WritePage and WritePagesFile refuse to
// work.
bool CNumbersWriter::InitNumbersConvert(const NumbersJobSetup& setup) {
    m_iPageCount = setup.pageCount;
    m_textHelper = CNumbersTextHelper(setup.widthFunc);
    m_infoHelper = CNumbersInfoHelper();
    m_graphicsHelper.reset();
    m_imageHelper.reset();
    m_tableHelper.reset();
    m_option = setup.option;
    m_pfnGetWidth = setup.widthFunc;
    m_strZOrder.clear();
    m_strDrawables.clear();
    m_strWorkspace.clear();
    m_fLowestBottom = 0.0f;
    m_fPageOffsetY = 0.0f;
    m_iPictureNum = 0;
    m_iShapeNum = 0;
    m_iTableNum = 0;
    m_iID = kFirstIdentifier;
    m_iTabsNum = kFirstTabSet;
    m_bTablesOnly = m_option.m_bWriteTable && !m_option.m_bWriteText && !m_option.m_bWriteImageAndGraphics;
    m_fTablesOnlyOffsetY = 0.0f;
    m_styleSheetHelper = CNumbersStyleSheetHelepr();
    m_strError.clear();
    m_bOpen = false;
    // A document is never written without its constant blocks.
    std::string templateError;
    // Loaded before the folders are made, so a job that lacks its templates creates nothing on
    // disk.
    auto templates = LoadNumbersTemplates(setup.resourceDir, templateError);
    if (!templates) return Fail(templateError);
    m_styleSheetHelper.SetTemplates(std::move(templates));
    m_strImageStyle.clear();
    m_strCharaStyles.clear();
    m_strStyles.clear();
    m_strEmptyLineStyles = m_styleSheetHelper.GetEmptyLineStyleStr(kEmptySpaceLineSpacing, L"paragraph-style-emptyspace");
    m_bTableStyleWritten = false;
    m_borderStyleByLook.clear();
    m_cellStyleByLook.clear();
    m_iSpaceStyleNum = 0;
    m_bImageStyleWritten = false;
    m_vecCharaFiles.clear();
    m_vecWorkspaceFiles.clear();
    m_vecStyleFiles.clear();

    // Trailing slashes go so that the folder name can be appended. A path of slashes alone ends up
    // empty and is refused below, which keeps the package out of the root folder.
    std::wstring temp = setup.tempDir;
    while (!temp.empty() && temp.back() == L'/') temp.pop_back();
    if (temp.empty()) return Fail("no temporary folder for the Numbers package");
    m_strPackageDir = temp + FromUtf8(kPackageFolderName);
    m_strOutputPath = setup.outputPath;

    // Whatever an earlier job left goes; links are removed, never followed.
    deletePathDir(m_strPackageDir);
    const std::string package = ToUtf8(m_strPackageDir);
    // mkdir fails on a name that is still there, so a leftover that could not be removed stops the
    // job here and does not mix its files into the new package.
    if (::mkdir(package.c_str(), kPrivateFolderMode) != 0)
        return Fail("cannot create the package folder " + package + ": " + Reason());
    // The fragments live inside the package, so deleting the package folder takes them along.
    const std::string fragments = package + kFragmentFolderName;
    if (::mkdir(fragments.c_str(), kPrivateFolderMode) != 0)
        return Fail("cannot create the package folder " + fragments + ": " + Reason());
    m_bOpen = true;
    return true;
}

// The bottoms passed in already include the page's offset, so they are positions on the shared
// sheet and can be compared between pages. With one sheet for each page nothing is recorded here.
void CNumbersWriter::RaiseLowestBottom(float bottom) {
    if (!m_option.m_bOnePageOneSheet && bottom > m_fLowestBottom) m_fLowestBottom = bottom;
}

// Stores each picture in the package and adds its element and its drawing order. Only a stored
// picture uses up a number, so picture-0, picture-1 and so on have no holes, and a skipped picture
// leaves its name to the next. False means that a file could not be written; a picture with
// neither a source file nor bytes is left out without failing the page.
bool CNumbersWriter::WritePictures(const nsPDFData::CTextPage& page, std::vector<ZorderInfo>& zorder) {
    if (!m_imageHelper) m_imageHelper.emplace();
    std::wstring text;
    bool allWritten = true;
    for (const nsPDFData::CImage* picture : page.m_lstImages) {
        // What was stored so far is still added below; WritePage checks for the cancel itself and
        // drops the page.
        if (nsCommon::WorkCancelled()) break;
        if (!picture) continue;
        const std::wstring fileName = L"picture-" + Int(m_iPictureNum) + L".jpeg";
        const std::string destination = ToUtf8(m_strPackageDir + L"/" + fileName);
        std::string why;
        CopyResult copied = CopyToNew(picture->m_strFilePath, destination, why);
        if (copied != CopyResult::Copied) {
            // The picture's own bytes stand in for a file that is gone; with
            // neither, the picture is left out rather than named and missing.
            const bool hasBytes = picture->m_pData && picture->m_nDataLen > 0;
            if (!hasBytes) {
                if (copied == CopyResult::Failed) allWritten = Fail("cannot write " + destination + ": " + why);
                continue;
            }
            if (!WriteNewFile(destination, reinterpret_cast<const char*>(picture->m_pData),
                              size_t(picture->m_nDataLen), why)) {
                allWritten = Fail("cannot write " + destination + ": " + why);
                continue;
            }
        }
        // All pictures share one style. The flag outlives the page, so the style is written once
        // in a job, and only when a picture needs it.
        if (!m_bImageStyleWritten) {
            m_strImageStyle += m_styleSheetHelper.GetImageStyle();
            m_bImageStyleWritten = true;
        }
        ImageElementInput in;
        in.x = picture->m_layout.pos.x;
        in.y = picture->m_layout.pos.y + m_fPageOffsetY;
        in.naturalWidth = picture->m_nPixelWidth;
        in.naturalHeight = picture->m_nPixelHeight;
        in.width = picture->m_layout.siz.sx;
        in.height = picture->m_layout.siz.sy;
        in.styleRef = L"image-style-1";
        in.fileName = fileName;
        in.pictureNumber = m_iPictureNum;
        // Geometry ids come from m_iID, which is raised after each use. WriteGraphics and the
        // sheets draw on the same count, so it must not be reset between pages.
        in.geometryNumber = m_iID;
        text += m_imageHelper->GetImageElement(in);
        ++m_iID;
        zorder.push_back({picture->m_iSeqNum,
                          m_infoHelper.GetZOrderIDRefStr(DrawableKind::Media, L"sf:media-" + Int(m_iPictureNum))});
        ++m_iPictureNum;
        RaiseLowestBottom(in.y + in.height);
    }
    m_strDrawables += text;
    m_imageHelper.reset();
    return allWritten;
}

// Each graphic becomes one shape with a style of its own, tied together by shapeNumber. A graphic
// without a segment, or one that IsShouldCreateGraphicObj turns down, uses up no number.
void CNumbersWriter::WriteGraphics(const nsPDFData::CTextPage& page, std::vector<ZorderInfo>& zorder) {
    if (!m_graphicsHelper) m_graphicsHelper.emplace();
    std::wstring text;
    for (const nsPDFData::CGraphicsLine* graphic : page.m_vecGraphicsLines) {
        if (nsCommon::WorkCancelled()) break;
        if (!graphic) continue;
        const nsPDFData::CLineObject* last = LastSegment(*graphic);
        if (!last || !m_graphicsHelper->IsShouldCreateGraphicObj(*graphic)) continue;
        const int shapeNumber = m_iShapeNum;
        GraphicStyleInput style;
        // The shape gets a single stroke, so width, colour, dash and stroke flag come from the
        // last segment that is not null; earlier segments that differ lose theirs. The fill
        // belongs to the graphic as a whole.
        style.strokeWidth = last->m_fWidth;
        style.strokeRed = float(last->m_strokeColor.r);
        style.strokeGreen = float(last->m_strokeColor.g);
        style.strokeBlue = float(last->m_strokeColor.b);
        style.fillRed = float(graphic->m_fillColor.r);
        style.fillGreen = float(graphic->m_fillColor.g);
        style.fillBlue = float(graphic->m_fillColor.b);
        style.dashKind = last->m_iDashType;
        style.shapeNumber = shapeNumber;
        style.filled = graphic->m_bFill;
        style.stroked = last->m_bStroke;
        std::wstring styleName;
        // The style's text is returned and its name comes back through styleName, which the shape
        // refers to below.
        m_strStyles += m_styleSheetHelper.GetGraphicsStyle(style, styleName);

        ShapeElementInput shape;
        shape.x = graphic->m_layout.pos.x;
        shape.y = graphic->m_layout.pos.y + m_fPageOffsetY;
        shape.width = shape.pathWidth = graphic->m_layout.siz.sx;
        shape.height = shape.pathHeight = graphic->m_layout.siz.sy;
        shape.kind = ShapeKind::Graphic;
        shape.path = m_graphicsHelper->GetGraphicsPath(*graphic);
        shape.styleId = styleName;
        shape.shapeNumber = shapeNumber;
        // Has no effect on the output: GetTextBoxElements writes an angle for text boxes only.
        shape.angle = -1.0f;
        shape.geometryNumber = m_iID;
        text += m_textHelper.GetTextBoxElements(shape);
        ++m_iID;
        zorder.push_back({graphic->m_iSeqNum, m_infoHelper.GetZOrderIDRefStr(DrawableKind::Shape, L"sf:shape-" + Int(shapeNumber))});
        ++m_iShapeNum;
        RaiseLowestBottom(shape.y + shape.height);
    }
    m_strDrawables += text;
    m_graphicsHelper.reset();
}

bool CNumbersWriter::WriteFragment(const std::wstring& path, const std::wstring& text) {
    // The braces make a list of one pointer, which selects the overload below.
    return WriteFragment(path, {&text});
}

// Writes the pieces one after another, so a large text need not be joined to its surroundings
// first. The pointers must not be null. After a failed write the remaining pieces are not written,
// and the partial file is removed.
bool CNumbersWriter::WriteFragment(const std::wstring& path, std::initializer_list<const std::wstring*> pieces) {
    const std::string narrow = ToUtf8(path);
    const int fd = CreateNew(narrow);
    if (fd < 0) return Fail("cannot write " + narrow + ": " + Reason());
    bool ok = true;
    std::string bytes;
    for (const std::wstring* piece : pieces) {
        WideStringToMultiBytesString(*piece, bytes);
        if (ok && !WriteAll(fd, bytes.data(), bytes.size())) ok = Fail("cannot write " + narrow + ": " + Reason());
    }
    if (::close(fd) != 0 && ok) ok = Fail("cannot write " + narrow + ": " + Reason());
    if (!ok) ::unlink(narrow.c_str());
    return ok;
}

// The members of Spill refer to the writer's own buffer, flag and file list, which is why a const
// Spill can change them. The first spill of a page creates the file and lists it; later ones
// append, so the pieces keep their order and WritePagesFile copies the file once. The name holds
// the page index, so an index used twice in a job fails on the file that exists already.
void CNumbersWriter::SpillStyles(const Spill& spill) {
    if (spill.text.empty()) return;
    const std::wstring path =
        m_strPackageDir + FromUtf8(kFragmentFolderName) + spill.stem + Int(m_iPageIndex) + L".xml";
    const std::string narrow = ToUtf8(path);
    if (!spill.started) {
        if (WriteFragment(path, spill.text)) spill.files.push_back(narrow);
        // Set whether or not the file could be made, so a page tries to create it only once.
        spill.started = true;
    } else {
        std::string bytes;
        WideStringToMultiBytesString(spill.text, bytes);
        const int fd = ::open(narrow.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
        bool ok = fd >= 0 && WriteAll(fd, bytes.data(), bytes.size());
        if (fd >= 0 && ::close(fd) != 0) ok = false;
        if (!ok) Fail("cannot write " + narrow + ": " + Reason());
    }
    // Emptied after a failure too, so the buffer does not go on growing; the recorded error makes
    // WritePage return false.
    spill.text.clear();
}

// The two buffers are checked separately and go to separate files. The limit is a trigger and not
// a maximum: a buffer can grow beyond its 1048576 characters until the next call.
void CNumbersWriter::SpillLargeStyles() {
    if (m_strCharaStyles.size() >= kSpillCharacters) SpillCharacterStyles();
    if (m_strStyles.size() >= kSpillCharacters) SpillOtherStyles();
}

// Gathers the page's content in memory and then stores it in fragment files. The result is also
// false when an earlier page failed, since m_strError is not cleared between pages. A cancel
// returns false without recording a message.
bool CNumbersWriter::WritePage(const nsPDFData::CTextPage& page, int index, bool bReserveTextAttr) {
    if (!m_bOpen) return Fail("the Numbers document was not begun");
    m_bReserveTextAttr = bReserveTextAttr;
    m_iPageIndex = index;
    // Each page has style files of its own, so its first spill must create them and not append.
    m_bCharaFileStarted = m_bStyleFileStarted = false;
    // If the lowest content so far ends at 780, this page is moved down by 790, and a picture at
    // 100 on the page lands at 890 on the sheet. A page that adds nothing lower leaves the next
    // one with the same offset.
    if (!m_option.m_bOnePageOneSheet && index != 1 && m_iPageCount >= kMinPagesForOffset)
        m_fPageOffsetY = m_fLowestBottom + kPageGap;

    std::vector<ZorderInfo> zorder;
    // A picture that could not be written fails the page, once the rest of
    // it is in place.
    bool picturesWritten = true;
    if (m_option.m_bWriteImageAndGraphics && !page.m_lstImages.empty()) picturesWritten = WritePictures(page, zorder);
    if (m_option.m_bWriteImageAndGraphics && !page.m_vecGraphicsLines.empty()) WriteGraphics(page, zorder);
    // Equal drawing orders may come out in any order.
    std::sort(zorder.begin(), zorder.end(), CompareZorderInfo);
    // On a shared sheet this appends to the order of the pages before, so sorting stays within a
    // page and later pages come after earlier ones.
    for (const ZorderInfo& entry : zorder) m_strZOrder += entry.m_strRef;

    for (const nsPDFData::CTextBase* flow : page.m_lstTextFlows)
        if (flow && !nsCommon::WorkCancelled()) GetPdfBlocks(*flow);
    if (!page.m_vecTextBoxes.empty()) m_strDrawables += GetPdfTextBox(page);
    // A page stopped by a cancel is unfinished: it is not stored, and the
    // job drops the package.
    if (nsCommon::WorkCancelled()) return false;

    const std::wstring fragments = m_strPackageDir + FromUtf8(kFragmentFolderName);
    // What the earlier spills left over goes out now, so the next page's files do not receive
    // styles of this one.
    SpillCharacterStyles();
    SpillOtherStyles();
    // A page without drawables leaves no fragment. If that holds for every page, WritePagesFile
    // puts in an empty sheet.
    if (!m_strDrawables.empty()) {
        const std::wstring path = fragments + L"/workspace" + Int(index) + L".xml";
        bool written = false;
        if (m_option.m_bOnePageOneSheet) {
            // The sheet is written around its drawables, which are not
            // copied into it: on a page of many words they are its bulk.
            m_strWorkspace += m_infoHelper.GetWorkSpaceElementStr(index, kDrawablesMark, m_strZOrder, m_iID);
            ++m_iID;
            // The position of the mark sets both where the head is cut and where the tail begins,
            // so GetWorkSpaceElementStr has to place the drawables' text in the sheet unchanged.
            const size_t mark = m_strWorkspace.find(kDrawablesMark);
            const std::wstring tail = m_strWorkspace.substr(mark + std::wcslen(kDrawablesMark));
            m_strWorkspace.resize(mark);
            written = WriteFragment(path, {&m_strWorkspace, &m_strDrawables, &tail});
            m_strWorkspace.clear();
            m_strDrawables.clear();
            // The order belongs to this sheet alone, so the next one starts afresh. On a shared
            // sheet it keeps growing until WritePagesFile writes it.
            m_strZOrder.clear();
            m_fTablesOnlyOffsetY = 0.0f;
        } else {
            written = WriteFragment(path, m_strDrawables);
            m_strDrawables.clear();
        }
        if (written) m_vecWorkspaceFiles.push_back(ToUtf8(path));
    }
    // The spills return nothing and the fragment writes only decide what gets listed, so their
    // failures reach the caller through m_strError.
    return picturesWritten && m_strError.empty();
}

// Copies in chunks of 65536 bytes, so a large fragment is not held in memory whole. fd stays open
// and belongs to the caller; into is used only in the message.
bool CNumbersWriter::AppendFile(int fd, const std::string& path, const std::string& into) {
    int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) return Fail("cannot read back " + path + ": " + Reason());
    std::vector<char> buffer(kCopyChunk);
    bool ok = true;
    for (;;) {
        ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ok = Fail("cannot read back " + path + ": " + Reason());
            break;
        }
        if (got == 0) break;
        if (!WriteAll(fd, buffer.data(), size_t(got))) {
            ok = Fail("cannot write " + into + ": " + Reason());
            break;
        }
    }
    ::close(in);
    return ok;
}

std::wstring CNumbersWriter::EmptySheet() {
    // The readers show no sheet that has neither a table nor a shape on it:
    // the empty sheet holds one empty cell.
    nsPDFData::CLogicTable cell;
    // Two edges on each axis enclose one cell: rows at 0 and 18, columns at 0 and 98.
    cell.m_vecRowPos = {0.0f, kEmptyCellHeight};
    cell.m_vecColPos = {0.0f, kEmptyCellWidth};
    cell.m_layout = nsPDFData::CLayout(0.0f, 0.0f, kEmptyCellWidth, kEmptyCellHeight);
    m_strDrawables.clear();
    m_strZOrder.clear();
    // The table arrives in the drawables and z-order members and not as a result. Both are emptied
    // beforehand so that the sheet holds nothing else, and again afterwards so that the cell is
    // not written a second time.
    GetLogicTable(cell);
    std::wstring sheet = m_infoHelper.GetWorkSpaceElementStr(1, m_strDrawables, m_strZOrder, m_iID);
    ++m_iID;
    m_strDrawables.clear();
    m_strZOrder.clear();
    return sheet;
}

// Works once for a job: m_bOpen is cleared at the start, so a second call is refused. From then on
// failures and cancels go through abandonPackage, which removes the folder with all its fragments.
bool CNumbersWriter::WritePagesFile(const std::wstring&) {
    if (!m_bOpen) return Fail("the Numbers document was not begun");
    m_bOpen = false;
    auto abandonPackage = [&] {
        deletePathDir(m_strPackageDir);
        m_vecWorkspaceFiles.clear();
        m_vecCharaFiles.clear();
        m_vecStyleFiles.clear();
        return false;
    };
    if (!m_strError.empty()) return abandonPackage();
    // A document without a sheet is one the readers refuse: a job whose
    // pages held nothing to write gets one empty sheet. Made before the
    // styles are written, since its table has a style of its own.
    const std::wstring emptySheet = m_vecWorkspaceFiles.empty() ? EmptySheet() : std::wstring();

    const std::string indexPath = ToUtf8(m_strPackageDir) + "/index.xml";
    int fd = CreateNew(indexPath);
    if (fd < 0) {
        Fail("cannot create " + indexPath + ": " + Reason());
        return abandonPackage();
    }
    bool ok = true;
    // Once a write has failed, put and copyAll do nothing more, so the steps below can follow one
    // another unchecked and ok is tested at the end.
    auto put = [&](const std::wstring& text) {
        if (!ok) return;
        std::string bytes;
        wstring_to_utf8string(text, bytes);
        if (!WriteAll(fd, bytes.data(), bytes.size())) ok = Fail("cannot write " + indexPath + ": " + Reason());
    };
    // A cancel stops the document between its fragments; the job drops it.
    auto copyAll = [&](const std::vector<std::string>& files) {
        for (const std::string& file : files) {
            if (ok && nsCommon::WorkCancelled()) ok = false;
            if (ok) ok = AppendFile(fd, file, indexPath);
        }
    };

    // The file is written strictly from front to back, with the styles ahead of the sheets that
    // refer to them: the default styles first, then inside sf:anon-styles the workspace style, the
    // image style, the pages' fragments and what is still in memory.
    put(kDocumentHead + std::wstring(L"<ls:stylesheet sfa:ID=\"SFSStylesheet-2\">") +
        m_styleSheetHelper.GetDefaultStyleStr() + L"<sf:anon-styles>" +
        L"<ls:workspace-style sfa:ID=\"ls:workspace-style-1\" sf:parent-ident=\"workspace-style\">"
        L"<sf:property-map/></ls:workspace-style>" +
        m_strImageStyle);
    copyAll(m_vecCharaFiles);
    copyAll(m_vecStyleFiles);
    // m_strStyles can still hold styles added after the last page's spill, so it has to be written
    // here besides the fragments.
    put(m_strStyles + m_strEmptyLineStyles + m_styleSheetHelper.GetTextBoxStyleStr());
    put(L"</sf:anon-styles></ls:stylesheet><ls:workspace-array sfa:ID=\"ls:workspace-array-0\">");
    if (!emptySheet.empty()) {
        put(emptySheet);
    } else if (m_option.m_bOnePageOneSheet) {
        // These fragments are complete sheets, closed off in WritePage. In the other mode they
        // hold drawables alone, and the single sheet is written around them below.
        copyAll(m_vecWorkspaceFiles);
    } else {
        put(L"<ls:workspace ls:workspace-name=\"Sheet 1\" sfa:ID=\"ls:workspace-0\"><ls:page-info sfa:ID=\"ls:page-info-0\">" +
            m_infoHelper.GetGeomtryStr(L"sf:geometry-" + Int(m_iID), kSheetExtent, kSheetExtent, kSheetExtent,
                                       kSheetExtent, L"0", L"0") +
            L"<sf:layers sfa:ID=\"sf:layers-0\">" +
            m_infoHelper.GetBackGroundLayer(L"sf:layer-0", L"sf:type-0", L"sf:drawables-0", L"sf:guides-0") +
            L"<sf:layer sfa:ID=\"sf:layer-1\"> <sf:type sfa:ID=\"sf:type-1\"> "
            L"<sf:string sfa:string=\"LSWorkspaceForegroundLayer\"/></sf:type>"
            L"<sf:drawables sfa:ID=\"sf:drawables-1\">");
        copyAll(m_vecWorkspaceFiles);
        // The z-order gathered over all pages follows in one piece, after the drawables it refers
        // to.
        put(L"</sf:drawables><sf:guides sfa:ID=\"sf:guides-1\"/></sf:layer></sf:layers></ls:page-info>"
            L"<ls:workspace-style-ref sfa:IDREF=\"ls:workspace-style-1\"/><ls:z-order sfa:ID=\"ls:z-order-0\">" +
            m_strZOrder + L"</ls:z-order>" + m_infoHelper.GetWorkSpaceIDWStr() + L"</ls:workspace>");
    }
    put(L"</ls:workspace-array>" + m_styleSheetHelper.GetXmlDefaultSectionType() + L"</ls:document>");
    if (::close(fd) != 0 && ok) ok = Fail("cannot write " + indexPath + ": " + Reason());
    if (!ok) return abandonPackage();

    // The last point at which a cancel can stop the job before the output is written.
    if (nsCommon::WorkCancelled()) return abandonPackage();
    // The fragments are part of index.xml by now. They must be gone before the folder is zipped,
    // or they would end up in the document.
    deletePathDir(m_strPackageDir + FromUtf8(kFragmentFolderName));
    if (!writeZipFile(m_strPackageDir, m_strOutputPath, L"")) {
        Fail("cannot write " + ToUtf8(m_strOutputPath));
        return abandonPackage();
    }
    deletePathDir(m_strPackageDir);
    m_vecWorkspaceFiles.clear();
    m_vecCharaFiles.clear();
    m_vecStyleFiles.clear();
    return true;
}

// Drops a job without writing its document. The path is empty when no job got as far as naming its
// package, and then there is no folder to remove. Afterwards WritePage and WritePagesFile refuse
// to work until the next InitNumbersConvert.
void CNumbersWriter::Abandon() {
    if (!m_strPackageDir.empty()) deletePathDir(m_strPackageDir);
    m_vecWorkspaceFiles.clear();
    m_vecCharaFiles.clear();
    m_vecStyleFiles.clear();
    m_bOpen = false;
}

// Puts fresh helpers in place of the used ones, so the text helper no longer has a width callback
// and cannot measure. The package folder and the file lists are not touched; clearing those is
// left to Abandon or WritePagesFile.
void CNumbersWriter::Close() {
    m_infoHelper = CNumbersInfoHelper();
    m_textHelper = CNumbersTextHelper();
    m_styleSheetHelper = CNumbersStyleSheetHelepr();
}

}  // namespace nsNumbersWriter
