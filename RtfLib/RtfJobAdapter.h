#pragma once
// The job runner's view of an RTF writer. Both generations of the writer
// share one calling shape (".rtf" and ".doc" differ only in the output path),
// so one adapter serves both; each folder names its own writer class.
#include <memory>

#include "Common/BaseData/PageScale.h"
#include "jobs/ConvertSeams.h"
#include "jobs/ConvertTypes.h"

namespace nsRtf {

template <class Writer>
class CRtfJobAdapter : public dvjobs::IJobWriter {
public:
    bool init(const ConvertTargetObj& job, const dvjobs::WriterSetup& setup) override {
        m_writer.initConvert(setup.pageCount, nsPDFData::EWordOption(job.m_wordOption), job.m_destFile,
                             setup.resourcePath, setup.tempPath, setup.widthFunc);
        return true;
    }
    bool writePage(const nsPDFData::CTextPage& page, int index) override {
        // Word opens these files too, and takes no page beyond its largest
        // sheet: such a page is written on that sheet with its content scaled
        // alike. The page is turned into text here and not read again.
        if (const float scale = nsPageScale::WordPageScale(page.m_layout.siz); scale < 1.0f)
            nsPageScale::ScalePageModel(const_cast<nsPDFData::CTextPage&>(page), scale);
        return m_writer.writePage(page, index);
    }
    bool finish(const ConvertTargetObj& job) override { return m_writer.writeRTFFile(job.m_destDir); }
    void abandon() override { m_writer.abandon(); }
    std::string error() const override { return m_writer.error(); }

private:
    Writer m_writer;
};

}  // namespace nsRtf
