// The option sheets as a user meets them: which buttons each output type
// offers, what OK and Cancel change, the value rules of each view, and
// labels that keep their whole text.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <filesystem>
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "app/gui/CyclePDFView.h"
#include "app/gui/FileListModel.h"
#include "app/gui/Localized.h"
#include "app/gui/OptionViews.h"
#include "app/gui/SkinnedControls.h"
#include "app/cli/CliOptions.h"
#include "jobs/OutputNaming.h"

using namespace guitest;
namespace fs = std::filesystem;

namespace {

// A started window whose list holds one file per entry of `types`, so row i has output type
// `types[i]`. `user` is declared before `app`, so the fresh user exists when the app is built and
// is torn down after it. `w` is only a shortcut to `app.window`, null until the constructor has
// started the app.
struct SheetApp {
    FreshUser user;
    StartedApp app;
    MainWndCtrl* w = nullptr;
    // Lists `count` copies of a small fixture, with the given output types.
    explicit SheetApp(const std::vector<int>& types) {
        app.start();
        w = app.window;
        const fs::path folder = user.scratch() / "in";
        // Every copy comes from the same one-page fixture but needs its own name, since
        // `copy_file` fails on an existing target: two types give f0.pdf and f1.pdf.
        fs::create_directories(folder);
        QMimeData data;
        QList<QUrl> urls;
        for (size_t i = 0; i < types.size(); ++i) {
            const fs::path path = folder / ("f" + std::to_string(i) + ".pdf");
            fs::copy_file(GuiFixture("one_page.pdf"), path);
            urls << QUrl::fromLocalFile(Q(path));
        }
        data.setUrls(urls);
        // Row -1 with an invalid parent is how Qt reports a drop on no particular item. The list
        // is filled through its drop handling, and `Settle()` runs before any row is looked up.
        w->filesArray()->dropMimeData(&data, Qt::CopyAction, -1, 0, QModelIndex());
        Settle();
        // Types can be set only now, because the file objects are reached through the rows that
        // the drop made.
        for (size_t i = 0; i < types.size(); ++i) file(static_cast<int>(i))->setDestType(types[i]);
    }
    PDFFileInfo* file(int row) const { return w->filesArray()->at(row); }
    void select(int row) {
        w->selectRow(row);
        Settle();
    }
    // The stored value of a setting, read back from the settings file itself.
    QVariant stored(const QString& key) const {
        // A key that was never written gives an invalid QVariant. `toInt()` would turn that into
        // 0, so a check for "nothing stored" has to use `isValid()`.
        return QSettings(Q(user.settingsFile()), QSettings::IniFormat).value(key);
    }
};

// `click()` does nothing on a disabled button, so a press that has no effect shows up only in the
// checks that follow it.
void Press(QPushButton* button) {
    button->click();
    Settle();
}

}  // namespace

// ---- buttons per type --------------------------------------------------------------------------------

struct ButtonCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    int type;
    // Expected state of `btnOption()`, the button that opens the OCR sheet.
    bool ocrEnabled;
    bool ocrInPreview;  // with the file's OCR switch on
    // Expected with exactly one file selected; with two selected the button is hidden whatever
    // this says.
    bool optionsShown;
};

class SheetButtons : public testing::TestWithParam<ButtonCase> {};

TEST_P(SheetButtons, FollowTheOutputType) {
    const ButtonCase& c = GetParam();
    // Both files have the same type, so when the options button disappears at the end, the cause
    // is the number of selected files and not a mix of types.
    SheetApp s({c.type, c.type});
    // The switch is turned on for every type, so a false `useOCR()` in the preview, as for epub,
    // comes from the type and not from the file.
    s.file(0)->setUseOCR(true);
    s.select(0);
    s.w->setEnableBtnOption(c.type);
    EXPECT_EQ(s.w->btnOption()->isEnabled(), c.ocrEnabled);
    EXPECT_EQ(s.w->pdfView()->useOCR(), c.ocrInPreview);
    // `isHidden()` looks at the button's own state, while `isVisible()` would also depend on its
    // parents being shown.
    EXPECT_EQ(!s.w->btnOutputOption()->isHidden(), c.optionsShown);
    // Two selected files hide the options button.
    s.w->tableView()->selectAll();
    Settle();
    // The buttons are worked out again for the new selection: xlsx, which showed its options
    // button for one file, must now hide it.
    s.w->setEnableBtnOption(c.type);
    EXPECT_TRUE(s.w->btnOutputOption()->isHidden());
}

