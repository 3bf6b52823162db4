/*
 * Builds the opening of the theme as wide text: a literal head, the page width and height, then
 * the generated template chunks in their array order. The head stops inside the key:size tag,
 * straight after the height, so the first chunk has to begin by closing that tag.
 */
#include "keynote/KeynoteTheme.h"

namespace nsKeynoteWriter {

namespace {
// Everything after the height of the theme's key:size, made by
// tools/gen/make_keynote_theme.py.
const char* const kThemeTemplate[] = {
#include "keynote/KeynoteThemeData.inc"
};
}  // namespace

std::wstring CKeynoeteHelper::GetThemeDefaultStr(float width, float height) const {
    std::wstring out = L"<key:theme-list sfa:ID=\"NSMutableArray-0\"><key:theme sfa:ID=\"BGTheme-0\" key:name=\"Theme\" "
                       L"key:group-uuid=\"2633E368-B891-452E-BDE3-9B68008B2C68\" key:decimal-tab=\".\">"
                       L"<key:size sfa:w=\"" +
                       m_xml.ConvertValueToWStrByWStream(width) + L"\" sfa:h=\"" +
                       m_xml.ConvertValueToWStrByWStream(height) + L"\"";
    for (const char* chunk : kThemeTemplate)
        for (const char* c = chunk; *c; ++c) out += wchar_t(static_cast<unsigned char>(*c));  // ASCII only
    return out;
}

}  // namespace nsKeynoteWriter
