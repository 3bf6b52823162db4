/*
 * Builds a .pptx by filling a temporary copy of the template tree and zipping it. A job runs in a
 * fixed order: initConvert makes the package folder, writePage adds one slide per call, and
 * createPptxFile writes the parts that list the slides, zips the folder and removes it; abandon
 * removes it for a job that stops earlier. The calls share the package path, the slide count and
 * size, the image and shape counters, and a flag that a failed slide clears to keep the package
 * from being zipped. The first error message of a job is kept for the caller.
 */
#include "pptx/PptxWriter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "Common/BaseData/PageScale.h"
#include "Common/FileHelper.h"
#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"
#include "DocxLib/DocxGenerate/DocxWriter.h"
#include "pptx/PptxCommon.h"
#include "pptx/SlideWriter.h"

namespace PptxWriter {

namespace fs = std::filesystem;

namespace {

constexpr const wchar_t* kXmlDeclaration = L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
// The relationship builder appends a short name to this prefix, so it has to keep its trailing
// slash: "theme" becomes the full type ".../relationships/theme".
constexpr const wchar_t* kRelationshipTypes = L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr const wchar_t* kLayoutType = L"application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml";
// Slide relationships start after the fixed ones (rId1, rId3 .. rId7).
constexpr int kFirstSlideRel = 7;
// The first slide id the format allows.
constexpr int kFirstSlideId = 255;
// The package folder's name inside the private temporary folder.
constexpr const wchar_t* kPackageFolder = L"QuibrixPDFTempDir";
// Folders the writer puts parts into; git keeps no empty folder, so the
// folders that the template leaves empty are made here.
constexpr const wchar_t* kEmptyTemplateFolders[] = {L"ppt/_rels", L"ppt/slides", L"ppt/slides/_rels", L"ppt/media"};
// A part whose absence means the template was not found.
constexpr const wchar_t* kTemplateMarker = L"ppt/slideMasters/slideMaster1.xml";

// The line break comes before the tabs, so each element starts its own line and none ends with a
// break: Tabs(2) gives a newline and two tabs.
std::wstring Tabs(int depth) { return L"\n" + std::wstring(std::size_t(depth), L'\t'); }
std::wstring Num(long value) { return ConvertLongToWstring(value, 10); }

// Works depth first and creates each folder before descending into it. A file or subfolder that
// fails turns the result false but does not end the loop, so the rest of the tree is still copied.
bool CopyTree(const fs::path& source, const fs::path& destination) {
    std::error_code ec;
    fs::directory_iterator it(source, ec);
    // The error_code overload makes a missing or unreadable source return false here instead of
    // throwing.
    if (ec) return false;
    bool ok = true;
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        // symlink_status describes the link itself, not its target. A link is therefore neither a
        // regular file nor a directory below, and is passed over without turning the result false.
        const fs::file_status status = entry.symlink_status(ec);
        if (ec) return false;
        if (fs::is_regular_file(status)) {
            const fs::path target = destination / (name == "temp.rels" ? std::string(".rels") : name);
            // Overwriting lets the template replace a file that is already in the destination;
            // without the option an existing file would count as a failure.
            if (!fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing, ec)) ok = false;
        } else if (fs::is_directory(status)) {
            const fs::path folder = destination / name;
            // A folder that already exists sets no error, so copying into a partly filled
            // destination still works.
            fs::create_directory(folder, ec);
            if (ec || !CopyTree(entry.path(), folder)) ok = false;
        }
    }
    return ok;
}

// Cleans up as far as it can: a folder that cannot be opened or an entry that cannot be examined
// is passed over, and nothing is reported to the caller.
void DeleteDsStore(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return;
    for (const fs::directory_entry& entry : it) {
        // Links are not followed here either, so the deletion stays inside the tree under the
        // folder.
        const fs::file_status status = entry.symlink_status(ec);
        if (ec) continue;
        if (fs::is_regular_file(status) && entry.path().filename() == ".DS_Store")
            fs::remove(entry.path(), ec);
        else if (fs::is_directory(status))
            DeleteDsStore(entry.path());
    }
}

}  // namespace

// A null path gives false. The destination itself is not created here, only the folders below it.
bool InitialPptxRes(const char* source, const char* destination) {
    if (!source || !destination) return false;
    return CopyTree(fs::path(source), fs::path(destination));
}

