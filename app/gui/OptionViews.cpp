/*
 * Builds the option panels for Excel and CSV, plain text, page images, Pages, Numbers, EPUB and
 * OCR, and turns their controls back into option values. Each constructor adds its rows from top
 * to bottom and then calls finishLayout, which appends the button row. A setter moves the controls
 * to match the given option; OK runs takeControls to read them back and then emits closed, while
 * Cancel emits closed without reading anything. The text and OCR panels keep no stored option
 * here: their getters read the controls directly. No panel hides itself, so the receiver of closed
 * has to do that.
 */
#include "app/gui/OptionViews.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/gui/Localized.h"
#include "app/gui/SkinnedControls.h"
#include "jobs/OutputNaming.h"

namespace {

// The range of page-image resolutions the writers accept, in dpi.
constexpr int kMinimumDpi = 36;
// The resolution field takes any text; this limit and the one above are applied only when OK reads
// it.
constexpr int kMaximumDpi = 600;
// JPEG quality of the three quality items: normal, best, low.
constexpr int kQualityNormal = 80;
constexpr int kQualityBest = 100;
constexpr int kQualityLow = 50;
// A sheet's content is at least this wide, so wrapped labels keep readable lines.
constexpr int kSheetMinimumWidth = 420;
// Space between the options and the row of the apply box and buttons.
constexpr int kButtonRowGap = 8;
// The OCR language shown when a view is made: English.
constexpr int kEnglishItem = 1;

// Works on a fresh copy of the localized title, so the placeholder is there to replace on every
// call. A translation without "xxx" comes back unchanged.
QString ApplyTitle(const QString& word) {
    QString title = Localized("view.option.applytoall");
    return title.replace(QStringLiteral("xxx"), word);
}

// The id is what the group later returns from checkedId() and takes in button(), so setters and
// takeControls depend on the numbers passed here. The group also keeps sets of radio buttons apart
// that share one parent; without it Qt would let only one of them all be checked. The parent owns
// the button, not the group.
QRadioButton* AddRadio(QVBoxLayout* layout, QButtonGroup& group, int id, const char* key, QWidget* parent) {
    auto* button = new QRadioButton(Localized(key), parent);
    group.addButton(button, id);
    layout->addWidget(button);
    return button;
}

}  // namespace

// ---- common ---------------------------------------------------------------------------------

OptionView::OptionView(QWidget* parent) : QWidget(parent) {
    m_layout = new QVBoxLayout(this);
    // Ties the panel's minimum size to what its rows need, so it cannot be squeezed until they
    // overlap.
    m_layout->setSizeConstraint(QLayout::SetMinimumSize);
    setMinimumWidth(kSheetMinimumWidth);
}

// Appends at the end of the layout, so the order of calls is the order on screen. The key doubles
// as the object name, which lets a label be found whatever the language of its text.
QLabel* OptionView::addLabel(const char* key, bool severalLines) {
    auto* label = new QLabel(Localized(key), this);
    label->setWordWrap(severalLines);
    label->setObjectName(QString::fromLatin1(key));
    m_layout->addWidget(label);
    return label;
}

// Must come after the panel's own rows, because it appends to the same layout. A null word leaves
// the apply box out; the OCR panel uses that to place its own box higher up.
void OptionView::finishLayout(const QString& word) {
    m_layout->addSpacing(kButtonRowGap);
    auto* row = new QHBoxLayout();
    if (!word.isNull()) {
        m_btnApplyToAll = new QCheckBox(ApplyTitle(word), this);
        row->addWidget(m_btnApplyToAll);
    }
    row->addStretch();
    m_btnCancel = new QPushButton(Localized("Cancel"), this);
    m_btnOK = new QPushButton(Localized("OK"), this);
    m_btnOK->setDefault(true);
    row->addWidget(m_btnCancel);
    row->addWidget(m_btnOK);
    m_layout->addLayout(row);
    connect(m_btnOK, &QPushButton::clicked, this, &OptionView::clickBtnOK);
    connect(m_btnCancel, &QPushButton::clicked, this, &OptionView::clickBtnCancel);
}

