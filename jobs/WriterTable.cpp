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
    switch (job.m_destType) {
    case kTypeDocx: return job.m_bUseOCR ? WriterKind::DocxOld : WriterKind::Docx;
    case kTypeTxt: return WriterKind::Text;
    case kTypePptx: return WriterKind::Pptx;
    case kTypeXlsx:
    case kTypeCsv:
        return job.m_excelOption.m_detectMethod == 1 ? WriterKind::SheetByBorders : WriterKind::SheetByData;
    case kTypeEpub: return WriterKind::Epub;
    case kTypeRtf:
    case kTypeDoc: return job.m_bUseOCR ? WriterKind::RtfOld : WriterKind::Rtf;
    case kTypePages: return job.m_bUseOCR ? WriterKind::PagesOld : WriterKind::Pages;
    case kTypeNumbers: return WriterKind::Numbers;
    case kTypeKeynote: return WriterKind::Keynote;
    default: return WriterKind::None;
    }
}

std::string WriterKindName(WriterKind kind) {
    switch (kind) {
    case WriterKind::Docx: return "Word (.docx)";
    case WriterKind::DocxOld: return "Word (.docx) for OCR pages";
    case WriterKind::Text: return "plain text";
    case WriterKind::Pptx: return "PowerPoint (.pptx)";
    case WriterKind::SheetByBorders: return "spreadsheet (tables from borders)";
    case WriterKind::SheetByData: return "spreadsheet (based on data)";
    case WriterKind::Epub: return "EPUB";
    case WriterKind::Rtf: return "RTF";
    case WriterKind::RtfOld: return "RTF for OCR pages";
    case WriterKind::Pages: return "Pages";
    case WriterKind::PagesOld: return "Pages for OCR pages";
    case WriterKind::Numbers: return "Numbers";
    case WriterKind::Keynote: return "Keynote";
    default: return "unknown";
    }
}

std::unique_ptr<IWriterTable> MakeWriterTable() { return std::make_unique<CWriterTable>(); }

}  // namespace dvjobs
