#pragma once
// The contents of the option sheets: one lasting view per kind of option.
// Each turns its option record into control states and back and reports OK
// or Cancel; the main window fills the views, shows them in a sheet and
// applies what OK gives. Qt layouts let every label of several lines keep
// its whole text: the view grows instead of cutting it off.
#include <QButtonGroup>
#include <QWidget>

#include "jobs/ConvertTypes.h"
#include "jobs/ExcelOption.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class CycleURLLabel;

class OptionView : public QWidget {
    Q_OBJECT
public:
    explicit OptionView(QWidget* parent);
    QCheckBox* applyToAllBox() const { return m_btnApplyToAll; }
    QPushButton* okButton() const { return m_btnOK; }
    QPushButton* cancelButton() const { return m_btnCancel; }

signals:
    // OK (the controls read into the record) or Cancel (ok and applyToAll false).
    void closed(bool ok, bool applyToAll);

protected:
    // Reads the controls into the record before the OK notice.
    virtual void takeControls() {}
    // Adds the apply box (titled with `word`; none when empty) and the buttons.
    void finishLayout(const QString& word);
    QLabel* addLabel(const char* key, bool severalLines);
    QVBoxLayout* m_layout = nullptr;
    QCheckBox* m_btnApplyToAll = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;

private:
    void clickBtnOK();
    void clickBtnCancel();
};

class ExcelOptionView : public OptionView {
    Q_OBJECT
public:
    explicit ExcelOptionView(QWidget* parent);
    void setExcelOption(const nsPDFData::ExcelConvertOption& option);
    nsPDFData::ExcelConvertOption excelOption() const { return m_option; }
    void setCSV(bool csv);
    bool formatShown() const;
    QRadioButton* baseOnTable() const { return m_btnBaseOnTable; }
    QRadioButton* baseOnData() const { return m_btnBaseOnData; }
    QButtonGroup& outputContent() { return m_mtxOutputContent; }
    QButtonGroup& sheet() { return m_mtxSheet; }
    QButtonGroup& format() { return m_mtxFormat; }

protected:
    void takeControls() override;

private:
    nsPDFData::ExcelConvertOption m_option;
    QRadioButton* m_btnBaseOnTable = nullptr;
    QRadioButton* m_btnBaseOnData = nullptr;
    QButtonGroup m_detect;
    QButtonGroup m_mtxOutputContent;
    QButtonGroup m_mtxSheet;
    QButtonGroup m_mtxFormat;
    QLabel* m_tfFormat = nullptr;
    QWidget* m_formatRows = nullptr;
};

class TextOptionView : public OptionView {
    Q_OBJECT
public:
    explicit TextOptionView(QWidget* parent);
    void setShowPageNumber(bool show);
    bool showPageNumber() const;

private:
    QCheckBox* m_btnShowPageNumber = nullptr;
};

class ImageOptionView : public OptionView {
    Q_OBJECT
public:
    explicit ImageOptionView(QWidget* parent);
    void setImageOption(const ImageConvertOption& option);
    ImageConvertOption imageOption() const { return m_option; }
    QComboBox* formatPopup() const { return m_popupImageFormat; }
    QComboBox* qualityPopup() const { return m_popupImageQuality; }
    QLineEdit* resolutionField() const { return m_tfImageResolution; }
    bool qualityShown() const;

protected:
    void takeControls() override;

private:
    void clickImageFormat();
    ImageConvertOption m_option;
    QComboBox* m_popupImageFormat = nullptr;
    QLineEdit* m_tfImageResolution = nullptr;
    QLabel* m_lbImageQuality = nullptr;
    QComboBox* m_popupImageQuality = nullptr;
};

class PagesOptionView : public OptionView {
    Q_OBJECT
public:
    explicit PagesOptionView(QWidget* parent);
    void setUseTextbox(bool use);
    bool useTextbox() const { return m_useTextbox; }

protected:
    void takeControls() override;

private:
    bool m_useTextbox = true;
    QRadioButton* m_btnOption1 = nullptr;
    QRadioButton* m_btnOption2 = nullptr;
    QButtonGroup m_options;
};

class NumbersOptionView : public OptionView {
    Q_OBJECT
public:
    explicit NumbersOptionView(QWidget* parent);
    void setNumbersOption(const NumbersOption& option);
    NumbersOption numbersOption() const { return m_option; }
    QButtonGroup& content() { return m_mtxContent; }

protected:
    void takeControls() override;

private:
    NumbersOption m_option;
    QButtonGroup m_mtxContent;
    QButtonGroup m_mtxSheet;
    QButtonGroup m_mtxStyle;
};

class EPUBOptionView : public OptionView {
    Q_OBJECT
public:
    explicit EPUBOptionView(QWidget* parent);
    void setEPUBOption(const EPUBConvertOption& option);
    EPUBConvertOption EPUBOption() const { return m_option; }
    QCheckBox* keepImage() const { return m_btnKeepImage; }

protected:
    void takeControls() override;

private:
    EPUBConvertOption m_option;
    QCheckBox* m_btnAddBlackline = nullptr;
    QCheckBox* m_btnKeepImage = nullptr;
    QCheckBox* m_btnTableAsImage = nullptr;
};

class OCROptionView : public OptionView {
    Q_OBJECT
public:
    explicit OCROptionView(QWidget* parent);
    void setPerformOCR(bool on);
    bool performOCR() const;
    void setLanguage(int language);
    int language() const;
    bool applyToAll() const;
    QCheckBox* checkOCR() const { return m_btnCheckOCR; }
    QComboBox* languagePopup() const { return m_btnLanguage; }
    CycleURLLabel* learnMore() const { return m_urlLearnMore; }

private:
    void clickBtnCheckOCR();
    QCheckBox* m_btnCheckOCR = nullptr;
    QLabel* m_tfLanguage = nullptr;
    QComboBox* m_btnLanguage = nullptr;
    CycleURLLabel* m_urlLearnMore = nullptr;
};