// The controls are read before the signal goes out, so a receiver that asks for the option inside
// its handler gets the new values. The second argument is false when the panel has no apply box.
void OptionView::clickBtnOK() {
    takeControls();
    emit closed(true, m_btnApplyToAll && m_btnApplyToAll->isChecked());
}

// A stored option keeps its last value, but the controls keep the user's edits. Call the setter
// again before the panel is reused, and ignore the getters of the text and OCR panels after a
// first argument of false.
void OptionView::clickBtnCancel() { emit closed(false, false); }

// ---- Excel and CSV -----------------------------------------------------------------------------

ExcelOptionView::ExcelOptionView(QWidget* parent) : OptionView(parent) {
    addLabel("view.exceloption.autodetection", false);
    m_btnBaseOnTable = AddRadio(m_layout, m_detect, 1, "view.exceloption.baseonborder", this);
    addLabel("view.exceloption.bordercontent", true);
    m_btnBaseOnData = AddRadio(m_layout, m_detect, 2, "view.exceloption.baseondata", this);
    addLabel("view.exceloption.datacontent", true);
    addLabel("view.exceloption.manually", true);
    addLabel("view.exceloption.labelOutput", false);
    AddRadio(m_layout, m_mtxOutputContent, 0, "view.exceloption.allcontents", this);
    AddRadio(m_layout, m_mtxOutputContent, 1, "view.exceloption.tableonly", this);
    addLabel("view.exceloption.labelsheet", false);
    AddRadio(m_layout, m_mtxSheet, 0, "view.exceloption.allpageonesheet", this);
    AddRadio(m_layout, m_mtxSheet, 1, "view.exceloption.onepageonesheet", this);
    // The format label and its two buttons sit in a widget of their own, so setCSV can hide them
    // as one and the layout closes the gap.
    m_formatRows = new QWidget(this);
    auto* formatLayout = new QVBoxLayout(m_formatRows);
    // Without this the nested layout would add its own margins and indent these rows against the
    // others.
    formatLayout->setContentsMargins(0, 0, 0, 0);
    m_tfFormat = new QLabel(Localized("view.exceloption.labelformat"), m_formatRows);
    formatLayout->addWidget(m_tfFormat);
    AddRadio(formatLayout, m_mtxFormat, 0, "view.exceloption.keepformat", m_formatRows);
    AddRadio(formatLayout, m_mtxFormat, 1, "view.exceloption.withoutformat", m_formatRows);
    m_layout->addWidget(m_formatRows);
    finishLayout(QStringLiteral("Excel"));
    // Checks one button in each group from the start, so checkedId() does not return -1 when OK is
    // pressed on an untouched panel.
    setExcelOption(m_option);
}

// Copies the whole option first, so fields without a control here pass through OK unchanged.
void ExcelOptionView::setExcelOption(const nsPDFData::ExcelConvertOption& option) {
    m_option = option;
    (option.m_detectMethod == 1 ? m_btnBaseOnTable : m_btnBaseOnData)->setChecked(true);
    m_mtxOutputContent.button(option.m_bWriteTableOnly ? 1 : 0)->setChecked(true);
    // Row 0 is the single sheet, so the flag is the reverse of the id: true selects row 0, false
    // row 1. The format row below is reversed in the same way.
    m_mtxSheet.button(option.m_bAllInOneSheet ? 0 : 1)->setChecked(true);
    m_mtxFormat.button(option.m_bRetainAttr ? 0 : 1)->setChecked(true);
}

void ExcelOptionView::setCSV(bool csv) {
    // The rows stay in place while hidden, so OK still reads the format row.
    m_formatRows->setVisible(!csv);
    // Built again from the template, since the current text no longer holds the placeholder.
    m_btnApplyToAll->setText(ApplyTitle(csv ? QStringLiteral("CSV") : QStringLiteral("Excel")));
}

// Asks for the explicit hidden flag, not isVisible(), which would also be false while the panel
// itself is not yet on screen.
bool ExcelOptionView::formatShown() const { return !m_formatRows->isHidden(); }

void ExcelOptionView::takeControls() {
    // Only 1 and 2 are written. A stored method other than 1 is shown as based on data, so it
    // becomes 2 after OK.
    m_option.m_detectMethod = m_btnBaseOnTable->isChecked() ? 1 : 2;
    m_option.m_bWriteTableOnly = m_mtxOutputContent.checkedId() != 0;
    m_option.m_bAllInOneSheet = m_mtxSheet.checkedId() == 0;
    m_option.m_bRetainAttr = m_mtxFormat.checkedId() == 0;
}

