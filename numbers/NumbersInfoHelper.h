#pragma once
// Sheet structure of a Numbers document: the workspace element with its page
// information, geometry, layers, style reference, z-order and identifier, and
// the z-order references through which a sheet lists its drawables.
#include <string>

#include "numbers/XmlHelper.h"

namespace nsNumbersWriter {

// The kinds of drawable a z-order reference can name.
enum class DrawableKind { Media = 0, Shape = 1, Table = 2 };

// The text every size attribute of a sheet's geometry carries: the largest
// finite float, with the 17 digits a reader expects rather than six.
extern const wchar_t* const kSheetExtent;

class CNumbersInfoHelper {
public:
    std::wstring GetWorkSpaceElementStr(int sheetIndex, const std::wstring& drawables, const std::wstring& zOrder,
                                        int geometryNumber) const;
    std::wstring GetZOrderIDRefStr(DrawableKind kind, const std::wstring& identifier) const;

    std::wstring GetGeomtryStr(const std::wstring& identifier, const std::wstring& naturalH,
                               const std::wstring& naturalW, const std::wstring& sizeH, const std::wstring& sizeW,
                               const std::wstring& x, const std::wstring& y) const;
    std::wstring GetGeomtryStr(const std::wstring& identifier, const std::wstring& content) const;
    std::wstring GetNaturalSizeStr(const std::wstring& height, const std::wstring& width) const;
    std::wstring GetSizeStr(const std::wstring& height, const std::wstring& width) const;
    std::wstring GetPositionStr(const std::wstring& x, const std::wstring& y) const;
    std::wstring GetBackGroundLayer(const std::wstring& layerId, const std::wstring& typeId,
                                    const std::wstring& drawablesId, const std::wstring& guidesId) const;
    std::wstring GetForeGroundLayer(const std::wstring& layerId, const std::wstring& typeId,
                                    const std::wstring& drawablesId, const std::wstring& drawables,
                                    const std::wstring& guidesId) const;
    std::wstring GetLayers(const std::wstring& identifier, const std::wstring& background,
                           const std::wstring& foreground) const;
    std::wstring GetPageInfo(const std::wstring& identifier, const std::wstring& geometry,
                             const std::wstring& layers) const;
    std::wstring GetWorkSpaceStyleRefStr(const std::wstring& styleId) const;
    std::wstring GetZOrderStr(const std::wstring& identifier, const std::wstring& references) const;
    std::wstring GetWorkSpaceIDWStr() const;
    std::wstring GetWorkSpaceIdStr(const std::wstring& identifier) const;
    std::wstring GetWorkSpaceArryStr(const std::wstring& content) const;

private:
    CXmlHelper m_xml;
};

}  // namespace nsNumbersWriter
