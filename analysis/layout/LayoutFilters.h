// Every layout stage of the analysis in one include: the word filter, bands
// and columns, the PowerPoint/spreadsheet and OCR filters, the EPUB road,
// the line compression, the paragraph formatter and the text marks they share.
#pragma once

#include "analysis/Comparators.h"
#include "analysis/LayoutHelpers.h"
#include "analysis/layout/BandsColumns.h"
#include "analysis/layout/EPubFilter.h"
#include "analysis/layout/LayoutInvariants.h"
#include "analysis/layout/LineCompress.h"
#include "analysis/layout/ParagraphFilter.h"
#include "analysis/layout/PptFilter.h"
#include "analysis/layout/TextMarks.h"
#include "analysis/layout/WordFilter.h"
