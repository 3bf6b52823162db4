#pragma once
// The runs of a slide paragraph: one run per word and one for the blanks
// after it, with size, weight, lines, spacing, colour, typeface, language
// and the word's link.
#include <string>

#include "pptx/PptxCommon.h"

namespace PptxWriter {

// What follows the word's text inside its run.
enum class RunEnd { Plain, Tab };
// Whether the underline and strike-through of a word go on across the
// blanks after it (the next word of the line carries the same ones).
enum class BlankLines { Stop, Continue };

class CWordWriter {
public:
    // The run of a word. Sets cjk from the word's font: the blank run after
    // the word is marked in the same language.
    static std::wstring letsGetWordDocxString(const nsPDFData::CTextWord& word, RelationshipList& relationships,
                                              RunEnd end, bool& cjk);
    // The run of the m_iSpaceCount blanks after a word.
    static std::wstring letsGetNullString(const nsPDFData::CTextWord& word, bool cjk, BlankLines lines);

    // The run properties of a word run and of a blank run.
    static std::wstring letsGetWordAttrString(const nsPDFData::CTextWord& word, RelationshipList& relationships,
                                              bool& cjk);
    static std::wstring letsGetSpaceAttrString(const nsPDFData::CTextWord& word, bool cjk, BlankLines lines);

    // True for the fonts whose runs are marked as East Asian text.
    static bool IsCjkFont(const std::wstring& fontName);
};

}  // namespace PptxWriter
