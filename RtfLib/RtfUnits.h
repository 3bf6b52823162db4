#pragma once
// Lengths and drawing numbers shared by both RTF generations.
//
// The two generations write the same control words; they differ only in
// how a length in points becomes twips and in the blanks around a table
// cell's text. Both differences are carried by one value, so the OCR-page
// writer reuses the shape, picture and table code instead of a copy of it.
#include <functional>
#include <random>
#include <string>

namespace nsRtf {

enum class RtfGeneration {
    Current,  // pages read from the PDF's text
    Second,   // OCR pages
};

struct RtfFlavor {
    // Current: POUNDS_TO_T (0.0001 pt nudge away from zero); Second: the
    // length times 20 in single precision, truncated.
    RtfGeneration generation = RtfGeneration::Current;

    static RtfFlavor current() { return RtfFlavor{RtfGeneration::Current}; }
    static RtfFlavor second() { return RtfFlavor{RtfGeneration::Second}; }

    int twips(float points) const;
    std::wstring twipsText(float points) const;
    // A table cell's text gets a blank on both sides in the second generation.
    bool blanksAroundCellText() const { return generation == RtfGeneration::Second; }
};

// Shape numbers ("\shplid") and text ids ("lTxid"): readers only need some
// value of the 16-bit range below 65535; nothing reads them back, so any
// source will do. Tests put a fixed sequence in place of the random one.
class CShapeNumbers {
public:
    static constexpr int kLimit = 65535;  // values are 0 .. kLimit - 1

    CShapeNumbers();
    explicit CShapeNumbers(std::function<int()> source);

    int next();

private:
    std::minstd_rand m_engine;
    std::function<int()> m_source;
};

}  // namespace nsRtf
