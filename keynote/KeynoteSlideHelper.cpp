/*
 * Writes the fixed frame of a Keynote slide around the drawables and style sheet it is given,
 * along with the presentation size and the document tail. GetSlideStr is the entry point: it joins
 * the placeholders, the page with its layers, and the thumbnail and notes part, then wraps them in
 * the slide element. Most IDs combine a word, the slide number and a fixed number. Many of them
 * point to styles that CKeynoteStyleSheetHelepr writes under the same numbers, so the two classes
 * must be changed together.
 */
#include "keynote/KeynoteSlideHelper.h"

namespace nsKeynoteWriter {

namespace {
// Id with the word SFWPFrame, slide 2 and number 4 gives SFWPFrame-2-4. The slide number keeps
// equal parts of different slides apart, and the last number keeps parts of the same word apart
// within a slide.
std::wstring Id(const wchar_t* word, int slide, int number) {
    return std::wstring(word) + L"-" + Num(slide) + L"-" + Num(number);
}
}  // namespace

// The sheet argument must be the number the style sheet text was built with, because the title,
// body and notes texts refer to it by ID.
std::wstring CKeynotSlideHelper::GetSlideStr(int slide, const std::wstring& drawables,
                                            const std::wstring& styleSheet, int sheet) const {
    std::wstring body = GetDefaultTitlePlaceHolderElement(slide, sheet) + GetDefaultBodyPlaceHoldeElement(slide, sheet) +
                        GetDefaultObjectPlaceHolderElement(slide) + GetDefaultSlideNumberPlaceHolderElement(slide) +
                        GetPageElement(slide, drawables) + GetThumbnailsElement(slide, sheet);
    // The style sheet goes first, so the styles stand ahead of the placeholders that refer to
    // them.
    return GetSlideHeaderInfo(styleSheet + body, slide);
}

// Slide 0 gets the ID BGSlide-0, which GetKeynoteUIState names as the selected and the active
// slide. A document therefore needs a slide with that number.
std::wstring CKeynotSlideHelper::GetSlideHeaderInfo(const std::wstring& content, int slide) const {
    std::wstring node = m_xml.GetNodeWithAttriWStr(false, L"key:slide", L"key:depth", L"0", L"sfa:ID",
                                                   L"BGSlide-" + Num(slide));
    m_xml.CombineWStr(node, content, L"</");
    return node;
}

// The callers pass 87, 88, 83 and 84, and the page geometry takes 97 under the same word. A new
// placeholder needs a number outside these.
std::wstring CKeynotSlideHelper::PlaceholderGeometry(int slide, int number) const {
    return L"<sf:geometry sf:sizesLocked=\"true\" sfa:ID=\"" + Id(L"SFDAffineGeometry", slide, number) +
           L"\"><sf:naturalSize sfa:h=\"100\" sfa:w=\"100\"/><sf:size sfa:h=\"100\" sfa:w=\"100\"/>"
           L"<sf:position sfa:x=\"0\" sfa:y=\"0\"/></sf:geometry>";
}

std::wstring CKeynotSlideHelper::GetDefaultTitlePlaceHolderElement(int slide, int sheet) const {
    return L"<key:title-placeholder sfa:ID=\"" + Id(L"BGTitlePlaceholderInfo", slide, 15) + L"\">" +
           PlaceholderGeometry(slide, 87) + L"<sf:style><sf:placeholder-style-ref sfa:IDREF=\"" +
           Id(L"BGPlaceholderStyle", slide, 56) + L"\"/></sf:style><key:text sf:layoutstyle=\"" +
           Id(L"SFWPLayoutStyle", slide, 273) + L"\"  sfa:ID=\"" + Id(L"SFWPFrame", slide, 4) +
           L"\"><sf:text-storage sf:excl=\"G\" sf:kind=\"textbox\" sfa:ID=\"" + Id(L"SFWPStorage", slide, 4) +
           L"\"><sf:stylesheet-ref sfa:IDREF=\"SFSStylesheet-" + Num(sheet) + L"\"/><sf:text-body><sf:p sf:style=\"" +
           Id(L"SFWPParagraphStyle", slide, 387) +
           L"\"/></sf:text-body></sf:text-storage></key:text></key:title-placeholder>";
}

// Built like the title but with styles 57, 274 and 386, and its paragraph also carries a list
// level.
std::wstring CKeynotSlideHelper::GetDefaultBodyPlaceHoldeElement(int slide, int sheet) const {
    return L"<key:body-placeholder sfa:ID=\"" + Id(L"BGBodyPlaceholderInfo", slide, 15) + L"\">" +
           PlaceholderGeometry(slide, 88) + L"<sf:style><sf:placeholder-style-ref sfa:IDREF=\"" +
           Id(L"BGPlaceholderStyle", slide, 57) + L"\"/></sf:style><key:text sf:layoutstyle=\"" +
           Id(L"SFWPLayoutStyle", slide, 274) + L"\" sfa:ID=\"" + Id(L"SFWPFrame", slide, 5) +
           L"\"><sf:text-storage sf:excl=\"G\" sf:kind=\"textbox\" sfa:ID=\"" + Id(L"SFWPStorage", slide, 5) +
           L"\"><sf:stylesheet-ref sfa:IDREF=\"SFSStylesheet-" + Num(sheet) +
           L"\"/><sf:text-body><sf:p sf:list-level=\"1\" sf:style=\"" + Id(L"SFWPParagraphStyle", slide, 386) +
           L"\"/></sf:text-body></sf:text-storage></key:text></key:body-placeholder>";
}

// Has no text storage, hence no sheet number: it refers to placeholder style 59 and nothing inside
// the sheet's text styles.
std::wstring CKeynotSlideHelper::GetDefaultObjectPlaceHolderElement(int slide) const {
    return L"<key:object-placeholder sfa:ID=\"" + Id(L"BGObjectPlaceholderInfo", slide, 14) + L"\">" +
           PlaceholderGeometry(slide, 83) + L"<sf:style><sf:placeholder-style-ref sfa:IDREF=\"" +
           Id(L"BGPlaceholderStyle", slide, 59) + L"\"/></sf:style></key:object-placeholder>";
}

std::wstring CKeynotSlideHelper::GetDefaultSlideNumberPlaceHolderElement(int slide) const {
    return L"<key:slide-number-placeholder sfa:ID=\"" + Id(L"BGSlideNumberPlaceholderInfo", slide, 14) + L"\">" +
           PlaceholderGeometry(slide, 84) + L"<sf:style><sf:placeholder-style-ref sfa:IDREF=\"" +
           Id(L"BGPlaceholderStyle", slide, 58) + L"\"/></sf:style></key:slide-number-placeholder>";
}

// The page geometry has zero size; the real slide size is written once for the presentation by
// GetKeynotePageSize.
std::wstring CKeynotSlideHelper::GetPageElement(int slide, const std::wstring& drawables) const {
    return L"<key:page sfa:ID=\"" + Id(L"SFDPageInfo", slide, 16) +
           L"\"><sf:geometry sf:sizesLocked=\"true\" sfa:ID=\"" + Id(L"SFDAffineGeometry", slide, 97) +
           L"\"><sf:naturalSize sfa:h=\"0\" sfa:w=\"0\"/><sf:size sfa:h=\"0\" sfa:w=\"0\"/>"
           L"<sf:position sfa:x=\"0\" sfa:y=\"0\"/></sf:geometry> <sf:layers sfa:ID=\"" +
           Id(L"NSMutableArray", slide, 200) + L"\">" + GetLayersElement(slide, drawables) + L"</sf:layers></key:page>";
}

std::wstring CKeynotSlideHelper::GetLayersElement(int slide, const std::wstring& drawables) const {
    // The order is background layer, proxy for the master's layer, then foreground layer with the
    // drawables. The proxy refers to layer 28, which is the background layer just written.
    return GetLayerElement(true, L"", slide) + L"<sf:proxy-master-layer sfa:ID=\"" +
           Id(L"BGProxyMasterLayerInfo", slide, 2) + L"\"><sf:type sfa:ID=\"" + Id(L"NSArray", slide, 141) +
           L"\"><sf:string sfa:string=\"BGMasterSlideLayer\"/></sf:type><sf:layer-ref sfa:IDREF=\"" +
           Id(L"SFDLayerInfo", slide, 28) + L"\"/></sf:proxy-master-layer>" + GetLayerElement(false, drawables, slide);
}

std::wstring CKeynotSlideHelper::GetLayerElement(bool background, const std::wstring& drawables, int slide) const {
    // These pairs keep the two layers' IDs apart. The layer number is used a second time for the
    // guides, which is possible because the word before it differs.
    const int layer = background ? 28 : 31;
    const int type = background ? 125 : 130;
    const int array = background ? 310 : 317;
    const wchar_t* word = background ? L"BGSlideBackgroundLayer" : L"BGSlideForegroundLayer";
    // Drawables passed for the background are dropped, so page content ends up in the foreground
    // layer alone.
    std::wstring content = background ? std::wstring() : drawables;
    std::wstring drawablesNode = L"<sf:drawables sfa:ID=\"" + Id(L"NSMutableArray", slide, array) + L"\"" +
                                 (content.empty() ? L"/>" : L">" + content + L"</sf:drawables>");
    return L"<sf:layer sfa:ID=\"" + Id(L"SFDLayerInfo", slide, layer) + L"\"><sf:type sfa:ID=\"" +
           Id(L"NSArray", slide, type) + L"\"><sf:string sfa:string=\"" + word + L"\"/></sf:type>" + drawablesNode +
           L"<sf:guides sfa:ID=\"" + Id(L"NSMutableSet", slide, layer) + L"\"/></sf:layer>";
}

// Also writes the events, sticky notes, build chunks, master reference and notes that follow the
// thumbnails. The thumbnail entry is the same for each slide, whatever the slide shows. The notes
// use paragraph style 388 from GetSlideDefaultAnonStyle.
std::wstring CKeynotSlideHelper::GetThumbnailsElement(int slide, int sheet) const {
    return L"<key:thumbnails sfa:ID=\"" + Id(L"NSMutableArray", slide, 312) + L"\"><key:binary sfa:ID=\"" +
           Id(L"SFRImageBinary", slide, 22) +
           L"\"><sf:size sfa:h=\"45\" sfa:w=\"60\"/><sf:data sf:delay-archiving=\"true\" "
           L"sf:displayname=\"thumbs/st0.jpg\" sf:hfs-type=\"1246774599\" sf:path=\"thumbs/st0.jpg\" "
           L"sf:sharable=\"false\" sf:size=\"4597\" sfa:ID=\"SFEData-34\"/></key:binary></key:thumbnails>"
           L"<key:events sfa:ID=\"" + Id(L"NSMutableArray", slide, 313) + L"\"/><key:sticky-notes sfa:ID=\"" +
           Id(L"NSMutableArray", slide, 205) + L"\"/><key:build-chunks sfa:ID=\"" + Id(L"NSMutableArray", slide, 314) +
           L"\"/><key:master-ref sfa:IDREF=\"BGMasterSlide-3\"/><key:notes sf:layoutstyle=\"layout-style-default\" "
           L"sfa:ID=\"" + Id(L"SFWPFrame", slide, 6) + L"\"><sf:text-storage sf:excl=\"G\" sf:kind=\"note\" sfa:ID=\"" +
           Id(L"SFWPStorage", slide, 6) + L"\"><sf:stylesheet-ref sfa:IDREF=\"SFSStylesheet-" + Num(sheet) +
           L"\"/><sf:text-body><sf:p sf:style=\"" + Id(L"SFWPParagraphStyle", slide, 388) +
           L"\"/></sf:text-body></sf:text-storage></key:notes>";
}

std::wstring CKeynotSlideHelper::GetKeynotePageSize(float width, float height) const {
    return m_xml.GetNodeWithAttriWStr(true, L"key:size", L"sfa:w", m_xml.ConvertValueToWStrByWStream(width), L"sfa:h",
                                      m_xml.ConvertValueToWStrByWStream(height));
}

// Holds no value taken from the job, so the text is identical for each document.
std::wstring CKeynotSlideHelper::GetKeynoteUIState() const {
    return L"<key:ui-state><key:BGShowUIStateSelectedSlides><key:mutable-array sfa:ID=\"NSMutableArray-322\">"
           L"<key:slide-ref sfa:IDREF=\"BGSlide-0\"/></key:mutable-array></key:BGShowUIStateSelectedSlides>"
           L"<key:BGShowUIStateNotesVisible><key:number sfa:number=\"0\" sfa:type=\"c\"/>"
           L"</key:BGShowUIStateNotesVisible><key:BGShowUIStateCanvasOrigin><key:string sfa:string=\"{0, 4}\"/>"
           L"</key:BGShowUIStateCanvasOrigin><key:BGShowUIStateSelectedDrawables><key:array sfa:ID=\"NSArray-131\"/>"
           L"</key:BGShowUIStateSelectedDrawables><key:BGShowUIStateMotionPathSelection>"
           L"<key:pk-dict sfa:ID=\"SFUPointerKeyDictionary-1\"/></key:BGShowUIStateMotionPathSelection>"
           L"<key:BGShowUIStateActiveSlide><key:slide-ref sfa:IDREF=\"BGSlide-0\"/></key:BGShowUIStateActiveSlide>"
           L"</key:ui-state><key:metadata/><key:soundtrack-list key:mode=\"once\" sfa:ID=\"NSMutableArray-208\"/>"
           L"<sf:calc-engine sfa:ID=\"SFTCalculationEngine-0\"/><key:version-history sfa:ID=\"NSMutableArray-209\">"
           L"<key:number sfa:number=\"92008102400\" sfa:type=\"q\"/></key:version-history>";
}

}  // namespace nsKeynoteWriter
