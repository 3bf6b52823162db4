/*
 * Turns one page of the page model into a slide part and its relationship part on disk.
 * getPageString merges graphics and pictures by sequence number, adds the blocks of the text flows
 * and then the separate text boxes, and gathers their XML in one string. The shape writers share
 * one relationship list, and an entry's id follows from its position there, so RelationshipsXml
 * must run after the last shape is made. The image and shape counters belong to the caller and run
 * on from slide to slide.
 */
#include "pptx/SlideWriter.h"

#include <algorithm>
#include <cwctype>
#include <vector>

#include "Common/FileHelper.h"
#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"
#include "pptx/GraphWriter.h"
#include "pptx/ImageWriter.h"
#include "pptx/SectionWriter.h"
#include "pptx/TextboxWriter.h"

namespace PptxWriter {

namespace {

constexpr const wchar_t* kXmlDeclaration = L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
constexpr const wchar_t* kRelationshipTypes = L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Table frames of every slide are numbered from here ("object 2", ...).
constexpr int kFirstTableNumber = 2;

std::wstring Tabs(int depth) { return L"\n" + std::wstring(std::size_t(depth), L'\t'); }

// Only the text is lowered, so the prefix must be given in lower case. The text must be longer
// than the prefix, which also keeps the index in range.
bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
    if (text.size() <= prefix.size()) return false;
    for (std::size_t at = 0; at < prefix.size(); ++at)
        if (static_cast<wchar_t>(std::towlower(static_cast<wint_t>(text[at]))) != prefix[at]) return false;
    return true;
}

}  // namespace

// A kind other than a mail link is treated as a web link. The scheme test ignores case, and a
// scheme that is found stays as it was written.
std::wstring CSlideWriter::LinkTarget(unsigned long kind, const std::wstring& target) {
    const std::wstring escaped = EscapeXml(target);
    if (kind == emRelMailLink) return StartsWithNoCase(escaped, L"mailto:") ? escaped : L"mailto:" + escaped;
    // A target that already names its scheme keeps it: "https://" must not
    // become "http://https://".
    if (StartsWithNoCase(escaped, L"http://") || StartsWithNoCase(escaped, L"https://")) return escaped;
    return L"http://" + escaped;
}

// rId1 is taken by the slide layout, so the ids that RelIdAt gives out have to start after it.
std::wstring CSlideWriter::RelationshipsXml(const RelationshipList& relationships) {
    std::wstring xml = kXmlDeclaration;
    xml += L"\n<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    xml += Tabs(1) + L"<Relationship Id=\"rId1\" Type=\"" + kRelationshipTypes +
           L"slideLayout\" Target=\"../slideLayouts/slideLayout1.xml\"/>";
    // The shapes already carry ids taken from these positions. Skipping or reordering an entry
    // here would make an r:id in the slide point at another target.
    for (std::size_t position = 0; position < relationships.size(); ++position) {
        const auto& [kind, target] = relationships[position];
        xml += Tabs(1) + L"<Relationship Id=\"" + RelIdAt(position) + L"\" Type=\"" + kRelationshipTypes;
        switch (kind) {
        case emRelPicture: xml += L"image\" Target=\"../media/" + EscapeXml(target) + L".jpeg\"/>"; break;
        case emRelWebLink:
        case emRelMailLink:
            // LinkTarget has already escaped the target; a second pass would turn "&amp;" into
            // "&amp;amp;". External mode is needed because the target lies outside the package.
            xml += L"hyperlink\" Target=\"" + LinkTarget(kind, target) + L"\" TargetMode=\"External\"/>";
            break;
        // Any other kind is a jump within the presentation, with the slide number as its target:
        // "3" gives "slide3.xml", which lies beside this part.
        default: xml += L"slide\" Target=\"slide" + EscapeXml(target) + L".xml\"/>"; break;
        }
    }
    xml += L"\n</Relationships>";
    return xml;
}

// Taken by value so that a caller can move a large string in. The shapes must be complete
// elements, since they land directly inside the shape tree.
std::wstring CSlideWriter::SlideXml(std::wstring shapes) {
    // The head goes in front of the shapes, which are not copied.
    std::wstring xml = L"<p:sld xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                       L"xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                       L"xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\">";
    xml += Tabs(1) + L"<p:cSld>";
    xml += Tabs(2) + L"<p:spTree>";
    xml += Tabs(3) + L"<p:nvGrpSpPr>";
    xml += Tabs(4) + L"<p:cNvPr id=\"1\" name=\"\"/>";
    xml += Tabs(4) + L"<p:cNvGrpSpPr/>";
    xml += Tabs(4) + L"<p:nvPr/>";
    xml += Tabs(3) + L"</p:nvGrpSpPr>";
    xml += Tabs(3) + L"<p:grpSpPr>";
    // The child offset and extent equal the group's own, so the root group neither moves nor
    // scales the shapes and they keep slide coordinates.
    xml += Tabs(4) + L"<a:xfrm>";
    xml += Tabs(5) + L"<a:off x=\"0\" y=\"0\"/>";
    xml += Tabs(5) + L"<a:ext cx=\"0\" cy=\"0\"/>";
    xml += Tabs(5) + L"<a:chOff x=\"0\" y=\"0\"/>";
    xml += Tabs(5) + L"<a:chExt cx=\"0\" cy=\"0\"/>";
    xml += Tabs(4) + L"</a:xfrm>";
    xml += Tabs(3) + L"</p:grpSpPr>";
    shapes.insert(0, xml);
    shapes += Tabs(2) + L"</p:spTree>";
    shapes += Tabs(1) + L"</p:cSld>";
    shapes += Tabs(1) + L"<p:clrMapOvr>";
    shapes += Tabs(2) + L"<a:masterClrMapping/>";
    shapes += Tabs(1) + L"</p:clrMapOvr>";
    shapes += L"\n</p:sld>";
    return shapes;
}