// Converts both paths to multibyte strings and hands them to the narrow version, so both versions
// copy by the same rules.
bool InitialPptxResW(const std::wstring& source, const std::wstring& destination) {
    std::string from, to;
    WideStringToMultiBytesString(source, from);
    WideStringToMultiBytesString(destination, to);
    return InitialPptxRes(from.c_str(), to.c_str());
}

// A null folder is ignored.
void deletePptDS_StoreFiles(const char* folder) {
    if (folder) DeleteDsStore(fs::path(folder));
}

void deletePptDS_StoreFilesW(const std::wstring& folder) {
    std::string path;
    WideStringToMultiBytesString(folder, path);
    deletePptDS_StoreFiles(path.c_str());
}

// Only the bundled folder is tested. The second path is returned whether it exists or not, and
// initConvert finds out by looking for the marker part.
std::wstring CPptxWriter::TemplateFolderOf(const std::wstring& resourceDir) {
    // The application bundle's layout first ("Resource/PptxRes"), then the
    // resources folder of the source tree and the install ("PptxRes").
    const std::wstring bundled = resourceDir + L"/Resource/PptxRes";
    if (fileExist(bundled)) return bundled;
    return resourceDir + L"/PptxRes";
}

// A Default entry gives the type of all parts with an extension, an Override that of one named
// part. The slides need an Override each, because the Default for "xml" would declare them as
// plain application/xml.
std::wstring CPptxWriter::ContentTypesXml(int slideCount) {
    struct Entry {
        const wchar_t* element;
        const wchar_t* key;
        const wchar_t* value;
        const wchar_t* type;
    };
    static const Entry kEntries[] = {
        {L"Override", L"PartName", L"/docProps/core.xml", L"application/vnd.openxmlformats-package.core-properties+xml"},
        {L"Default", L"Extension", L"rels", L"application/vnd.openxmlformats-package.relationships+xml"},
        {L"Override", L"PartName", L"/ppt/slideLayouts/slideLayout6.xml", kLayoutType},
        {L"Override", L"PartName", L"/ppt/slideLayouts/slideLayout8.xml", kLayoutType},
        {L"Override", L"PartName", L"/ppt/slideLayouts/slideLayout1.xml", kLayoutType},
        {L"Override", L"PartName", L"/ppt/slideLayouts/slideLayout11.xml", kLayoutType},
        {L"Override", L"PartName", L"/ppt/slideLayouts/slideLayout3.xml", kLayoutType},
        {L"Default", L"Extension", L"xml", L"application/xml"},
        {L"Override", L"PartName", L"/docProps/app.xml",
         L"application/vnd.openxmlformats-officedocument.extended-properties+xml"},
        {L"Override", L"PartName", L"/ppt/slideMasters/slideMaster1.xml",
         L"application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml"},
        {L"Override", L"PartName", L"/ppt/slideLayouts/slideLayout5.xml", kLayoutType},
        {L"Override", L"PartName", L"/ppt/viewProps.xml",
         L"application/vnd.openxmlformats-officedocument.presentationml.viewProps+xml"},
        {L"Override", L"PartName", L"/ppt/slideLayouts/slideLayout7.xml", kLayoutType},
        {L"Override", L"PartName", L"/ppt/slideLayouts/slideLayout9.xml", kLayoutType},
        {L"Override", L"PartName", L"/ppt/slideLayouts/slideLayout10.xml", kLayoutType},
        {L"Override", L"PartName", L"/ppt/presProps.xml",
         L"application/vnd.openxmlformats-officedocument.presentationml.presProps+xml"},
        {L"Override", L"PartName", L"/ppt/presentation.xml",
         L"application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml"},
        {L"Override", L"PartName", L"/ppt/slideLayouts/slideLayout2.xml", kLayoutType},
        {L"Default", L"Extension", L"bin", L"application/vnd.openxmlformats-officedocument.presentationml.printerSettings"},
        {L"Default", L"Extension", L"jpeg", L"image/jpeg"},
        {L"Override", L"PartName", L"/ppt/slideLayouts/slideLayout4.xml", kLayoutType},
        {L"Override", L"PartName", L"/ppt/tableStyles.xml",
         L"application/vnd.openxmlformats-officedocument.presentationml.tableStyles+xml"},
        {L"Override", L"PartName", L"/ppt/theme/theme1.xml", L"application/vnd.openxmlformats-officedocument.theme+xml"},
    };
    std::wstring xml = kXmlDeclaration;
    xml += L"<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">";
    for (const Entry& entry : kEntries)
        xml += Tabs(1) + L"<" + entry.element + L" " + entry.key + L"=\"" + entry.value + L"\" ContentType=\"" + entry.type +
               L"\"/>";
    // Part names count from 1 without gaps and have to match the slide files in the package and
    // the targets in PresentationRelsXml.
    for (int slide = 1; slide <= slideCount; ++slide)
        xml += Tabs(1) + L"<Override PartName=\"/ppt/slides/slide" + Num(slide) +
               L".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slide+xml\"/>";
    xml += L"\n</Types>";
    return xml;
}