// ---- plain text -----------------------------------------------------------------------------------

TextOptionView::TextOptionView(QWidget* parent) : OptionView(parent) {
    m_btnShowPageNumber = new QCheckBox(Localized("view.textoption.showpagenumber"), this);
    m_layout->addWidget(m_btnShowPageNumber);
    finishLayout(QStringLiteral("Text"));
}

void TextOptionView::setShowPageNumber(bool show) { m_btnShowPageNumber->setChecked(show); }
bool TextOptionView::showPageNumber() const { return m_btnShowPageNumber->isChecked(); }

// ---- page images --------------------------------------------------------------------------------------

ImageOptionView::ImageOptionView(QWidget* parent) : OptionView(parent) {
    addLabel("view.imageoption.format", false);
    m_popupImageFormat = new QComboBox(this);
    // The order matters: an item's position plus one is the stored format, and clickImageFormat
    // expects JPG at position 1.
    m_popupImageFormat->addItems({QStringLiteral("PNG"), QStringLiteral("JPG"), QStringLiteral("GIF"),
                                  QStringLiteral("BMP"), QStringLiteral("TIFF")});
    m_layout->addWidget(m_popupImageFormat);
    addLabel("view.imageoption.resolution", false);
    m_tfImageResolution = new QLineEdit(this);
    m_layout->addWidget(m_tfImageResolution);
    // The label is kept because it has to be hidden together with the quality list.
    m_lbImageQuality = addLabel("view.imageoption.quality", false);
    m_popupImageQuality = new QComboBox(this);
    m_popupImageQuality->addItems({Localized("view.imageoption.normal"), Localized("view.imageoption.best"),
                                   Localized("view.imageoption.low")});
    m_layout->addWidget(m_popupImageQuality);
    finishLayout(QStringLiteral("Image"));
    connect(m_popupImageFormat, &QComboBox::activated, this, [this](int) { clickImageFormat(); });
    // This signal also covers changes made by code, while activated fires only on a user's choice,
    // even of the same item. After a real change by the user both arrive, and the second call
    // alters nothing.
    connect(m_popupImageFormat, &QComboBox::currentIndexChanged, this, [this](int) { clickImageFormat(); });
}

void ImageOptionView::setImageOption(const ImageConvertOption& option) {
    m_option = option;
    // Formats count from 1 and items from 0, so JPG, stored as 2, is item 1. Clamping first keeps
    // an out-of-range format from leaving the list without a selection.
    m_popupImageFormat->setCurrentIndex(std::clamp(option.m_imageFormat, static_cast<int>(dvjobs::kImagePng), static_cast<int>(dvjobs::kImageTiff)) - 1);
    // Only 100 and 80 are matched exactly; the rest show as low. A stored 90 therefore appears as
    // low and is written back as 50 on OK.
    const int item = option.m_imageQuality == kQualityBest ? 1 : option.m_imageQuality == kQualityNormal ? 0 : 2;
    m_popupImageQuality->setCurrentIndex(item);
    m_tfImageResolution->setText(QString::number(option.m_dpi));
    // Needed because setting the index the list already has emits no signal, and the quality row
    // would keep its former visibility.
    clickImageFormat();
}

void ImageOptionView::clickImageFormat() {
    const bool jpeg = m_popupImageFormat->currentIndex() == 1;
    m_lbImageQuality->setVisible(jpeg);
    m_popupImageQuality->setVisible(jpeg);
}

bool ImageOptionView::qualityShown() const { return !m_popupImageQuality->isHidden(); }

void ImageOptionView::takeControls() {
    m_option.m_imageFormat = m_popupImageFormat->currentIndex() + 1;
    const int item = m_popupImageQuality->currentIndex();
    // Written for all formats, even while the list is hidden, so the choice survives a switch from
    // JPG to PNG and back.
    m_option.m_imageQuality = item == 0 ? kQualityNormal : item == 1 ? kQualityBest : kQualityLow;
    bool ok = false;
    const int dpi = m_tfImageResolution->text().trimmed().toInt(&ok);
    // Text that is not a whole number, or one too large for an int, counts as 0 and ends at the
    // minimum: "abc" gives 36, "150" stays 150 and "1200" gives 600.
    m_option.m_dpi = std::clamp(ok ? dpi : 0, kMinimumDpi, kMaximumDpi);
}

