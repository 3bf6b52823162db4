#include "pages/TextHelper.h"

#include "Common/IWorkXml.h"
#include "Common/StringHelper.h"

namespace nsPagesWriter {

namespace {
std::wstring Num(float value) { return CXmlHelper::ConvertValueToWStrByWStream(value); }

// `content` between the start and the end tag of `element`, an element in its
// open form: the text goes before its first "</", in the content's buffer.
std::wstring Enclose(const std::wstring& element, std::wstring content) {
    const size_t end = element.find(L"</");
    content.reserve(content.size() + element.size());
    content.insert(0, element, 0, end);
    content.append(element, end == std::wstring::npos ? element.size() : end);
    return content;
}
}  // namespace

std::wstring CPaegsTextHelper::GetSpaceStr(int count) const {
    if (count <= 0) return {};
    return std::wstring(size_t(count), L' ');
}

std::wstring CPaegsTextHelper::GetTabStr(float tabPos) const { return tabPos > 0 ? L"<sf:tab />" : L""; }

std::wstring CPaegsTextHelper::GetTextWordsStr(const nsPDFData::CTextWord& word, const std::wstring& characterStyle,
                                               const std::wstring& spaceStyle) const {
    std::wstring text;
    ConvertSpecialChar(word.m_strText, text);
    const std::wstring blanks = GetSpaceStr(word.m_iSpaceCount);
    const std::wstring tab = GetTabStr(word.m_fTabPos);
    // The blanks stay in the word's own text: the iWork importers' XML
    // reader drops a text node of blanks alone, which would glue the words
    // together. The space style carries the tab that follows.
    if (!spaceStyle.empty() && !tab.empty())
        return GetTextSpanElement(characterStyle, text + blanks) + GetTextSpanElement(spaceStyle, tab);
    return GetTextSpanElement(characterStyle, text + blanks + tab);
}

std::wstring CPaegsTextHelper::GetTextSpanElement(const std::wstring& style, const std::wstring& content) const {
    std::wstring node = GetNodeWithAttriWStr(NodeForm::Open, L"sf:span", L"sf:style", style);
    CombineWStr(node, content, L"</");
    return node;
}

std::wstring CPaegsTextHelper::GetParagraphElement(const std::wstring& style, const std::wstring& content) const {
    std::wstring node = GetNodeWithAttriWStr(NodeForm::Open, L"sf:p", L"sf:style", style);
    CombineWStr(node, content, L"</");
    return node;
}

std::wstring CPaegsTextHelper::GetBrElements() const { return CreateSubNodeWStr(L"sf:br"); }

std::wstring CPaegsTextHelper::GetHyperLineElements(int linkType, const std::wstring& target,
                                                    const std::wstring& content) const {
    constexpr int kMailLink = 2;
    std::wstring escaped;
    ConvertSpecialChar(target, escaped);
    std::wstring href = linkType == kMailLink ? nsIWork::MailLinkHref(escaped) : escaped;
    std::wstring node = GetNodeWithAttriWStr(NodeForm::Open, L"sf:link", L"href", href);
    CombineWStr(node, content, L"</");
    return node;
}

std::wstring CPaegsTextHelper::GetTextStorageElement(std::wstring content, StorageKind kind) const {
    std::wstring node = GetNodeWithAttriWStr(NodeForm::Open, L"sf:text-storage", L"sf:kind",
                                             kind == StorageKind::TextBox ? L"textbox" : L"body");
    CombineWStr(node,
                GetNodeWithAttriWStr(NodeForm::Closed, L"sf:stylesheet-ref", L"sfa:IDREF", L"SFSStylesheet-2") +
                    CreateNodeWStr(L"sf:text-body"),
                L"</");
    // Into the text body, whose end tag is the first "</" of the storage.
    return Enclose(node, std::move(content));
}

std::wstring CPaegsTextHelper::GetTextStoragePageStartElements(const std::wstring& content, int pageIndex) const {
    std::wstring start =
        GetNodeWithAttriWStr(NodeForm::Closed, L"sf:page-start", L"sf:page-index", ConvertIntToWstring(pageIndex, 10));
    std::wstring layout = GetNodeWithAttriWStr(NodeForm::Open, L"sf:layout", L"sf:style", L"layout-style-20");
    CombineWStr(layout, content, L"</");
    std::wstring section =
        GetNodeWithAttriWStr(NodeForm::Open, L"sf:section", L"sf:name", L"Blank", L"sf:style", L"section-style-0");
    CombineWStr(section, layout, L"</");
    return start + section;
}

std::wstring CPaegsTextHelper::GetTextBoxLayoutElements(std::wstring content, const std::wstring& layoutStyle) const {
    return Enclose(GetNodeWithAttriWStr(NodeForm::Open, L"sf:text", L"sf:layoutstyle", layoutStyle), std::move(content));
}

std::wstring CPaegsTextHelper::GetTextBoxElements(ShapeElement shape) const {
    const bool isShape = shape.kind == ShapeKind::Shape;
    const bool turned = shape.angle > 0 && !isShape;
    std::wstring geometry = turned ? GetNodeWithAttriWStr(NodeForm::Open, L"sf:geometry", L"sf:angle", Num(shape.angle))
                                   : CreateNodeWStr(L"sf:geometry");
    // The iWork importer makes a text box a frame of its natural size, and
    // the word processor hides every line its fonts push past a fixed
    // height: lines lost at the foot, or, printed, all lines before a link.
    // A natural height of 0 makes the frame grow to its text; the box keeps
    // its height in sf:size. A turned box keeps it: it turns about its centre.
    const float naturalHeight = isShape || turned ? shape.height : 0.0f;
    std::wstring sizes =
        GetNodeWithAttriWStr(NodeForm::Closed, L"sf:naturalSize", L"sfa:w", ConvertValueToWStrByWStream(TruncToInt(shape.width)),
                             L"sfa:h", ConvertValueToWStrByWStream(TruncToInt(naturalHeight))) +
        GetNodeWithAttriWStr(NodeForm::Closed, L"sf:size", L"sfa:w", Num(shape.width), L"sfa:h", Num(shape.height)) +
        GetNodeWithAttriWStr(NodeForm::Closed, L"sf:position", L"sfa:x", Num(shape.x), L"sfa:y", Num(shape.y));
    CombineWStr(geometry, sizes, L"</");

    std::wstring style = GetNodeWithContentWStr(
        L"sf:style", GetNodeWithAttriWStr(NodeForm::Closed, L"sf:graphic-style-ref", L"sfa:IDREF",
                                          isShape ? shape.styleName : L"textbox-style-1"));
    std::wstring outline = isShape ? shape.path
                                   : L"M 0 " + Num(shape.pathHeight) + L" L " + Num(shape.pathWidth) + L" " +
                                         Num(shape.pathHeight) + L" L " + Num(shape.pathWidth) + L" 0" +
                                         L" L 0 0 Z M 0 " + Num(shape.pathHeight);
    std::wstring path = GetNodeWithContentWStr(
        L"sf:path", GetNodeWithContentWStr(
                        L"sf:bezier-path", GetNodeWithAttriWStr(NodeForm::Closed, L"sf:bezier", L"sfa:path", outline)));

    std::wstring node = GetNodeWithAttriWStr(NodeForm::Open, L"sf:drawable-shape", L"sfa:sfclass", L"shape", L"sl:order",
                                             ConvertIntToWstring(shape.order, 10));
    CombineWStr(node, geometry + style + path, L"</");
    if (isShape) return node;
    // The text goes after the path, just before the shape's end tag.
    const size_t end = node.rfind(L"</");
    std::wstring content = std::move(shape.content);
    content.reserve(content.size() + node.size());
    content.insert(0, node, 0, end);
    content.append(node, end);
    return content;
}

std::wstring CPaegsTextHelper::GetPageGroupElements(int page, std::wstring content) const {
    return Enclose(GetNodeWithAttriWStr(NodeForm::Open, L"sl:page-group", L"sl:page", ConvertValueToWStrByWStream(page)),
                   std::move(content));
}

}  // namespace nsPagesWriter