// Gives each slide the id rId(n + 7), so slide 1 is rId8 and slide 3 is rId10. PresentationXml
// refers to slides by the same sum; both use kFirstSlideRel and have to change together.
std::wstring CPptxWriter::PresentationRelsXml(int slideCount) {
    // Targets are relative to the ppt folder, where presentation.xml lies. rId2 is left unused,
    // and a new fixed entry must not take an id from rId8 up, which belong to the slides.
    static const wchar_t* const kFixed[][3] = {
        {L"rId3", L"printerSettings", L"printerSettings/printerSettings1.bin"},
        {L"rId4", L"presProps", L"presProps.xml"},
        {L"rId5", L"viewProps", L"viewProps.xml"},
        {L"rId6", L"theme", L"theme/theme1.xml"},
        {L"rId7", L"tableStyles", L"tableStyles.xml"},
        {L"rId1", L"slideMaster", L"slideMasters/slideMaster1.xml"},
    };
    std::wstring xml = kXmlDeclaration;
    xml += L"\n<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const auto& row : kFixed)
        xml += Tabs(1) + L"<Relationship Id=\"" + row[0] + L"\" Type=\"" + kRelationshipTypes + row[1] + L"\" Target=\"" +
               row[2] + L"\"/>";
    for (int slide = 1; slide <= slideCount; ++slide)
        xml += Tabs(1) + L"<Relationship Id=\"rId" + Num(slide + kFirstSlideRel) + L"\" Type=\"" + kRelationshipTypes +
               L"slide\" Target=\"slides/slide" + Num(slide) + L".xml\"/>";
    xml += L"\n</Relationships>";
    return xml;
}

// The slide count has to be the one given to PresentationRelsXml, or an r:id here would point to
// no relationship. Sizes come in points and are converted on output.
std::wstring CPptxWriter::PresentationXml(int slideCount, float slideWidth, float slideHeight) {
    std::wstring xml = kXmlDeclaration;
    xml += L"\n<p:presentation xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
           L"xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
           L"xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
           L"xmlns:mv=\"urn:schemas-microsoft-com:mac:vml\" mc:Ignorable=\"mv\" mc:PreserveAttributes=\"mv:*\" "
           L"xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" saveSubsetFonts=\"1\" "
           L"autoCompressPictures=\"0\">";
    // rId1 is the slide master's row in PresentationRelsXml.
    xml += Tabs(1) + L"<p:sldMasterIdLst>" + Tabs(2) + L"<p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/>" + Tabs(1) +
           L"</p:sldMasterIdLst>";
    xml += Tabs(1) + L"<p:sldIdLst>";
    // The order of this list is the order of the slides in the show. Slide 1 gets id 256 and rId8,
    // slide 2 gets 257 and rId9.
    for (int slide = 1; slide <= slideCount; ++slide)
        xml += Tabs(2) + L"<p:sldId id=\"" + Num(kFirstSlideId + slide) + L"\" r:id=\"rId" + Num(slide + kFirstSlideRel) + L"\"/>";
    xml += Tabs(1) + L"</p:sldIdLst>";
    // A reader refuses a side outside the range a presentation may declare;
    // larger pages were scaled down to it as they were written, and a
    // smaller one sits at the top-left of the smallest slide.
    auto side = [](float points) {
        // NaN is replaced first because std::clamp compares its way to a result and would hand NaN
        // back unchanged.
        return POUNDS_TO_UNIT(std::clamp(std::isnan(points) ? kSmallestSlidePoints : points, kSmallestSlidePoints,
                                         kLargestSlidePoints));
    };
    xml += Tabs(1) + L"<p:sldSz cx=\"" + side(slideWidth) + L"\" cy=\"" + side(slideHeight) + L"\"/>";
    xml += L"<p:notesSz cx=\"6858000\" cy=\"9144000\"/><p:defaultTextStyle><a:defPPr><a:defRPr lang=\"en-US\"/></a:defPPr>";
    constexpr long kLevelIndent = 457200;  // half an inch per outline level
    constexpr int kOutlineLevels = 9;      // the levels a text style defines
    // Each level is indented by 457200 more than the one above: level 1 has marL 0, level 2 has
    // 457200 and level 9 has 3657600.
    for (int level = 1; level <= kOutlineLevels; ++level) {
        const std::wstring tag = L"a:lvl" + Num(level) + L"pPr";
        xml += L"<" + tag + L" marL=\"" + Num((level - 1) * kLevelIndent) +
               L"\" algn=\"l\" defTabSz=\"914400\" rtl=\"0\" eaLnBrk=\"1\" latinLnBrk=\"0\" hangingPunct=\"1\">"
               L"<a:defRPr sz=\"1800\" kern=\"1200\"><a:solidFill><a:schemeClr val=\"tx1\"/></a:solidFill>"
               L"<a:latin typeface=\"+mn-lt\"/><a:ea typeface=\"+mn-ea\"/><a:cs typeface=\"+mn-cs\"/></a:defRPr></" +
               tag + L">";
    }
    xml += L"</p:defaultTextStyle></p:presentation>";
    return xml;
}

