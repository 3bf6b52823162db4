#pragma once
// One conversion job and its option records, as the main window or the
// command line fills them and the job runner converts them.
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "jobs/ExcelOption.h"

// Image output (type 8): resolution, format (1 PNG, 2 JPEG, 3 GIF, 4 BMP,
// 5 TIFF) and JPEG quality in percent. m_dpi is -1 for every other type.
struct ImageConvertOption {
    int m_dpi = -1;
    int m_imageFormat = 0;
    int m_imageQuality = 0;
};

// EPUB output (type 6): blank line after paragraphs, keep pictures, tables
// as pictures.
struct EPUBConvertOption {
    bool m_bAddWhiteLine = false;
    bool m_bNeedImage = false;
    bool m_bTableToImage = false;
};

// Numbers output (type 12). tableOption: 0 tables only, 1 all contents,
// 2 tables and text.
struct NumbersOption {
    bool bOnePageOneSheet = false;
    int tableOption = 0;
    bool bConvertCellToNumber = false;
    bool bReserveTextAttr = false;
};

// One conversion job; the queue holds copies. Every field the job's type
// does not use keeps its zero value (m_dpi keeps -1).
struct ConvertTargetObj {
    std::wstring m_srcFile;          // source PDF
    std::wstring m_destFile;         // output file, or folder for CSV and images
    std::wstring m_title;            // EPUB book title
    std::wstring m_destDir;          // folder of m_destFile
    std::vector<int> m_vecPages;     // 1-based PDF pages in conversion order
    std::string m_userPassword;      // UTF-8, empty when none
    std::string m_ownerPassword;     // UTF-8, empty when none
    int m_destType = 0;              // nsPDFData::EFileType
    int m_wordOption = 1;            // nsPDFData::EWordOption
    bool m_bShowPageNumber = false;  // plain text: page banner
    ImageConvertOption m_imageOption;
    unsigned int m_fileIndex = 0;    // 1-based list position, sent back as "Index"
    nsPDFData::ExcelConvertOption m_excelOption;
    EPUBConvertOption m_epubOption;
    bool m_bPagesUseTextbox = false;
    NumbersOption m_numbersOption;
    bool m_bTableBaseOnData = false;
    bool m_bTableMinimunDivide = false;
    bool m_bAutoDetectTable = false;
    bool m_bUseOCR = false;
    std::string m_ocrLanguage;
    // Page readers working ahead of the writer; 0 takes one per core, 1
    // reads every page on the runner's own thread.
    int m_readerCount = 0;
};
