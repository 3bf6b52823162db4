// Adapter between the job runner and the Numbers writer.
#include "numbers/NumbersJobWriter.h"

#include "numbers/NumbersWriter.h"

namespace nsNumbersWriter {

namespace {

// The option sheet's content choice: 0 tables only, 1 all contents,
// 2 tables and text.
constexpr int kContentTablesOnly = 0;
constexpr int kContentAll = 1;

nsPDFData::NumbersConvertOption OptionsOf(const NumbersOption& o) {
    nsPDFData::NumbersConvertOption option;
    option.m_bWriteTable = true;
    option.m_bWriteText = o.tableOption != kContentTablesOnly;
    option.m_bWriteImageAndGraphics = o.tableOption == kContentAll;
    option.m_bOnePageOneSheet = o.bOnePageOneSheet;
    option.m_bConvertCellToNumber = o.bConvertCellToNumber;
    option.m_bConvertCellToNumberAgain = o.bConvertCellToNumber;
    return option;
}

class CNumbersAdapter : public dvjobs::IJobWriter {
public:
    bool init(const ConvertTargetObj& job, const dvjobs::WriterSetup& s) override {
        NumbersJobSetup setup;
        setup.pageCount = s.pageCount;
        setup.outputPath = job.m_destFile;
        setup.resourceDir = s.resourcePath;
        setup.tempDir = s.tempPath;
        setup.widthFunc = s.widthFunc;
        setup.option = OptionsOf(job.m_numbersOption);
        m_bReserveTextAttr = job.m_numbersOption.bReserveTextAttr;
        return m_writer.InitNumbersConvert(setup);
    }
    bool writePage(const nsPDFData::CTextPage& page, int k) override {
        return m_writer.WritePage(page, k, m_bReserveTextAttr);
    }
    bool finish(const ConvertTargetObj& job) override {
        const bool ok = m_writer.WritePagesFile(job.m_destDir);
        m_writer.Close();
        return ok;
    }
    std::string error() const override { return m_writer.LastError(); }

private:
    CNumbersWriter m_writer;
    bool m_bReserveTextAttr = true;
};

}  // namespace

std::unique_ptr<dvjobs::IJobWriter> MakeNumbersJobWriter() { return std::make_unique<CNumbersAdapter>(); }

}  // namespace nsNumbersWriter