// The last argument names each case, giving for example
// Types/SheetButtons.FollowTheOutputType/docx. A new output type needs a row here, as nothing else
// in this test would notice it.
INSTANTIATE_TEST_SUITE_P(
    Types, SheetButtons,
    testing::Values(ButtonCase{"docx", 1, true, true, false}, ButtonCase{"pptx", 2, true, true, false},
                    ButtonCase{"xlsx", 3, true, true, true}, ButtonCase{"csv", 4, true, true, true},
                    ButtonCase{"txt", 5, true, true, true}, ButtonCase{"epub", 6, false, false, true},
                    ButtonCase{"html", 7, false, false, false}, ButtonCase{"image", 8, false, false, true},
                    ButtonCase{"rtf", 9, true, true, false}, ButtonCase{"doc", 10, true, true, false},
                    ButtonCase{"pages", 11, false, false, true}, ButtonCase{"numbers", 12, false, false, true},
                    ButtonCase{"keynote", 13, false, false, false}),
    [](const testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

TEST(SheetButtonsGrid, DetectMethodOtherThanBordersRefusesTableEditing) {
    for (int type : {dvjobs::kTypeXlsx, dvjobs::kTypeCsv}) {
        SheetApp s({type});
        nsPDFData::ExcelConvertOption option;
        // One option object serves both halves, so only the detect method differs between the
        // refused state (2) and the allowed one (1).
        option.m_detectMethod = 2;
        s.file(0)->setExcelOption(option);
        s.select(0);
        s.w->setEnableBtnOption(type);
        EXPECT_FALSE(s.w->pdfView()->canModifyTableGrid()) << type;
        option.m_detectMethod = 1;
        s.file(0)->setExcelOption(option);
        // The row is still selected, but the option has changed beneath it, so the window is asked
        // again before the preview is checked.
        s.w->setEnableBtnOption(type);
        EXPECT_TRUE(s.w->pdfView()->canModifyTableGrid()) << type;
    }
}

// ---- Excel and CSV ---------------------------------------------------------------------------------------

TEST(SheetExcel, OkWithApplyToAllReachesEveryCsvFileOnly) {
    // The XLSX file between the two CSV files is the control: it has the same kind of option, yet
    // must not be reached by a sheet opened for CSV.
    SheetApp s({dvjobs::kTypeCsv, dvjobs::kTypeXlsx, dvjobs::kTypeCsv});
    s.select(0);
    // A copy, so it keeps the old values even if the file's option is changed later.
    const nsPDFData::ExcelConvertOption xlsxBefore = s.file(1)->excelOption();
    s.w->clickBtnOutputOption();
    ASSERT_NE(OpenSheet(s.w), nullptr);
    ExcelOptionView* view = s.w->excelOptionView();
    EXPECT_FALSE(view->formatShown());
    EXPECT_TRUE(view->applyToAllBox()->text().contains(QStringLiteral("CSV")));
    // The delegate's three File items are off while a sheet is open.
    EXPECT_FALSE(s.app.delegate->menuItemAdd()->isEnabled());
    EXPECT_FALSE(s.app.delegate->menuItemConvert()->isEnabled());
    EXPECT_FALSE(s.app.delegate->menuItemCancel()->isEnabled());
    // Each choice maps to one field checked below: data gives detect method 2, sheet button 1
    // gives `m_bAllInOneSheet` false, and format button 0 gives `m_bRetainAttr` true.
    view->baseOnData()->setChecked(true);
    view->sheet().button(1)->setChecked(true);
    view->format().button(0)->setChecked(true);  // hidden, still read
    view->applyToAllBox()->setChecked(true);
    Press(view->okButton());
    EXPECT_EQ(OpenSheet(s.w), nullptr);
    for (int row : {0, 2}) {
        EXPECT_EQ(s.file(row)->excelOption().m_detectMethod, 2) << row;
        EXPECT_FALSE(s.file(row)->excelOption().m_bAllInOneSheet) << row;
        EXPECT_TRUE(s.file(row)->excelOption().m_bRetainAttr) << row;
    }
    EXPECT_EQ(s.file(1)->excelOption().m_detectMethod, xlsxBefore.m_detectMethod);
    // OK also writes the chosen method to the user's settings, besides the files.
    EXPECT_EQ(s.stored(QStringLiteral("Detect Method")).toInt(), 2);
    // The test does not call `setEnableBtnOption()` here: OK itself must bring the preview in line
    // with method 2, which refuses grid editing.
    EXPECT_FALSE(s.w->pdfView()->canModifyTableGrid());
    EXPECT_TRUE(s.app.delegate->menuItemAdd()->isEnabled());
}

TEST(SheetExcel, CancelChangesAndStoresNothing) {
    SheetApp s({dvjobs::kTypeXlsx, dvjobs::kTypeXlsx});
    s.select(0);
    // Decides which radio button is checked below: the data one if the method is 1, otherwise the
    // table one. The sheet thus holds a real change for Cancel to drop.
    const int before = s.file(0)->excelOption().m_detectMethod;
    s.w->clickBtnOutputOption();
    ExcelOptionView* view = s.w->excelOptionView();
    EXPECT_TRUE(view->formatShown());
    (before == 1 ? view->baseOnData() : view->baseOnTable())->setChecked(true);
    // With this on, a Cancel that wrongly applied the sheet would show in row 1 too.
    view->applyToAllBox()->setChecked(true);
    Press(view->cancelButton());
    EXPECT_EQ(OpenSheet(s.w), nullptr);
    EXPECT_EQ(s.file(0)->excelOption().m_detectMethod, before);
    // Row 0's old value serves for row 1 as well, since both files start from the same defaults.
    EXPECT_EQ(s.file(1)->excelOption().m_detectMethod, before);
    EXPECT_FALSE(s.stored(QStringLiteral("Detect Method")).isValid());
}

// ---- page images -------------------------------------------------------------------------------------------

TEST(SheetImage, ResolutionIsKeptInRangeAndQualityFollowsItsItem) {
    SheetApp s({dvjobs::kTypeImage});
    s.select(0);
    // Typed text and the resolution expected after OK. The range is 36 to 600, so 20 is raised to
    // 36 and 1000 lowered to 600; text that is no number ends at the lower bound, and 144 passes
    // unchanged.
    const std::pair<const char*, int> resolutions[] = {{"20", 36}, {"1000", 600}, {"abc", 36}, {"144", 144}};
    for (const auto& [text, dpi] : resolutions) {
        // Reset in each round, so neither the resolution nor the quality of the round before can
        // satisfy the checks.
        s.file(0)->setImageOption({96, dvjobs::kImageJpeg, 75});
        s.w->clickBtnOutputOption();
        ImageOptionView* view = s.w->imageOptionView();
        ASSERT_NE(OpenSheet(s.w), nullptr);
        EXPECT_TRUE(view->qualityShown());
        EXPECT_EQ(view->qualityPopup()->currentText(), Localized("view.imageoption.low"));
        view->resolutionField()->setText(QString::fromLatin1(text));
        Press(view->okButton());
        EXPECT_EQ(s.file(0)->imageOption().m_dpi, dpi) << text;
        // The quality popup holds fixed items: 75 was shown as the low one, and OK writes that
        // item's own value, 50, not the 75 the file came with.
        EXPECT_EQ(s.file(0)->imageOption().m_imageQuality, 50) << text;
    }
    // PNG hides the quality controls; OK still writes the quality item's value.
    s.file(0)->setImageOption({96, dvjobs::kImageJpeg, 100});
    // The file is given quality 100 this time, which, unlike 75, comes back from its popup item
    // unchanged.
    s.w->clickBtnOutputOption();
    ImageOptionView* view = s.w->imageOptionView();
    view->formatPopup()->setCurrentIndex(0);
    EXPECT_FALSE(view->qualityShown());
    Press(view->okButton());
    EXPECT_EQ(s.file(0)->imageOption().m_imageFormat, dvjobs::kImagePng);
    EXPECT_EQ(s.file(0)->imageOption().m_imageQuality, 100);
}

// ---- Numbers --------------------------------------------------------------------------------------------------

TEST(SheetNumbers, RowsMapToTheirOptionAndTheCellSwitchComesBack) {
    SheetApp s({dvjobs::kTypeNumbers});
    s.select(0);
    // Pairs of button row and `tableOption`. The second and third are crossed: row 1 stands for
    // option 2 and row 2 for option 1, so writing the row number straight into the option would
    // fail.
    const std::pair<int, int> rows[] = {{0, 0}, {1, 2}, {2, 1}};
    for (bool cellToNumber : {true, false}) {
        for (const auto& [row, option] : rows) {
            NumbersOption given;
            given.tableOption = option;
            // The sheet's controls for this are not touched here; the value has to survive opening
            // and OK, both as true and as false.
            given.bConvertCellToNumber = cellToNumber;
            s.file(0)->setNumbersOption(given);
            s.w->clickBtnOutputOption();
            NumbersOptionView* view = s.w->numbersOptionView();
            EXPECT_EQ(view->content().checkedId(), row) << option;
            // Checks the expected row even if the sheet opened on another one, so the mapping from
            // row back to option is tested on its own.
            view->content().button(row)->setChecked(true);
            Press(view->okButton());
            EXPECT_EQ(s.file(0)->numbersOption().tableOption, option) << row;
            EXPECT_EQ(s.file(0)->numbersOption().bConvertCellToNumber, cellToNumber);
        }
    }
}

// ---- EPUB -------------------------------------------------------------------------------------------------------

TEST(SheetEpub, ApplyBoxOffChangesOnlyTheSelectedFile) {
    SheetApp s({dvjobs::kTypeEpub, dvjobs::kTypeEpub});
    s.select(0);
    s.w->clickBtnOutputOption();
    EPUBOptionView* view = s.w->epubOptionView();
    // The opposite of the file's present value, so the test holds whichever default is in force.
    view->keepImage()->setChecked(!s.file(0)->epubOption().m_bNeedImage);
    const bool wanted = view->keepImage()->isChecked();
    view->applyToAllBox()->setChecked(false);
    Press(view->okButton());
    EXPECT_EQ(s.file(0)->epubOption().m_bNeedImage, wanted);
    // Row 1 still has the shared default, which is `!wanted` because the box was flipped from it.
    EXPECT_EQ(s.file(1)->epubOption().m_bNeedImage, !wanted);
    s.w->clickBtnOutputOption();
    // The sheet is opened again for row 0, which now holds `wanted`. Image keeping is not touched
    // this time, so only the apply box can carry the value to row 1.
    view->applyToAllBox()->setChecked(true);
    Press(view->okButton());
    EXPECT_EQ(s.file(1)->epubOption().m_bNeedImage, wanted);
}

// ---- OCR ----------------------------------------------------------------------------------------------------------

TEST(SheetOcr, ApplyToAllReachesEveryTypeAndOffKeepsLanguages) {
    // Keynote and Pages are included although the OCR button is off for them: applying to all must
    // not skip a type for that reason.
    SheetApp s({dvjobs::kTypeDocx, dvjobs::kTypeKeynote, dvjobs::kTypeImage, dvjobs::kTypePages});
    // A language of its own for row 1, so that the 3 found there later must have come from the
    // sheet.
    s.file(1)->setOcrLanguage(4);
    s.select(0);
    s.w->clickBtnOption();
    ASSERT_NE(OpenSheet(s.w), nullptr);
    OCROptionView* view = s.w->ocrOptionView();
    view->checkOCR()->setChecked(true);
    EXPECT_TRUE(view->languagePopup()->isEnabled());
    view->languagePopup()->setCurrentIndex(3);
    view->applyToAllBox()->setChecked(true);
    Press(view->okButton());
    for (int row = 0; row < 4; ++row) {
        EXPECT_TRUE(s.file(row)->useOCR()) << row;
        EXPECT_EQ(s.file(row)->ocrLanguage(), 3) << row;
    }
    EXPECT_TRUE(s.w->pdfView()->useOCR());
    // Gives row 2 a different language from the others, so the next OK can be seen to keep each
    // file's own and not spread one to all.
    s.file(2)->setOcrLanguage(7);
    s.w->clickBtnOption();
    view->checkOCR()->setChecked(false);
    EXPECT_FALSE(view->languagePopup()->isEnabled());
    // Set from code although the popup is disabled. With OCR off, OK must ignore this index: row 0
    // keeps 3 and row 2 keeps 7, and neither becomes 0.
    view->languagePopup()->setCurrentIndex(0);
    view->applyToAllBox()->setChecked(true);
    Press(view->okButton());
    for (int row = 0; row < 4; ++row) EXPECT_FALSE(s.file(row)->useOCR()) << row;
    EXPECT_EQ(s.file(0)->ocrLanguage(), 3);
    EXPECT_EQ(s.file(2)->ocrLanguage(), 7);
    EXPECT_FALSE(s.w->pdfView()->useOCR());
    // "Learn More" opens the OCR-accuracy page, by default the help document.
    s.w->clickBtnOption();
    QTest::mouseClick(view->learnMore(), Qt::LeftButton);
    // Must stop the test on failure, because `back()` on an empty list is undefined.
    ASSERT_FALSE(s.app.opener.opened.empty());
    EXPECT_EQ(s.app.opener.opened.back(), QUrl::fromLocalFile(ScrivletAppDelegate::HelpDocumentPath()));
    Press(view->cancelButton());
}

// ---- labels keep their whole text --------------------------------------------------------------------------------

TEST(SheetLayout, LabelsOfSeveralLinesShowWhole) {
    SheetApp s({dvjobs::kTypeXlsx, dvjobs::kTypePages, dvjobs::kTypeEpub});
    struct Sheet {
        int row;
        // Each string is both the label's object name, used to find it, and the key of its
        // localized text.
        std::vector<const char*> order;  // top to bottom
    };
    const Sheet sheets[] = {
        {0, {"view.exceloption.bordercontent", "view.exceloption.datacontent", "view.exceloption.manually"}},
        {1, {"view.pages.usetextbox", "view.pages.useparagraph"}},
        {2, {"view.epub.keepimagetips", "view.epub.tabletoimagetips"}},
    };
    // The first pass uses the texts as they are; the second repeats each one three times, standing
    // in for a much longer translation.
    for (int longer : {1, 3}) {
        for (const Sheet& sheet : sheets) {
            s.select(sheet.row);
            s.w->clickBtnOutputOption();
            QDialog* dialog = OpenSheet(s.w);
            ASSERT_NE(dialog, nullptr);
            // Starts at -1 so that a first label at y 0 still passes the strict comparison.
            int lastBottom = -1;
            for (const char* key : sheet.order) {
                auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(key));
                ASSERT_NE(label, nullptr) << key;
                EXPECT_TRUE(label->wordWrap()) << key;
                if (longer > 1) label->setText(Localized(key).repeated(longer));
                // The new text changes the height the label needs, so the dialog is resized and
                // events are run before any geometry is read.
                dialog->adjustSize();
                Settle();
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << key << " x" << longer;
                EXPECT_LE(label->geometry().bottom(), dialog->height()) << key;
                // `bottom()` is the last pixel row inside the label, so one at y 0 with height 20
                // ends at 19 and the next may start at 20. A label that overlaps the one above
                // fails.
                EXPECT_GT(label->y(), lastBottom) << key;  // the order is kept
                lastBottom = label->geometry().bottom();
            }
            // Puts the normal texts back before the sheet closes, looking each one up by the
            // label's object name.
            for (auto* label : dialog->findChildren<QLabel*>())
                if (longer > 1) label->setText(Localized(label->objectName().toLatin1().constData()));
            // Closes the sheet without OK, so the next row's sheet can be opened.
            dialog->reject();
            Settle();
        }
    }
}

// ---- both front ends start from the same options ----------------------------------------------------------

TEST(SheetDefaults, AgreeWithTheCommandLine) {
    // Set up before the file object is built and kept until after it is gone.
    FreshUser user;
    const PDFFileInfo file(nullptr, nullptr);
    // Default-constructed with no arguments parsed, so its fields are the command line's starting
    // values.
    const dvcli::ConvertOptions cli;
    // The two sides are compared with each other, not with fixed numbers: a default may change if
    // both change together. Fields are checked one by one, so a new option is covered only once it
    // gets its own line here.
    EXPECT_EQ(file.imageOption().m_dpi, cli.image.m_dpi);
    EXPECT_EQ(file.imageOption().m_imageFormat, cli.image.m_imageFormat);
    EXPECT_EQ(file.imageOption().m_imageQuality, cli.image.m_imageQuality);
    EXPECT_EQ(file.excelOption().m_detectMethod, cli.excel.m_detectMethod);
    EXPECT_EQ(file.excelOption().m_bAllInOneSheet, cli.excel.m_bAllInOneSheet);
    EXPECT_EQ(file.excelOption().m_bRetainAttr, cli.excel.m_bRetainAttr);
    EXPECT_EQ(file.excelOption().m_bWriteTableOnly, cli.excel.m_bWriteTableOnly);
    EXPECT_EQ(file.epubOption().m_bAddWhiteLine, cli.epub.m_bAddWhiteLine);
    EXPECT_EQ(file.epubOption().m_bNeedImage, cli.epub.m_bNeedImage);
    EXPECT_EQ(file.epubOption().m_bTableToImage, cli.epub.m_bTableToImage);
    EXPECT_EQ(file.pagesUseTextbox(), cli.pagesUseTextbox);
    EXPECT_EQ(file.numbersOption().bOnePageOneSheet, cli.numbers.bOnePageOneSheet);
    EXPECT_EQ(file.numbersOption().tableOption, cli.numbers.tableOption);
    EXPECT_EQ(file.numbersOption().bConvertCellToNumber, cli.numbers.bConvertCellToNumber);
    EXPECT_EQ(file.numbersOption().bReserveTextAttr, cli.numbers.bReserveTextAttr);
    EXPECT_EQ(file.showPageNumber(), cli.showPageNumber);
    EXPECT_EQ(file.enableAutoDetect(), cli.autoDetectTables);
}
