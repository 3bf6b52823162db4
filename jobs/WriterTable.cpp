// The writer table: which writer serves a job, by output type, OCR switch
// and spreadsheet mode. A type whose writer is not part of this build fails
// with a message naming it instead of reporting a success it never had.
#include <map>
#include <memory>

#include "jobs/ConvertSeams.h"
#include "jobs/OutputNaming.h"
#include "jobs/WriterAdapters.h"

namespace dvjobs {

namespace {

class CWriterTable : public IWriterTable {
public:
    IJobWriter* writerFor(const ConvertTargetObj& job, std::string& reason) override {
        WriterKind kind = KindOf(job);
        if (kind == WriterKind::None) {
            reason = "no writer for " + getOutputFormat(job.m_destType) + " output";
            return nullptr;
        }
        auto it = m_writers.find(kind);
        if (it == m_writers.end()) it = m_writers.emplace(kind, MakeWriter(kind)).first;
        if (!it->second) {
            reason = "the " + WriterKindName(kind) + " writer is not available in this build yet";
            return nullptr;
        }
        return it->second.get();
    }

private:
    std::map<WriterKind, std::unique_ptr<IJobWriter>> m_writers;
};

}  // namespace

WriterKind KindOf(const ConvertTargetObj& job) {
    dvprofile::SWriterChoice choice;
    choice.ocr = job.m_bUseOCR;
    choice.sheetByBorders = job.m_excelOption.m_detectMethod == nsPDFData::kSheetModeByBorders;
    return dvprofile::WriterOf(dvprofile::ProfileOf(job.m_destType), choice);
}

std::unique_ptr<IWriterTable> MakeWriterTable() { return std::make_unique<CWriterTable>(); }

}  // namespace dvjobs
