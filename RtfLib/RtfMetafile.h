#pragma once
// A filled path as a small Enhanced Metafile, the vector picture format
// that RTF carries as "\emfblip". A picture keeps what a drawing object
// loses in some readers: that it lies behind the text (see RTFGraphics).
#include <string>
#include <vector>

namespace nsRtf {

// One point of the path, in twips from the picture's top-left corner.
struct MetafilePoint {
    int x = 0;
    int y = 0;
};

struct MetafileFill {
    int width = 0;   // twips
    int height = 0;  // twips
    std::vector<MetafilePoint> outline;
    unsigned fillColor = 0;  // 0x00BBGGRR
    bool stroked = false;
    unsigned strokeColor = 0;  // 0x00BBGGRR
    int strokeWidth = 0;       // twips
};

// The metafile's bytes: a header whose frame is the picture's size, the
// brush (and pen) selected, one polygon, the end record. One logical unit
// is one twip. Empty for a picture without area or an outline of fewer
// than three points.
std::string MakeFilledPathMetafile(const MetafileFill& fill);

// A length in twips as hundredths of a millimetre, the unit of a
// metafile's frame and of "\picw" / "\pich" for a metafile picture.
int MetafileFrameUnits(int twips);

}  // namespace nsRtf
