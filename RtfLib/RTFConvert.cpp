#include "RtfLib/RTFConvert.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Common/OutputFiles.h"
#include "Common/StringHelper.h"
#include "RtfLib/RTFTextHelper.h"

namespace nsRtf {

namespace {

void InsertBeforeLastBrace(std::wstring& group, const std::wstring& entry) {
    const size_t at = group.rfind(L'}');
    group.insert(at == std::wstring::npos ? group.size() : at, entry);
}

}  // namespace

RTFConvert::RTFConvert(RtfDocumentOptions options)
    : m_strDocFrame(L"{\\rtf1\\ansi\\ansicpg936 }"),
      m_strFileName(L" "),
      m_strFontTable(L"{\\fonttbl }"),
      m_strColorTable(L"{\\colortbl ;}"),
      m_strContent(L" "),
      m_strDocSettings(L"\\jexpand\\dntblnsbdb\\viewkind1"),
      m_options(options) {}

const wchar_t* RTFConvert::StyleSheet() {
    return L"{\\stylesheet{\\sqformat\\spriority1 Normal}{\\s1\\sbasedon0\\sqformat\\spriority1 Body Text}"
           L"{\\s2\\sbasedon0\\sqformat\\spriority1 List Paragraph}"
           L"{\\s3\\sbasedon0\\sqformat\\spriority1 Table Paragraph}}";
}

int RTFConvert::GetFontNamesIndex(const std::wstring& name, bool& found) {
    for (size_t index = 0; index < m_vecFontNames.size(); ++index)
        if (m_vecFontNames[index] == name) {
            found = true;
            return static_cast<int>(index);
        }
    found = false;
    m_vecFontNames.push_back(name);
    const int outIndex = static_cast<int>(m_vecFontNames.size()) - 1;
    assert(outIndex >= 0 && outIndex < static_cast<int>(m_vecFontNames.size()));
    return outIndex;
}

int RTFConvert::GetColorInTblIndex(double red, double green, double blue, bool& found, bool scale) {
    if (scale) {
        red *= kColorScale;
        green *= kColorScale;
        blue *= kColorScale;
    }
    for (size_t index = 0; index < m_vecColorTables.size(); ++index) {
        const ColorTable& entry = m_vecColorTables[index];
        if (entry.m_dRed == red && entry.m_dGreen == green && entry.m_dBlue == blue) {
            found = true;
            return static_cast<int>(index);
        }
    }
    found = false;
    m_vecColorTables.push_back(ColorTable{red, green, blue});
    return static_cast<int>(m_vecColorTables.size()) - 1;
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

std::wstring RTFConvert::CombineRTFStr() const {
    std::wstring body = m_strFontTable;
    if (m_options.styleSheet) body += StyleSheet();
    if (m_bColorTableUsed) body += m_strColorTable;
    body += m_strDocSettings;
    body += m_strContent;
    std::wstring doc = m_strDocFrame;
    InsertBeforeLastBrace(doc, body);
    return doc;
}

bool RTFConvert::WriteInFile(std::string& error) const {
    const std::string path = dvout::PathBytes(m_strFileName);  // the name keeps its bytes, UTF-8 or not
    return WriteAsciiFileAtomically(path, CombineRTFStr(), error);
}

bool WriteAsciiFileAtomically(const std::string& path, const std::wstring& document, std::string& error) {
    // Everything from the PDF is escaped where it enters, so a character above U+007F
    // here is a fault of this writer, not of the PDF.
    assert(RTFTextHelper::IsAscii(document));
    std::string bytes;
    bytes.reserve(document.size());
    constexpr unsigned kLastAscii = 0x7F;
    for (wchar_t ch : document) bytes.push_back(static_cast<unsigned>(ch) <= kLastAscii ? static_cast<char>(ch) : '?');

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
    if (::fchmod(fd, dvout::NewFileMode()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0)
            ok = false;
        else
            done += static_cast<size_t>(written);
    }
    if (!ok) error = "cannot write " + path + ": " + std::strerror(errno);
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

}  // namespace nsRtf