// Keeps the first message of a job, since later failures often follow from it. The result is false
// in both cases, so callers can write "return fail(...)".
bool CPptxWriter::fail(const std::string& why) {
    if (m_strError.empty()) m_strError = why;
    return false;
}

// Resets the state of the previous job first, so one writer can run several jobs in turn. After a
// failure partway the package folder may remain; abandon removes it.
bool CPptxWriter::initConvert(int pageCount, const std::wstring& outputPath, const std::wstring& resourceDir,
                              const std::wstring& tempDir, GetStringWidthFunc callback) {
    m_pfnWidth = callback;
    m_nPageCount = pageCount;
    m_nImageIndex = 0;
    m_nShapeId = 0;
    m_fSlideWidth = 0.0f;
    m_fSlideHeight = 0.0f;
    m_nWrittenSlides = 0;
    m_bPartsOk = true;
    m_strError.clear();
    m_strOutputPath = outputPath;
    m_strResourceDir = resourceDir;
    // Trailing slashes are dropped so that the path is joined with a single one: "/tmp//" becomes
    // "/tmp". A plain "/" becomes empty and gets its slash back in the join.
    std::wstring temp = tempDir;
    while (!temp.empty() && temp.back() == L'/') temp.pop_back();
    m_strPackageDir = temp + L"/" + kPackageFolder;
    // Parts left by an earlier run that did not finish would otherwise be zipped into this
    // presentation.
    deletePathDir(m_strPackageDir);
    if (!CreatePathDir(m_strPackageDir)) return fail("cannot create the package folder " + ToUtf8(m_strPackageDir));

    const std::wstring templates = TemplateFolderOf(resourceDir);
    // Tests a part inside the tree and not just the folder, so a template folder that exists but
    // is empty is reported as missing too.
    if (!fileExist(templates + L"/" + kTemplateMarker))
        return fail("the PowerPoint template folder is missing: " + ToUtf8(templates));
    if (!InitialPptxResW(templates, m_strPackageDir))
        return fail("cannot copy the PowerPoint template into " + ToUtf8(m_strPackageDir));
    for (const wchar_t* folder : kEmptyTemplateFolders)
        if (!CreatePathDir(m_strPackageDir + L"/" + folder))
            return fail("cannot create " + ToUtf8(m_strPackageDir + L"/" + folder));
    return true;
}

// The result is true on each path: a presentation is complete without its own thumbnail, so a page
// image that is absent or unreadable must not fail the job.
bool CPptxWriter::createThumbnail(const nsPDFData::CTextPage& page) {
    if (page.m_strImagePath.empty() || !fileExist(page.m_strImagePath)) return true;
    // The extractor's thumbnail is a TIFF; the part is a JPEG. One that
    // cannot be read leaves the template's own thumbnail in place.
    nsDocxWriter::CDocxWriter::storeThumbnail(page.m_strImagePath, m_strPackageDir);
    return true;
}