// A cancel also returns false, before either part is written, and the counters keep the values
// they had reached. A failed write does not stop the slide; it is only remembered in written.
bool CSlideWriter::getPageString(const nsPDFData::CTextPage& page, const SlideJob& job, long& imageIndex,
                                 long& shapeId, int slideIndex) {
    SlideContext context;
    context.widthFunc = job.widthFunc;
    context.slideCount = job.slideCount;
    RelationshipList relationships;
    std::wstring shapes;
    bool written = true;

    // Shapes later in the tree are drawn over earlier ones, so a low sequence number lies at the
    // back. Graphics 5 and 9 with pictures 5 and 7 come out as graphic 5, picture 5, picture 7,
    // graphic 9.
    std::vector<PptGraphicsImageObject> order;
    for (const nsPDFData::CGraphicsLine* graphic : page.m_vecGraphicsLines) {
        if (!graphic) continue;
        PptGraphicsImageObject entry;
        entry.m_iSeqNum = graphic->m_iSeqNum;
        entry.m_bGraphics = true;
        entry.m_pGraphics = graphic;
        order.push_back(entry);
    }
    for (const nsPDFData::CImage* picture : page.m_lstImages) {
        if (!picture) continue;
        PptGraphicsImageObject entry;
        entry.m_iSeqNum = picture->m_iSeqNum;
        entry.m_pImage = picture;
        order.push_back(entry);
    }
    // Stable: equal numbers keep graphics before pictures, and the same
    // page always gives the same slide.
    std::stable_sort(order.begin(), order.end(), [](const PptGraphicsImageObject& first, const PptGraphicsImageObject& second) {
        return first.m_iSeqNum < second.m_iSeqNum;
    });
    // A cancel stops the slide between its shapes; the job drops it whole.
    using nsCommon::WorkCancelled;
    for (const PptGraphicsImageObject& entry : order) {
        if (WorkCancelled()) return false;
        // The flag tells which of the two pointers is set. Null items were left out while the list
        // was built, so that pointer can be dereferenced.
        if (entry.m_bGraphics) {
            const long id = shapeId++;
            shapes += CGraphWriter::writeGraph(*entry.m_pGraphics, id, relationships, context);
        } else {
            ++shapeId;
            ++imageIndex;
            CImageWriter::ImageInputObj ids;
            ids.m_nShapeId = shapeId;
            ids.m_nImageIndex = imageIndex;
            shapes += CImageWriter::writeImage(*entry.m_pImage, ids, relationships, job.packageDir, context, written);
        }
    }

    // Table numbers start again on each slide. The text box writer keeps a reference to this
    // context and raises the number after each table frame it writes.
    context.tableIndex = kFirstTableNumber;
    CTextboxWriter textboxes(context);
    for (const nsPDFData::CTextBase* flow : page.m_lstTextFlows) {
        // A word, or a node that is not a CTextLine, has no children to place and is passed over,
        // as is a null flow.
        const auto* container = flow && flow->m_type != nsPDFData::CTextBase::emWord
                                    ? dynamic_cast<const nsPDFData::CTextLine*>(flow)
                                    : nullptr;
        if (!container) continue;
        for (const nsPDFData::CTextBase* block : container->m_lstTextLines) {
            if (WorkCancelled()) return false;
            if (!block) continue;
            const long id = shapeId++;
            AppendMoved(shapes, textboxes.writeTextbox(ParagraphBox(*block), *block, id, relationships, TextboxOptions()));
        }
    }
    for (const nsPDFData::CTextBox* box : page.m_vecTextBoxes) {
        if (WorkCancelled()) return false;
        if (!box) continue;
        // A box without text gives an empty string but still uses up its id, so ids may have gaps.
        const long id = shapeId++;
        AppendMoved(shapes, textboxes.writeRotatedTextbox(*box, id, relationships));
    }

    // The table writer stops early on a cancel and returns nothing, so the shapes may be
    // incomplete here and must not reach the disk.
    if (WorkCancelled()) return false;
    const std::wstring index = ConvertIntToWstring(slideIndex, 10);
    if (!fileFromString(job.packageDir + L"/ppt/slides/slide" + index + L".xml", SlideXml(std::move(shapes)))) written = false;
    // The relationship part must carry the slide part's full name plus ".rels", or the package
    // would not tie the two together.
    if (!fileFromString(job.packageDir + L"/ppt/slides/_rels/slide" + index + L".xml.rels",
                        RelationshipsXml(relationships)))
        written = false;
    return written;
}

}  // namespace PptxWriter
