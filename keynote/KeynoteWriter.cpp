#include "keynote/KeynoteWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Common/FileHelper.h"
#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"
#include "keynote/KeynoteTheme.h"

namespace nsKeynoteWriter {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const {
        if (file) std::fclose(file);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::wstring WithoutTrailingSlash(std::wstring path) {
    while (path.size() > 1 && path.back() == L'/') path.pop_back();
    return path;
}

bool WriteAll(std::FILE* file, const std::string& bytes) {
    return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

// Writes wide text as UTF-8 a slice at a time, so that a large slide is
// never held twice.
bool WriteWide(std::FILE* file, const std::wstring& text, size_t from = 0, size_t count = std::wstring::npos) {
    constexpr size_t kSlice = 1 << 20;
    const size_t end = count == std::wstring::npos ? text.size() : std::min(text.size(), from + count);
    for (size_t at = from; at < end; at += kSlice)
        if (!WriteAll(file, ToUtf8(text.substr(at, std::min(kSlice, end - at))))) return false;
    return true;
}

// Stands in the slide's frame for the parts written from the writer's own
// strings: a character XML does not allow, so no escaped text holds it.
constexpr wchar_t kPartMark = L'\x01';

// Writes the frame with the k-th group of parts in place of its k-th mark.
bool WriteAround(std::FILE* file, const std::wstring& frame,
                 const std::vector<std::vector<const std::wstring*>>& groups) {
    size_t from = 0;
    for (const std::vector<const std::wstring*>& group : groups) {
        const size_t at = frame.find(kPartMark, from);
        if (at == std::wstring::npos) break;
        if (!WriteWide(file, frame, from, at - from)) return false;
        for (const std::wstring* part : group)
            if (!WriteWide(file, *part)) return false;
        from = at + 1;
    }
    return WriteWide(file, frame, from);
}

// Copies one fragment into the open main document.
bool CopyInto(std::FILE* out, const std::string& path) {
    File in(std::fopen(path.c_str(), "rb"));
    if (!in) return false;
    char buffer[1 << 16];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0)
        if (std::fwrite(buffer, 1, got, out) != got) return false;
    return !std::ferror(in.get());
}

}  // namespace

bool CKeynoteWriter::Fail(std::string reason) {
    m_strError = std::move(reason);
    return false;
}

bool CKeynoteWriter::InitKeynoteConvert(int /*pageCount*/, const std::wstring& outputPath,
                                        const std::wstring& /*resourceFolder*/, const std::wstring& tempFolder,
                                        GetStringWidthFunc widthCallback) {
    m_styleSheetHelper.reset();
    m_slideHelper.emplace();
    m_pfnGetStringWidth = widthCallback;
    m_vecSlideFiles.clear();
    m_strDrawables.clear();
    m_strCharStyles.clear();
    m_strEmptyLineStyles.clear();
    m_strSlideStyles.clear();
    m_strImageStyle.clear();
    m_iPictureNum = m_iShapeNum = m_iTableNum = m_iSpaceStyleNum = 0;
    m_iElementId = kFirstElementId;
    m_iTabsNum = 1;
    m_iStyleSheetNum = kFirstStyleSheetNum;
    m_iPageIndex = 0;
    m_fSlideWidth = m_fSlideHeight = 0.0f;
    m_bTableStylesWritten = m_bImageStyleWritten = false;
    m_strError.clear();
    m_strOutputPath = outputPath;

    if (tempFolder.empty()) return Fail("no temporary folder for the Keynote package");
    // An earlier, unfinished document leaves its folder; it never reaches this one.
    if (!m_strPackageDir.empty()) deletePathDir(m_strPackageDir);
    m_strPackageDir = WithoutTrailingSlash(tempFolder) + L"/TempCreateDir";
    deletePathDir(m_strPackageDir);
    if (!CreatePathDir(m_strPackageDir) || !CreatePathDir(m_strPackageDir + L"/tempStyle"))
        return Fail("cannot create the Keynote package folder in " + ToUtf8(tempFolder));
    return true;
}

bool CKeynoteWriter::WritePage(const nsPDFData::CTextPage& page, int pageIndex) {
    if (!m_slideHelper) return Fail("the Keynote writer was not started");
    const int slide = pageIndex - 1;
    const int sheet = m_iStyleSheetNum;

    // 1-2. The slide's own helpers and style strings.
    BeginSlide(pageIndex, m_pfnGetStringWidth);
    CKeynoteStyleSheetHelepr& styles = *m_styleSheetHelper;

    // 3. The presentation takes the largest width and the largest height.
    m_fSlideWidth = std::max(m_fSlideWidth, page.m_layout.siz.sx);
    m_fSlideHeight = std::max(m_fSlideHeight, page.m_layout.siz.sy);

    // 4-6. Pictures and shapes, numbered pictures first, placed by drawing order.
    std::vector<ZorderInfo> zorder;
    if (!page.m_lstImages.empty()) WritePictures(page, zorder);
    if (!page.m_vecGraphicsLines.empty()) WriteShapes(page, zorder);
    std::stable_sort(zorder.begin(), zorder.end(), CompareZorderInfo);
    for (const ZorderInfo& entry : zorder) m_strDrawables += entry.m_strElement;

    // 7-8. Flow by flow its tables and text boxes, then the page's own boxes.
    for (const nsPDFData::CTextBase* flow : page.m_lstTextFlows)
        if (flow && flow->m_type != nsPDFData::CTextBase::emWord && !nsCommon::WorkCancelled())
            GetPdfBlocks(static_cast<const nsPDFData::CTextLine&>(*flow));
    if (!page.m_vecTextBoxes.empty()) m_strDrawables += GetPdfTextBox(page);
    // A slide stopped by a cancel is unfinished: it is not stored, and the
    // job drops the package.
    if (nsCommon::WorkCancelled()) {
        m_styleSheetHelper.reset();
        m_textHelper.reset();
        m_strDrawables.clear();
        return false;
    }

    // 9-11. The style sheet, the slide element and its fragment file. The
    // styles and the drawables, the bulk of a crowded slide, are written
    // into the slide's frame where they belong rather than copied into it.
    const std::vector<const std::wstring*> styleParts = {&m_strCharStyles, &m_strEmptyLineStyles, &m_strSlideStyles,
                                                         &m_strImageStyle};
    bool anyStyle = false;
    for (const std::wstring* part : styleParts) anyStyle = anyStyle || !part->empty();
    const std::wstring mark(1, kPartMark);
    const std::wstring frame = m_slideHelper->GetSlideStr(
        slide, m_strDrawables.empty() ? L"" : mark,
        styles.GetSlideStyleSheetAndStyleRef(anyStyle ? mark : L"", sheet, slide), sheet);
    // The style sheet comes before the drawables in the slide.
    std::vector<std::vector<const std::wstring*>> groups;
    if (anyStyle) groups.push_back(styleParts);
    if (!m_strDrawables.empty()) groups.push_back({&m_strDrawables});
    std::wstring path = m_strPackageDir + L"/tempStyle/slide-" + Num(slide) + L".xml";
    bool written = false;
    if (File out(std::fopen(ToUtf8(path).c_str(), "wb")); out) {
        written = WriteAround(out.get(), frame, groups);
        if (std::fclose(out.release()) != 0) written = false;
    }

    // 12.
    ++m_iStyleSheetNum;
    m_styleSheetHelper.reset();
    m_textHelper.reset();
    m_strDrawables.clear();
    if (!written) return Fail("cannot write slide " + std::to_string(pageIndex) + " of the Keynote package");
    m_vecSlideFiles.push_back(ToUtf8(path));
    return true;
}

std::wstring CKeynoteWriter::DocumentHead() const {
    std::wstring head =
        L"<?xml version=\"1.0\"?><key:presentation key:kiosk-build-delay=\"2\" key:kiosk-slide-delay=\"5\" "
        L"key:mode=\"once\" key:play-mode=\"interactive\" key:version=\"92008102400\" sfa:ID=\"BGShow-0\" "
        L"xmlns:key=\"http://developer.apple.com/namespaces/keynote2\" "
        L"xmlns:sf=\"http://developer.apple.com/namespaces/sf\" "
        L"xmlns:sfa=\"http://developer.apple.com/namespaces/sfa\" "
        L"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";
    head += m_slideHelper->GetKeynotePageSize(m_fSlideWidth, m_fSlideHeight);
    {
        CKeynoeteHelper theme;  // only for this call: the block is large
        head += theme.GetThemeDefaultStr(m_fSlideWidth, m_fSlideHeight);
    }
    head += L"<key:slide-list sfa:ID=\"BGSlideTree-0\">";
    return head;
}

bool CKeynoteWriter::WriteKeynoteFile(const std::wstring& /*outputFolder*/) {
    if (!m_slideHelper) return Fail("the Keynote writer was not started");
    const std::wstring indexPath = m_strPackageDir + L"/index.apxl";
    std::string failure;
    {
        File out(std::fopen(ToUtf8(indexPath).c_str(), "wb"));
        if (!out) {
            failure = "cannot create index.apxl: " + std::string(std::strerror(errno));
        } else {
            if (!WriteAll(out.get(), ToUtf8(DocumentHead()))) failure = "cannot write index.apxl";
            for (const std::string& fragment : m_vecSlideFiles) {
                if (!failure.empty()) break;
                // A cancel stops the document between its slides.
                if (nsCommon::WorkCancelled()) {
                    failure = "the job was cancelled";
                    break;
                }
                if (!CopyInto(out.get(), fragment)) failure = "cannot copy slide fragment " + fragment;
            }
            if (failure.empty() &&
                !WriteAll(out.get(), "</key:slide-list>" + ToUtf8(m_slideHelper->GetKeynoteUIState()) +
                                         "</key:presentation>"))
                failure = "cannot write index.apxl";
            if (std::fclose(out.release()) != 0 && failure.empty()) failure = "cannot write index.apxl";
        }
    }
    deletePathDir(m_strPackageDir + L"/tempStyle");
    if (failure.empty() && nsCommon::WorkCancelled()) failure = "the job was cancelled";
    if (failure.empty() && !writeZipFile(m_strPackageDir, m_strOutputPath, L""))
        failure = "cannot write " + ToUtf8(m_strOutputPath);
    deletePathDir(m_strPackageDir);
    m_strPackageDir.clear();
    m_vecSlideFiles.clear();
    if (!failure.empty()) return Fail(failure);
    return true;
}

void CKeynoteWriter::Close() { m_slideHelper.reset(); }

void CKeynoteWriter::Abandon() {
    m_styleSheetHelper.reset();
    m_vecSlideFiles.clear();
    if (!m_strPackageDir.empty()) deletePathDir(m_strPackageDir);
    m_strPackageDir.clear();
}

}  // namespace nsKeynoteWriter
