#pragma once
// RTF read the way a word processor takes it, for the tests of both RTF
// writers: groups nest, a group that closes takes back what was stated
// inside it, and the text of a HYPERLINK field's result is the link. A
// brace counter cannot see a group closed in the wrong order; this can,
// because the words after it lose their link, font or size.
//
// Only what the writers use is read: font, size, underline, fields,
// "\u" characters, "\par" and "\tab" (word breaks); drawings, pictures and
// the tables of the head are skipped.
#include <string>
#include <vector>

namespace rtftest {

struct ReadWord {
    std::wstring text;
    int font = -1;
    int halfPoints = 0;
    bool underline = false;
    std::wstring link;   // the field's target; empty outside a link's result
    bool mixed = false;  // its characters were not all formatted alike
    bool operator==(const ReadWord&) const = default;
};

struct RtfReading {
    std::vector<ReadWord> words;
    bool wellFormed = true;  // no group closed that was not open, none left open
};

namespace detail {

struct ReadState {
    int font = -1;
    int halfPoints = 24;
    bool underline = false;
    bool skip = false;         // a destination whose text is no document text
    bool instruction = false;  // inside a field instruction
    int field = -1;
    std::wstring link;
};

inline std::wstring LinkTargetOf(const std::wstring& instruction) {
    const size_t at = instruction.find(L"HYPERLINK");
    if (at == std::wstring::npos) return {};
    size_t pos = instruction.find_first_not_of(L' ', at + 9);
    if (pos == std::wstring::npos) return {};
    if (instruction[pos] == L'"') {
        const size_t end = instruction.find(L'"', pos + 1);
        return instruction.substr(pos + 1, end == std::wstring::npos ? std::wstring::npos : end - pos - 1);
    }
    const size_t end = instruction.find(L' ', pos);
    return instruction.substr(pos, end == std::wstring::npos ? std::wstring::npos : end - pos);
}

inline bool SameLook(const ReadWord& word, const ReadState& state) {
    return word.font == state.font && word.halfPoints == state.halfPoints && word.underline == state.underline &&
           word.link == state.link;
}

}  // namespace detail

inline RtfReading ReadRtf(const std::wstring& rtf) {
    using detail::ReadState;
    RtfReading out;
    std::vector<ReadState> stack{ReadState{}};
    std::vector<std::wstring> instructions;
    ReadWord word;
    bool inWord = false;
    bool starred = false;  // "\*" seen: the group is skipped unless it names a field instruction
    auto flush = [&] {
        if (inWord) out.words.push_back(word);
        word = ReadWord{};
        inWord = false;
    };
    auto text = [&](wchar_t c) {
        ReadState& state = stack.back();
        if (state.skip) return;
        if (state.instruction) {
            if (state.field >= 0) instructions[static_cast<size_t>(state.field)] += c;
            return;
        }
        if (c == L' ') {
            flush();
            return;
        }
        if (!inWord) {
            word.font = state.font;
            word.halfPoints = state.halfPoints;
            word.underline = state.underline;
            word.link = state.link;
            inWord = true;
        } else if (!detail::SameLook(word, state)) {
            word.mixed = true;
        }
        word.text += c;
    };
    for (size_t pos = 0; pos < rtf.size(); ++pos) {
        const wchar_t c = rtf[pos];
        if (c == L'{') {
            stack.push_back(stack.back());
            continue;
        }
        if (c == L'}') {
            if (stack.size() == 1) {
                out.wellFormed = false;
                continue;
            }
            stack.pop_back();
            continue;
        }
        if (c == L'\n' || c == L'\r') continue;
        if (c != L'\\') {
            text(c);
            continue;
        }
        if (++pos >= rtf.size()) break;
        const wchar_t next = rtf[pos];
        if (next == L'\\' || next == L'{' || next == L'}') {
            text(next);
            continue;
        }
        if (next == L'*') {
            starred = true;
            continue;
        }
        if (!((next >= L'a' && next <= L'z') || (next >= L'A' && next <= L'Z'))) continue;
        std::wstring name;
        while (pos < rtf.size() && ((rtf[pos] >= L'a' && rtf[pos] <= L'z') || (rtf[pos] >= L'A' && rtf[pos] <= L'Z')))
            name += rtf[pos++];
        bool hasParam = false;
        long param = 0;
        bool negative = false;
        if (pos < rtf.size() && rtf[pos] == L'-') {
            negative = true;
            ++pos;
        }
        while (pos < rtf.size() && rtf[pos] >= L'0' && rtf[pos] <= L'9') {
            param = param * 10 + (rtf[pos++] - L'0');
            hasParam = true;
        }
        if (negative) param = -param;
        if (!(pos < rtf.size() && rtf[pos] == L' ')) --pos;  // a blank ends the word and is eaten
        ReadState& state = stack.back();
        if (starred) {
            starred = false;
            if (name != L"fldinst") state.skip = true;
        }
        if (name == L"f") {
            state.font = static_cast<int>(param);
        } else if (name == L"fs") {
            state.halfPoints = static_cast<int>(param);
        } else if (name == L"ul" || name == L"uldb" || name == L"uld") {
            state.underline = !hasParam || param != 0;
        } else if (name == L"ulnone") {
            state.underline = false;
        } else if (name == L"plain") {
            state.font = -1;
            state.halfPoints = 24;
            state.underline = false;
        } else if (name == L"field") {
            state.field = static_cast<int>(instructions.size());
            instructions.emplace_back();
        } else if (name == L"fldinst") {
            state.instruction = true;
        } else if (name == L"fldrslt") {
            state.link = state.field >= 0 ? detail::LinkTargetOf(instructions[static_cast<size_t>(state.field)])
                                          : std::wstring();
        } else if (name == L"fonttbl" || name == L"colortbl" || name == L"stylesheet" || name == L"shp" ||
                   name == L"shpgrp" || name == L"pict" || name == L"shppict") {
            state.skip = true;
        } else if (name == L"u") {
            text(static_cast<wchar_t>(param < 0 ? param + 65536 : param));
            if (pos + 1 < rtf.size() && rtf[pos + 1] == L'?') ++pos;  // the one-character fallback
        } else if (name == L"par" || name == L"tab" || name == L"cell" || name == L"row") {
            if (!state.skip) flush();
        }
    }
    flush();
    if (stack.size() != 1) out.wellFormed = false;
    return out;
}

}  // namespace rtftest
