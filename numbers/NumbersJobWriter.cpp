// Adapter between the job runner and the Numbers writer.
#include "numbers/NumbersJobWriter.h"

#include "numbers/NumbersWriter.h"

namespace nsNumbersWriter {

namespace {

// The option sheet's content choice: 0 tables only, 1 all contents,
// 2 tables and text.
constexpr int kContentTablesOnly = 0;
constexpr int kContentAll = 1;

// Splits the single content choice into the writer's separate switches. Tables are written
// whatever the choice; 1 adds text and graphics, and 2 adds text alone because it fails the
// comparison with kContentAll. A value outside 0 to 2 acts like 2.
nsPDFData::NumbersConvertOption OptionsOf(const NumbersOption& chosen) {
    nsPDFData::NumbersConvertOption option;
    option.m_bWriteTable = true;
    option.m_bWriteText = chosen.tableOption != kContentTablesOnly;
    option.m_bWriteImageAndGraphics = chosen.tableOption == kContentAll;
    option.m_bOnePageOneSheet = chosen.bOnePageOneSheet;
    option.m_bConvertCellToNumber = chosen.bConvertCellToNumber;
    option.m_bConvertCellToNumberAgain = chosen.bConvertCellToNumber;
    return option;
}

// The text-attribute choice is read from the job in init and passed along with each page, so init
// has to run before the first writePage.
class CNumbersAdapter : public dvjobs::IJobWriter {
public:
    bool init(const ConvertTargetObj& job, const dvjobs::WriterSetup& runner) override {
        NumbersJobSetup setup;
        setup.pageCount = runner.pageCount;
        setup.outputPath = job.m_destFile;
        setup.resourceDir = runner.resourcePath;
        setup.tempDir = runner.tempPath;
        setup.widthFunc = runner.widthFunc;
        setup.option = OptionsOf(job.m_numbersOption);
        m_bReserveTextAttr = job.m_numbersOption.bReserveTextAttr;
        return m_writer.InitNumbersConvert(setup);
    }
    bool writePage(const nsPDFData::CTextPage& page, int index) override {
        return m_writer.WritePage(page, index, m_bReserveTextAttr);
    }
    // The write result is kept before Close runs, so the writer is closed whether or not the pages
    // file was written, and the caller gets the outcome of the write itself.
    bool finish(const ConvertTargetObj& job) override {
        const bool ok = m_writer.WritePagesFile(job.m_destDir);
        m_writer.Close();
        return ok;
    }
    // A cancelled or failed job leaves no package folder behind.
    void abandon() override { m_writer.Abandon(); }
    std::string error() const override { return m_writer.LastError(); }

private:
    CNumbersWriter m_writer;
    bool m_bReserveTextAttr = true;
};

}  // namespace

std::unique_ptr<dvjobs::IJobWriter> MakeNumbersJobWriter() { return std::make_unique<CNumbersAdapter>(); }

}  // namespace nsNumbersWriter
