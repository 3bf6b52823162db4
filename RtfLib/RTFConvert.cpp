#include "RtfLib/RTFConvert.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Common/FileHelper.h"
#include "Common/OutputFiles.h"
#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"
#include "RtfLib/RTFTextHelper.h"
#include "platform/TempDir.h"

namespace nsRtf {

namespace {

// What the pages' text starts with.
constexpr const wchar_t* kContentLead = L" ";
// The work file's name in the temporary folder (mkostemp fills the Xs).
constexpr const char* kPageTextName = "rtf-pages-XXXXXX";
// How much of the work file the final write holds at a time: large enough
// for few system calls, small beside any document.
constexpr size_t kReadBackPiece = size_t(1) << 20;
// Picture bytes turned into text at a time.
constexpr size_t kHexPiece = size_t(1) << 19;

void InsertBeforeLastBrace(std::wstring& group, const std::wstring& entry) {
    const size_t at = group.rfind(L'}');
    group.insert(at == std::wstring::npos ? group.size() : at, entry);
}

// The document's bytes: one per character, every character being ASCII.
std::string AsciiBytes(std::wstring_view text) {
    // Everything from the PDF is escaped where it enters, so a character above U+007F
    // here is a fault of this writer, not of the PDF.
    assert(RTFTextHelper::IsAscii(std::wstring(text)));
    std::string bytes;
    bytes.reserve(text.size());
    constexpr unsigned kLastAscii = 0x7F;
    for (wchar_t ch : text) bytes.push_back(static_cast<unsigned>(ch) <= kLastAscii ? static_cast<char>(ch) : '?');
    return bytes;
}

// A file written to a work file beside `path` by `fill` (which writes to the
// descriptor it is given, false with its own reason) and renamed over `path`,
// so that a failed or cut write never leaves a partial document.
using FileFiller = std::function<bool(int fd, std::string& error)>;
bool WriteFileAtomically(const std::string& path, const FileFiller& fill, std::string& error) {
    // A short work name beside the document, whatever the name's length,
    // created exclusively so nothing already there is followed or reused;
    // it gets the usual document mode before it is renamed into place.
    std::string why;
    int fd = -1;
    const std::string temp = dvout::MakeWorkFileBeside(path, fd, why);
    if (temp.empty()) {
        error = "cannot create " + path + ": " + why;
        return false;
    }
    bool ok = true;
    if (::fchmod(fd, dvout::NewFileMode()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        ok = false;
    }
    ok = ok && fill(fd, error);
    if (::close(fd) != 0 && ok) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        ok = false;
    }
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace

RTFConvert::RTFConvert(RtfDocumentOptions options, const std::wstring& workFolder)
    : m_strDocFrame(L"{\\rtf1\\ansi\\ansicpg936 }"),
      m_strFileName(L" "),
      m_strFontTable(L"{\\fonttbl }"),
      m_strColorTable(L"{\\colortbl ;}"),
      m_content(dvout::PathBytes(workFolder)),  // the folder keeps its bytes, UTF-8 or not
      m_strDocSettings(L"\\jexpand\\dntblnsbdb\\viewkind1"),
      m_options(options),
      m_workFolder(dvout::PathBytes(workFolder)) {}

const wchar_t* RTFConvert::StyleSheet() {
    return L"{\\stylesheet{\\sqformat\\spriority1 Normal}{\\s1\\sbasedon0\\sqformat\\spriority1 Body Text}"
           L"{\\s2\\sbasedon0\\sqformat\\spriority1 List Paragraph}"
           L"{\\s3\\sbasedon0\\sqformat\\spriority1 Table Paragraph}}";
}

int RTFConvert::GetFontNamesIndex(const std::wstring& name, bool& found) {
    const auto [at, added] = m_fontIndex.emplace(name, static_cast<int>(m_vecFontNames.size()));
    found = !added;
    if (added) m_vecFontNames.push_back(name);
    assert(at->second >= 0 && at->second < static_cast<int>(m_vecFontNames.size()));
    return at->second;
}

size_t RTFConvert::ColorKeyHash::operator()(const ColorKey& key) const {
    // Equal keys hash alike: -0 is hashed as 0, which it equals.
    auto part = [](double v) { return std::hash<double>()(v == 0.0 ? 0.0 : v); };
    constexpr size_t kMix = 0x9E3779B97F4A7C15ull;
    return (part(key.red) * kMix ^ part(key.green)) * kMix ^ part(key.blue);
}

int RTFConvert::GetColorInTblIndex(double red, double green, double blue, bool& found, bool scale) {
    if (scale) {
        red *= kColorScale;
        green *= kColorScale;
        blue *= kColorScale;
    }
    const int next = static_cast<int>(m_vecColorTables.size());
    // A component that is not a number equals nothing, not even itself: such
    // a colour is never found and always gets an entry of its own.
    const bool comparable = !std::isnan(red) && !std::isnan(green) && !std::isnan(blue);
    found = false;
    if (comparable) {
        const auto [at, added] = m_colorIndex.emplace(ColorKey{red, green, blue}, next);
        if (!added) {
            found = true;
            return at->second;
        }
    }
    m_vecColorTables.push_back(ColorTable{red, green, blue});
    return next;
}

int RTFConvert::GetPaperInfoInTblIndex(float width, float height, bool& found) {
    for (size_t index = 0; index < m_vecPagerInfos.size(); ++index)
        if (m_vecPagerInfos[index].m_fPaperWidth == width && m_vecPagerInfos[index].m_fPaperHeight == height) {
            found = true;
            return static_cast<int>(index);
        }
    found = false;
    m_vecPagerInfos.push_back(PagerInfo{width, height});
    const int outIndex = static_cast<int>(m_vecPagerInfos.size()) - 1;
    assert(outIndex >= 0 && outIndex < static_cast<int>(m_vecPagerInfos.size()));
    return outIndex;
}

void RTFConvert::SetFontTableStr(const std::wstring& entry) { InsertBeforeLastBrace(m_strFontTable, entry); }

void RTFConvert::SetColorTableStr(const std::wstring& entry) {
    InsertBeforeLastBrace(m_strColorTable, entry);
    m_bColorTableUsed = true;
}

std::wstring RTFConvert::DocumentHead() const {
    std::wstring head = m_strDocFrame.substr(0, m_strDocFrame.rfind(L'}'));
    head += m_strFontTable;
    if (m_options.styleSheet) head += StyleSheet();
    if (m_bColorTableUsed) head += m_strColorTable;
    head += m_strDocSettings;
    // The pages' text has always been led by one blank, even with no page.
    head += kContentLead;
    return head;
}

std::wstring RTFConvert::DocumentTail() const { return m_strDocFrame.substr(m_strDocFrame.rfind(L'}')); }

bool RTFConvert::SetContentStr(std::wstring_view text, std::string& error) {
    return m_content.Append(AsciiBytes(text), error);
}

bool RTFConvert::AddDrawings(const PageDrawings& drawings, std::string& error) {
    std::string why;
    const bool read = drawings.File().ReadBack(
        [&](std::string_view bytes) { return !nsCommon::WorkCancelled() && m_content.Append(bytes, error); }, why);
    if (!read && error.empty()) error = why;
    return read;
}

bool PageDrawings::Add(const std::wstring& drawing, std::string& error) {
    return drawing.empty() || m_file.Append(AsciiBytes(drawing), error);
}

bool PageDrawings::AddHex(const unsigned char* bytes, long length, std::string& error) {
    static constexpr char kHex[] = "0123456789abcdef";
    if (!bytes || length <= 0) return true;
    std::string text;
    text.reserve(2 * std::min<size_t>(static_cast<size_t>(length), kHexPiece));
    for (size_t from = 0; from < static_cast<size_t>(length); from += kHexPiece) {
        if (nsCommon::WorkCancelled()) return false;
        text.clear();
        const size_t end = std::min(static_cast<size_t>(length), from + kHexPiece);
        for (size_t index = from; index < end; ++index) {
            text.push_back(kHex[bytes[index] >> 4]);
            text.push_back(kHex[bytes[index] & 0x0F]);
        }
        if (!m_file.Append(text, error)) return false;
    }
    return true;
}

std::wstring RTFConvert::CombineRTFStr() const {
    std::wstring doc = DocumentHead();
    std::string error;
    const bool read = m_content.ReadBack(
        [&](std::string_view bytes) {
            doc.append(bytes.begin(), bytes.end());
            return true;
        },
        error);
    // A debugging aid must not pass off a document that lost its pages.
    if (!read) return std::wstring();
    return doc + DocumentTail();
}

bool RTFConvert::WriteInFile(std::string& error) const {
    const std::string path = dvout::PathBytes(m_strFileName);  // the name keeps its bytes, UTF-8 or not
    auto fill = [&](int fd, std::string& why) {
        auto put = [&](std::string_view bytes) {
            if (dvout::WriteAll(fd, bytes)) return true;
            why = "cannot write " + path + ": " + std::strerror(errno);
            return false;
        };
        // A cancel stops the write between pieces; the work name is removed.
        auto piece = [&](std::string_view bytes) { return !nsCommon::WorkCancelled() && put(bytes); };
        return put(AsciiBytes(DocumentHead())) && m_content.ReadBack(piece, why) && put(AsciiBytes(DocumentTail()));
    };
    return WriteFileAtomically(path, fill, error);
}

PageTextFile::~PageTextFile() {
    if (m_fd >= 0) ::close(m_fd);
    if (!m_path.empty()) ::unlink(m_path.c_str());
}

bool PageTextFile::Create(std::string& error) {
    std::string folder = m_folder.empty() ? dv::TempDirPath() : m_folder;
    if (folder.empty()) {
        error = "cannot write the pages' text: " + dv::TempDirProblem();
        return false;
    }
    if (folder.back() != '/') folder += '/';
    std::string name = folder + kPageTextName;
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        const int cause = errno;
        NoteWriteError(cause);
        error = "cannot create a work file in " + folder + ": " + std::strerror(cause);
        return false;
    }
    m_fd = fd;
    m_path = std::move(name);
    return true;
}

bool PageTextFile::Append(std::string_view bytes, std::string& error) {
    const bool open = m_failure.empty() && (m_fd >= 0 || Create(m_failure));
    if (open && !dvout::WriteAll(m_fd, bytes)) {
        const int cause = errno;
        // Kept where the job runner looks for the cause, whatever runs between here and there.
        NoteWriteError(cause);
        m_failure = "cannot write " + m_path + ": " + std::strerror(cause);
    }
    if (m_failure.empty()) {
        m_bytes += bytes.size();
        return true;
    }
    error = m_failure;
    return false;
}

bool PageTextFile::ReadBack(const std::function<bool(std::string_view)>& sink, std::string& error) const {
    if (!m_failure.empty()) {
        error = m_failure;
        return false;
    }
    if (m_fd < 0) return true;  // no page yet
    std::string buffer(kReadBackPiece, '\0');
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(m_fd, buffer.data(), buffer.size(), offset);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = "cannot read " + m_path + ": " + std::strerror(errno);
            return false;
        }
        if (got == 0) return true;
        if (!sink(std::string_view(buffer.data(), static_cast<size_t>(got)))) return false;
        offset += got;
    }
}

}  // namespace nsRtf