// Adds one slide to the package. Index 1 has to come first, because it sets the slide size that
// later pages can only enlarge.
bool CPptxWriter::writePage(const nsPDFData::CTextPage& page, int index) {
    // A page beyond the largest slide is written on that slide with its
    // content scaled alike. The page is turned into a slide here and not
    // read again.
    if (const float scale = nsPageScale::PageScaleToFit(page.m_layout.siz, kLargestSlidePoints); scale < 1.0f)
        nsPageScale::ScalePageModel(const_cast<nsPDFData::CTextPage&>(page), scale);
    // Read after the scaling, so the presentation's size is taken from the page as it is written.
    const float width = page.m_layout.siz.sx, height = page.m_layout.siz.sy;
    // All slides share one size, so each side grows on its own to the largest seen: pages of 600 x
    // 800 and 900 x 500 give 900 x 800.
    if (index == 1) {
        m_fSlideWidth = width;
        m_fSlideHeight = height;
        createThumbnail(page);
    } else {
        if (width > m_fSlideWidth) m_fSlideWidth = width;
        if (height > m_fSlideHeight) m_fSlideHeight = height;
    }
    SlideJob job;
    job.packageDir = m_strPackageDir;
    job.widthFunc = m_pfnWidth;
    // This is the number of pages announced to initConvert, not the number written so far.
    job.slideCount = m_nPageCount;
    if (!CSlideWriter::getPageString(page, job, m_nImageIndex, m_nShapeId, index)) {
        // Cleared for a cancel as well as for a failure. From then on createPptxFile does not zip
        // the package, even if later slides succeed.
        m_bPartsOk = false;
        // Stopped by a cancel: no failure, the job drops the package.
        if (nsCommon::WorkCancelled()) return false;
        return fail("cannot write slide " + std::to_string(index) + " into " + ToUtf8(m_strPackageDir));
    }
    // Holds the highest index written, not a count of calls. The package-level parts list slides 1
    // up to this number, so indexes have to follow one another without a gap.
    if (index > m_nWrittenSlides) m_nWrittenSlides = index;
    return true;
}

// Each call stands to the left of "&& ok", so all three parts are attempted even when an earlier
// one fails. It has to run after the last slide, when count and size are final.
bool CPptxWriter::writeThirdpartyFiles() {
    bool ok = fileFromString(m_strPackageDir + L"/[Content_Types].xml", ContentTypesXml(m_nWrittenSlides));
    ok = fileFromString(m_strPackageDir + L"/ppt/_rels/presentation.xml.rels", PresentationRelsXml(m_nWrittenSlides)) &&
         ok;
    ok = fileFromString(m_strPackageDir + L"/ppt/presentation.xml",
                        PresentationXml(m_nWrittenSlides, m_fSlideWidth, m_fSlideHeight)) &&
         ok;
    return ok;
}

// Zips the package if all slides were written and no cancel came, then removes the folder whether
// that worked or not. The writer needs a new initConvert before it can add slides again.
bool CPptxWriter::createPptxFile(const std::wstring& /*folder*/) {
    // After a cancel nothing more is written: the job drops the package.
    bool ok = m_bPartsOk && !nsCommon::WorkCancelled();
    if (ok && !writeThirdpartyFiles()) ok = fail("cannot write the presentation parts into " + ToUtf8(m_strPackageDir));
    if (ok) {
        // Has to come before the zip step, or the .DS_Store files would end up in the
        // presentation.
        deletePptDS_StoreFilesW(m_strPackageDir);
        if (!writeZipFile(m_strPackageDir, m_strOutputPath, L"")) ok = fail("cannot write " + ToUtf8(m_strOutputPath));
    }
    deletePathDir(m_strPackageDir);
    // A cancelled slide clears m_bPartsOk without a message, so a general one is filled in here; a
    // failed job thus never returns with an empty error text.
    if (!ok && m_strError.empty()) m_strError = "cannot write " + ToUtf8(m_strOutputPath);
    return ok;
}

// The path is empty until initConvert has run, and then there is nothing to delete. The path is
// kept afterwards, so a second call just repeats the deletion.
void CPptxWriter::abandon() {
    if (!m_strPackageDir.empty()) deletePathDir(m_strPackageDir);
}

}  // namespace PptxWriter
