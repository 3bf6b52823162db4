// The user's areas as one page holds them. Areas come from the editor and
// from template files, which know nothing of the page they are put on: an
// area may reach past the page, lie wholly off it, or repeat another one.
// A page read works on copies that keep only what the page shows.
#pragma once

#include <memory>
#include <vector>

#include "Common/BaseData/PDFData.h"

namespace nsDvPageAreas {

// Copies of the areas, in their order, each clipped to the page (0, 0,
// width, height): an area's box is cut to the page, and so are its rules;
// a rule wholly off the page is dropped, and where an area's rules went past
// a page edge, a rule along that edge closes its on-page part. An area that
// keeps no room on the page, or repeats the kind and box of an earlier one,
// has no copy. An area wholly on the page is copied as it is.
std::vector<std::unique_ptr<nsPDFData::CGrid>> AreasOnPage(const std::vector<nsPDFData::CGrid*>& areas,
                                                           const nsPDFData::CSize& page);

}  // namespace nsDvPageAreas