// ---- Pages -------------------------------------------------------------------------------------------------

PagesOptionView::PagesOptionView(QWidget* parent) : OptionView(parent) {
    addLabel("view.pages.option", false);
    m_btnOption1 = AddRadio(m_layout, m_options, 1, "view.pages.option1", this);
    addLabel("view.pages.usetextbox", true);
    m_btnOption2 = AddRadio(m_layout, m_options, 2, "view.pages.option2", this);
    addLabel("view.pages.useparagraph", true);
    finishLayout(QStringLiteral("Pages"));
    // Checks one of the two buttons at once; takeControls looks only at the first and reads
    // anything else as the second.
    setUseTextbox(m_useTextbox);
}

void PagesOptionView::setUseTextbox(bool use) {
    m_useTextbox = use;
    (use ? m_btnOption1 : m_btnOption2)->setChecked(true);
}

void PagesOptionView::takeControls() { m_useTextbox = m_btnOption1->isChecked(); }

// ---- Numbers ----------------------------------------------------------------------------------------------------

NumbersOptionView::NumbersOptionView(QWidget* parent) : OptionView(parent) {
    addLabel("view.exceloption.labelOutput", false);
    AddRadio(m_layout, m_mtxContent, 0, "view.exceloption.tableonly", this);
    AddRadio(m_layout, m_mtxContent, 1, "view.numbers.tableandtext", this);
    AddRadio(m_layout, m_mtxContent, 2, "view.numbers.allcontents", this);
    addLabel("view.exceloption.labelsheet", false);
    AddRadio(m_layout, m_mtxSheet, 0, "view.exceloption.allpageonesheet", this);
    AddRadio(m_layout, m_mtxSheet, 1, "view.exceloption.onepageonesheet", this);
    addLabel("view.exceloption.labelformat", false);
    AddRadio(m_layout, m_mtxStyle, 0, "view.exceloption.keepformat", this);
    AddRadio(m_layout, m_mtxStyle, 1, "view.exceloption.withoutformat", this);
    finishLayout(QStringLiteral("Numbers"));
    setNumbersOption(m_option);
}

void NumbersOptionView::setNumbersOption(const NumbersOption& option) {
    m_option = option;
    // Rows: tables only, tables and text, all contents.
    switch (option.tableOption) {
        // The rows are not in the order of the stored values: 1 means all contents, which is row
        // 2, and 2 means tables and text, which is row 1. takeControls must undo exactly this
        // swap. An unknown value leaves the checked row as it was.
        case 0: m_mtxContent.button(0)->setChecked(true); break;
        case 1: m_mtxContent.button(2)->setChecked(true); break;
        case 2: m_mtxContent.button(1)->setChecked(true); break;
        default: break;
    }
    // Unlike the Excel flag, this one is true for one sheet per page, so it matches the row number
    // without being reversed.
    m_mtxSheet.button(option.bOnePageOneSheet ? 1 : 0)->setChecked(true);
    m_mtxStyle.button(option.bReserveTextAttr ? 0 : 1)->setChecked(true);
}

void NumbersOptionView::takeControls() {
    const int row = m_mtxContent.checkedId();
    // The reverse of the switch in setNumbersOption: row 0 gives 0, row 1 gives 2 and row 2 gives
    // 1.
    m_option.tableOption = row == 0 ? 0 : row == 1 ? 2 : 1;
    m_option.bOnePageOneSheet = m_mtxSheet.checkedId() != 0;
    m_option.bReserveTextAttr = m_mtxStyle.checkedId() == 0;
}

// ---- EPUB ---------------------------------------------------------------------------------------------------------

