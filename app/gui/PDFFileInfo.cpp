/*
 * Keeps the editable state of one file row and turns it into the texts the list displays. Setting
 * a path also derives the file name, and setting a state or an output type rebuilds the styled
 * text, so the destination name has to be in place before state 6 makes its link from it. That
 * link is shortened step by step against the measured column width. The free functions at the end
 * format sizes, order those formatted texts and pass Qt strings on to the page-range check.
 */
#include "app/gui/PDFFileInfo.h"

#include <QFileInfo>
#include <cmath>

#include "Common/BaseData/PDFPageData.h"
#include "app/gui/Localized.h"
#include "app/gui/ShellServices.h"
#include "app/gui/UserDefaults.h"
#include "extraction/MuInterface/MuInterface.h"
#include "jobs/OutputNaming.h"
#include "jobs/PageRange.h"

namespace {

// The state column is about 100 pt wide at "Lucida Grande" 11.
constexpr float kStateColumnWidth = 100.0f;
// A name this long (less one per shortening step) is shown whole.
constexpr int kShortNameWholeLength = 18;
// Characters kept at the front before the first shortening step.
constexpr int kShortNameHead = 8;
// Characters kept at the end: the tail of the name with its extension.
constexpr int kShortNameTail = 10;
// The last step that leaves a head (8 - 8 = no head at all).
constexpr int kShortNameLastStep = kShortNameHead;

constexpr long long kSizeBlock = 4096;
constexpr long long kKilobyte = 1024;
constexpr long long kMegabyte = 1024 * 1024;

std::string Utf8(const QString& text) { return text.toStdString(); }

}  // namespace

// Method 2 holds unless the stored value reads as 1, so a missing or unexpected setting gives 2.
// The last line sets the text that setStateIndex(1) would, matching the initial state index.
PDFFileInfo::PDFFileInfo(const UserDefaults* defaults, IUiTextMeasurer* measurer) : m_measurer(measurer) {
    m_excelOption.m_detectMethod = 2;
    if (defaults) {
        const QVariant method = defaults->objectForKey(defaults_keys::kDetectMethod);
        if (method.isValid() && method.toInt() == 1) m_excelOption.m_detectMethod = 1;
    }
    m_numbersOption.bOnePageOneSheet = true;
    m_numbersOption.tableOption = 1;
    m_numbersOption.bConvertCellToNumber = true;
    m_numbersOption.bReserveTextAttr = true;
    m_epubOption.m_bAddWhiteLine = true;
    m_epubOption.m_bNeedImage = true;
    m_epubOption.m_bTableToImage = true;
    m_imageOption.m_dpi = 96;
    m_imageOption.m_imageFormat = dvjobs::kImageJpeg;
    m_imageOption.m_imageQuality = 100;
    m_state.text = getOutputFormat(m_destType);
}

PDFFileInfo::~PDFFileInfo() = default;

void PDFFileInfo::setFilePathName(const QString& path) {
    m_filePathName = path;
    m_fileName = QFileInfo(path).fileName();
}

void PDFFileInfo::setDestFilePathName(const QString& path) {
    m_destFilePathName = path;
    m_destFileName = QFileInfo(path).fileName();
}

void PDFFileInfo::setPageCount(int count) {
    m_pageCount = count;
    m_areas.setPageCount(count);
}

// The comparison ignores case, so "all" also reads as "All"; other text, an empty one included, is
// "Part".
QString PDFFileInfo::convertPages() const {
    return m_convertPages.toUpper() == QStringLiteral("ALL") ? QStringLiteral("All") : QStringLiteral("Part");
}

void PDFFileInfo::getConvertPagesIndex(std::vector<int>& pages) const {
    getPagesIndex(Utf8(m_convertPages), m_pageCount, pages);
}

