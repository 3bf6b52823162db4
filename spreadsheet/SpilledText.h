#pragma once
// A text of a spreadsheet job that grows with the page count (the shared
// strings): appended to in memory, and spilled after each page to a file in
// the private temporary folder, so that memory does not grow with the job.
// The final part is streamed from its frame, the file and what is still held.
#include <string>

namespace nsSheetSpill {

class CSpilledText {
public:
    CSpilledText() = default;
    ~CSpilledText();
    CSpilledText(const CSpilledText&) = delete;
    CSpilledText& operator=(const CSpilledText&) = delete;

    // Starts empty with its spill file at `path` (a stale one is removed).
    // Without a call, or with an empty path, everything stays in memory.
    void Start(const std::wstring& path);
    // Empties the text and removes its spill file.
    void Reset();

    void Append(const std::wstring& text) { m_held += text; }
    // Moves what is held to the spill file. False when it could not be
    // written (the text is then kept in memory, nothing is lost).
    bool Spill();
    // The whole text: the spill file read back, then what is held.
    std::wstring Text() const;
    bool Empty() const { return !m_spilled && m_held.empty(); }

    // Writes `frame` with the whole text inserted at `at`, as UTF-8, to
    // `path`: the same bytes as writing the joined text in one piece. False
    // when the spill file could not be read or the part not written.
    bool WritePart(const std::wstring& path, const std::wstring& frame, size_t at) const;

private:
    std::string m_path;   // the spill file, UTF-8; empty: no spilling
    std::wstring m_held;  // appended since the last spill
    bool m_spilled = false;
};

}  // namespace nsSheetSpill
