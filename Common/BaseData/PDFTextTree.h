// The text tree of the page model: words, the container that serves as
// line, section, block and flow, its detached copy, and the text box.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "Common/BaseData/PDFBaseTypes.h"

namespace nsPDFData {

// Base of every text-tree node. A node held through a base pointer is
// deleted with its whole subtree through the virtual destructor.
class CTextBase {
public:
    enum eTextType {
        emWord = 0,
        emLine = 1,
        emSection = 2,
        emTable = 3,
        emBlock = 4,
        emFlow = 5,
        emPage = 6,
    };

    int m_type = emWord;  // an eTextType
    CLayout m_layout;     // bounding box in points

    CTextBase() = default;
    explicit CTextBase(int type) : m_type(type) {}
    virtual ~CTextBase() = default;

protected:
    // Only words copy through the base; containers forbid copying below.
    CTextBase(const CTextBase&) = default;
    CTextBase& operator=(const CTextBase&) = default;
};

// One run of text in one font and colour. A word owns no pointers, so it
// copies by value.
class CTextWord : public CTextBase {
public:
    std::wstring m_strText;               // UTF-32
    std::vector<CLayout> m_vecCharLayouts;// one box per character of m_strText
    CFont m_font;
    CHyperLink m_link;
    CColor m_color;                       // r, g, b on 0..1
    int m_iSeqNum = 0;                    // drawing order; -1 / -2 marks of the table stage
    bool m_bHighlight = false;
    CColor m_highlightColor{0.0, 0.0, 0.0, 0.0};
    CSize m_sizeText;                     // cached measured size of m_strText
    CSize m_sizeSpace;                    // cached measured size of one space
    float m_fCharSpacing = 0.0f;
    float m_fSpaceSpacing = 0.0f;
    int m_iCharScale = 100;
    int m_iSpaceScale = 100;
    int m_iSpaceCount = 1;                // spaces after the word; -1: tab to m_fTabPos
    float m_fTabPos = 0.0f;

    CTextWord() : CTextBase(emWord) {}
    CTextWord(const CTextWord&) = default;
    CTextWord& operator=(const CTextWord&) = default;
    ~CTextWord() override = default;
};

// The one container class of the tree: a line, section, block or flow by
// its m_type, and the base of CLogicTable. It owns every node of its two
// lists and every rectangle of m_vecWhiteSpaces.
class CTextLine : public CTextBase {
public:
    std::list<CTextBase*> m_lstTextWords;   // words of an emLine, owned
    std::list<CTextBase*> m_lstTextLines;   // children of section/block/flow, owned
    std::vector<CLayout*> m_vecWhiteSpaces; // owned
    int m_iSeqNum = 0;
    bool m_bEmptyLine = false;
    bool m_bNeedCompress = false;
    bool m_bSameFont = false;
    float m_fBaseline = 0.0f;
    float m_fSpaceBefore = 0.0f;
    float m_fSpaceAfter = 0.0f;
    float m_fLeftIndent = 0.0f;
    float m_fRightIndent = 0.0f;
    float m_fFirstIndent = 0.0f;
    float m_fSectionRight = 0.0f;
    int m_lineMode = 0;                     // an ELineMode, 0 = no rule
    float m_fLineSpace = 0.0f;
    float m_fMaxFontSize = -1.0f;           // -1 until measured
    bool m_bListItem = false;
    CLayout m_paraLayout;

    // An empty emLine with m_bSameFont false.
    CTextLine();
    // An empty container of the given kind with m_bSameFont true.
    explicit CTextLine(int type);
    ~CTextLine() override;

    // Owning raw pointers: a shallow copy would free every child twice.
    CTextLine(const CTextLine&) = delete;
    CTextLine& operator=(const CTextLine&) = delete;
};

// A detached copy of a line tree for the table recognizer. The words of a
// copied emLine are shared with the source; m_bOwnWords on the top copy
// decides for the whole copied tree whether destruction frees them.
class CTextLineCopy : public CTextLine {
public:
    bool m_bOwnWords = false;

    explicit CTextLineCopy(const CTextLine* source);
    ~CTextLineCopy() override;

    CTextLineCopy(const CTextLineCopy&) = delete;
    CTextLineCopy& operator=(const CTextLineCopy&) = delete;
};

// A positioned text box; not a tree node. Owns m_pText.
class CTextBox {
public:
    CTextBase* m_pText = nullptr;
    CLayout m_layout;
    int m_iAngle = 0;  // degrees: 90 / 270 vertical text, 0 drop capitals and tables

    CTextBox() = default;
    ~CTextBox();

    CTextBox(const CTextBox&) = delete;
    CTextBox& operator=(const CTextBox&) = delete;
};

}  // namespace nsPDFData
