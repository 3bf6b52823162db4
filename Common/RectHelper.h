// Box and matrix helpers over the page model: unite, intersect and compare
// boxes (left/top corner plus size, y growing downwards), and read the
// rotation, scale and translation of a matrix. Single precision throughout;
// no helper changes its arguments.
#pragma once

#include "Common/BaseData/PDFData.h"

// Bounding box of a and b. An empty box counts like any other.
nsPDFData::CLayout UnionRect(const nsPDFData::CLayout& a, const nsPDFData::CLayout& b);

// Intersection of a and b; width or height is zero or negative (not
// clamped) when the boxes do not overlap on that axis.
nsPDFData::CLayout CommonRect(const nsPDFData::CLayout& a, const nsPDFData::CLayout& b);

// True when the intersection has a positive width and a positive height;
// touching along an edge or at a corner does not count.
bool HasCommonRect(const nsPDFData::CLayout& a, const nsPDFData::CLayout& b);

// CommonRect(a, b) with d added to its width and height.
nsPDFData::CLayout CommonRectOffset(const nsPDFData::CLayout& a, const nsPDFData::CLayout& b, float d);

// True when inner lies inside outer, edges included.
bool ContainRect(const nsPDFData::CLayout& outer, const nsPDFData::CLayout& inner);

// True when inner lies inside outer grown by tol on every side, edges included.
bool ContainRectOffset(const nsPDFData::CLayout& outer, const nsPDFData::CLayout& inner, float tol);

// The test by which a link box claims a word or picture: inner's horizontal
// extent lies inside outer's and at least 0.9 of inner's height overlaps outer.
bool ContainRectOffset(const nsPDFData::CLayout& outer, const nsPDFData::CLayout& inner);

// Rotation in radians, 0 up to 2*pi. A matrix with a = c = 0 has no
// defined angle and reads as upright (0).
void getMatrixRotateValue(const nsPDFData::CMatrix& m, float& angle);

// sx = sqrt(a*a + c*c), sy = sqrt(b*b + d*d).
void getMatrixScaleValue(const nsPDFData::CMatrix& m, float& sx, float& sy);

// tx = e; the second output is left alone.
void getMatrixTranslateValue(const nsPDFData::CMatrix& m, float& tx, float& ty);
