#pragma once
// The second-generation Word writer as the job runner uses it: Word output
// with OCR, plain text and image output (nsDocxWriterOld::CDocxWriter).
#include "DocxLibOld/DocxGenerate/DocxWriter.h"
