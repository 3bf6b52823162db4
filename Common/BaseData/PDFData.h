// The page model shared by the extractor, the analysis stages and every
// writer (namespace nsPDFData).
#pragma once

#include "Common/BaseData/PDFBaseTypes.h"
#include "Common/BaseData/PDFTextTree.h"
#include "Common/BaseData/PDFPageData.h"