EPUBOptionView::EPUBOptionView(QWidget* parent) : OptionView(parent) {
    m_btnAddBlackline = new QCheckBox(Localized("view.epub.addblank"), this);
    m_layout->addWidget(m_btnAddBlackline);
    m_btnKeepImage = new QCheckBox(Localized("view.epub.keepimage"), this);
    m_layout->addWidget(m_btnKeepImage);
    addLabel("view.epub.keepimagetips", true);
    m_btnTableAsImage = new QCheckBox(Localized("view.epub.tabletoimage"), this);
    m_layout->addWidget(m_btnTableAsImage);
    addLabel("view.epub.tabletoimagetips", true);
    finishLayout(QStringLiteral("EPUB"));
}

// The constructor does not load the stored option, so the boxes stay unchecked until this is
// called. Call it before the panel is shown, because OK overwrites all three flags from the boxes.
void EPUBOptionView::setEPUBOption(const EPUBConvertOption& option) {
    m_option = option;
    m_btnAddBlackline->setChecked(option.m_bAddWhiteLine);
    m_btnKeepImage->setChecked(option.m_bNeedImage);
    m_btnTableAsImage->setChecked(option.m_bTableToImage);
}

void EPUBOptionView::takeControls() {
    m_option.m_bAddWhiteLine = m_btnAddBlackline->isChecked();
    m_option.m_bNeedImage = m_btnKeepImage->isChecked();
    m_option.m_bTableToImage = m_btnTableAsImage->isChecked();
}

// ---- OCR -------------------------------------------------------------------------------------------------------------

OCROptionView::OCROptionView(QWidget* parent) : OptionView(parent) {
    m_btnCheckOCR = new QCheckBox(Localized("view.ocr.enableocr"), this);
    m_layout->addWidget(m_btnCheckOCR);
    auto* row = new QHBoxLayout();
    m_tfLanguage = new QLabel(Localized("view.ocr.language"), this);
    m_btnLanguage = new QComboBox(this);
    // The position in this list is the language number that setLanguage and language() exchange,
    // for example 3 for German. Adding or sorting items would change the meaning of numbers
    // already held by callers.
    m_btnLanguage->addItems({QStringLiteral("Dutch"), QStringLiteral("English"), QStringLiteral("French"),
                             QStringLiteral("German"), QStringLiteral("Italian"), QStringLiteral("Polish"),
                             QStringLiteral("Portuguese"), QStringLiteral("Russian"), QStringLiteral("Spanish"),
                             QStringLiteral("Swedish")});
    m_btnLanguage->setCurrentIndex(kEnglishItem);
    row->addWidget(m_tfLanguage);
    row->addWidget(m_btnLanguage);
    row->addStretch();
    m_layout->addLayout(row);
    auto* apply = new QCheckBox(Localized("view.ocr.applytoall"), this);
    m_layout->addWidget(apply);
    for (const char* key : {"csTips", "view.ocr.longtime", "view.ocr.resolution", "view.ocr.selectpicture",
                            "view.ocr.rotate"})
        addLabel(key, true);
    m_urlLearnMore = new CycleURLLabel(this);
    m_urlLearnMore->setText(Localized("Learn More"));
    m_layout->addWidget(m_urlLearnMore);
    // The null word suppresses the standard apply box.
    finishLayout(QString());
    // Set after finishLayout, so that clickBtnOK and applyToAll, which does not test for null,
    // both read the box placed above the tips.
    m_btnApplyToAll = apply;
    connect(m_btnCheckOCR, &QCheckBox::toggled, this, [this](bool) { clickBtnCheckOCR(); });
    // The box starts unchecked and toggled fires only on a change, so the language row has to be
    // disabled by hand once.
    clickBtnCheckOCR();
}

void OCROptionView::setPerformOCR(bool on) {
    m_btnCheckOCR->setChecked(on);
    clickBtnCheckOCR();
}

bool OCROptionView::performOCR() const { return m_btnCheckOCR->isChecked(); }
void OCROptionView::setLanguage(int language) { m_btnLanguage->setCurrentIndex(language); }
int OCROptionView::language() const { return m_btnLanguage->currentIndex(); }
bool OCROptionView::applyToAll() const { return m_btnApplyToAll->isChecked(); }

// The language row is disabled but not reset, so the chosen language is still there when
// recognition is switched on again, and language() returns it either way.
void OCROptionView::clickBtnCheckOCR() {
    const bool on = m_btnCheckOCR->isChecked();
    m_tfLanguage->setEnabled(on);
    m_btnLanguage->setEnabled(on);
}