void PDFFileInfo::setStateIndex(int state) {
    m_stateIndex = state;
    m_state = StyledText{};
    switch (state) {
        case 1: m_state.text = getOutputFormat(m_destType); break;
        case 2: m_state.text = Localized("Waiting"); break;
        case 3:
        case 4: m_state.text = Localized("Skipped"); break;
        case 5: m_state.text = Localized("Converting"); break;
        case 6: {
            int step = 0;
            QString name = getShortDestFileName(step);
            // A name still too wide at the last step is shown in that form
            // and elided by the cell.
            while (GetWidthOfName(name) > kStateColumnWidth && step < kShortNameLastStep)
                name = getShortDestFileName(++step);
            m_state.text = name;
            m_state.link = true;
            break;
        }
        case 7: m_state.text = Localized("Failed"); break;
        default: break;
    }
}

void PDFFileInfo::setDestType(int type) {
    // Compared before the assignment, while m_destType still holds the old type. Setting the same
    // type again leaves the state index alone.
    if (type != m_destType) m_stateIndex = 2;
    m_destType = type;
    m_state = StyledText{getOutputFormat(type), false};
}

// Each step takes one more character from the front and keeps the last ten. A name of 30
// characters is 8 + 3 + 10 = 21 long at step 0 and 13 at step 8, where only the dots and the tail
// remain.
QString PDFFileInfo::getShortDestFileName(int step) const {
    if (m_destFileName.size() <= kShortNameWholeLength - step) return m_destFileName;
    const qsizetype head = std::max(0, kShortNameHead - step);
    return m_destFileName.left(head) + QStringLiteral("...") + m_destFileName.right(kShortNameTail);
}

// The width is cut to whole units, so 100.9 still fits the column of 100. Without a measurer it is
// 0, which ends the shortening loop at step 0.
float PDFFileInfo::GetWidthOfName(const QString& text) const {
    if (!m_measurer) return 0.0f;
    const QSizeF size = m_measurer->getTextSize(QStringLiteral("Lucida Grande"), 11.0f, false, false, text);
    return std::trunc(static_cast<float>(size.width()));
}

// An index outside the table gives entry 1, which is also the initial language.
std::string PDFFileInfo::ocrLanguageString() const {
    const int count = static_cast<int>(std::size(dvjobs::OCR_LANGUAGE));
    const int index = m_ocrLanguage >= 0 && m_ocrLanguage < count ? m_ocrLanguage : 1;
    return dvjobs::OCR_LANGUAGE[index];
}

QString PDFFileInfo::getOutputFormat(int type) { return QString::fromStdString(dvjobs::getOutputFormat(type)); }

QString FileSizeText(long long bytes) {
    if (bytes <= 0) return QStringLiteral("4 KB");
    // Rounding comes before the choice of unit: 5000 bytes become 8192, "8 KB", and 1044481 bytes
    // become 1048576, "1.0 MB".
    const long long rounded = (bytes + kSizeBlock - 1) / kSizeBlock * kSizeBlock;
    if (rounded < kMegabyte) return QString::number(rounded / kKilobyte) + QStringLiteral(" KB");
    return QString::number(static_cast<double>(rounded) / static_cast<double>(kMegabyte), 'f', 1) +
           QStringLiteral(" MB");
}

// The unit decides first, then the number before the space and unit, so "8 KB" sorts before "12
// KB" although plain text order would reverse them. Text that is no number counts as 0.
int StringFileSizeSort(const QString& a, const QString& b) {
    if (a == b) return 0;
    const QString unitA = a.right(2), unitB = b.right(2);
    if (unitA == QStringLiteral("MB") && unitB == QStringLiteral("KB")) return 1;
    if (unitA == QStringLiteral("KB") && unitB == QStringLiteral("MB")) return -1;
    const double x = a.left(a.size() - 3).toDouble();
    const double y = b.left(b.size() - 3).toDouble();
    return x > y ? 1 : x < y ? -1 : 0;
}

// The converted argument selects the std::string overload, so this does not call itself.
bool isPageRangeValid(const QString& text, int pageCount) { return isPageRangeValid(Utf8(text), pageCount); }
