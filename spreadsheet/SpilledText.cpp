/*
 * Holds one growing text in two pieces: older text in a UTF-8 spill file, newer text in m_held.
 * Spill moves the second piece behind the first, so both Text and WritePart take the file before
 * m_held. Start must come before the first Spill for anything to reach disk. Reset, also run by
 * the destructor, removes the file.
 */
#include "spreadsheet/SpilledText.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "Common/StringHelper.h"

namespace nsSheetSpill {

namespace {

bool PutUtf8(std::ofstream& out, const std::wstring& text) {
    if (text.empty()) return true;
    std::string bytes;
    WideStringToMultiBytesString(text, bytes);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

}  // namespace

CSpilledText::~CSpilledText() { Reset(); }

void CSpilledText::Start(const std::wstring& path) {
    Reset();
    m_path = ToUtf8(path);
    if (!m_path.empty()) std::remove(m_path.c_str());
}

void CSpilledText::Reset() {
    if (!m_path.empty()) std::remove(m_path.c_str());
    m_path.clear();
    std::wstring().swap(m_held);
    m_spilled = false;
}

bool CSpilledText::Spill() {
    // Without a path this is a success that leaves the text in m_held.
    if (m_path.empty() || m_held.empty()) return true;
    std::ofstream out(m_path, std::ios::binary | std::ios::app);
    if (!out || !PutUtf8(out, m_held)) return false;
    // Closing flushes the buffered bytes, so a full disk may show only here; m_held is dropped
    // only after this check.
    out.close();
    if (!out) return false;
    m_spilled = true;
    // The capacity goes too: the page's text would otherwise keep its size.
    std::wstring().swap(m_held);
    return true;
}

std::wstring CSpilledText::Text() const {
    if (!m_spilled) return m_held;
    std::ifstream in(m_path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromUtf8(bytes) + m_held;
}

bool CSpilledText::WritePart(const std::wstring& path, const std::wstring& frame, size_t at) const {
    // A position past the end would make substr throw, so it is cut to the frame's length.
    if (at > frame.size()) at = frame.size();
    std::ofstream out(ToUtf8(path), std::ios::binary | std::ios::trunc);
    if (!out || !PutUtf8(out, frame.substr(0, at))) return false;
    if (m_spilled) {
        std::ifstream in(m_path, std::ios::binary);
        if (!in) return false;
        // A spilled file is never empty, so the copy always moves characters.
        out << in.rdbuf();
        if (!out || in.bad()) return false;
    }
    if (!PutUtf8(out, m_held) || !PutUtf8(out, frame.substr(at))) return false;
    out.close();
    return bool(out);
}

}  // namespace nsSheetSpill
