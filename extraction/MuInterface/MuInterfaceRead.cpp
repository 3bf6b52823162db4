#include "MuInterface/MuInterface.h"

nsPDFData::CTextPage* CMuInterface::Read(int, bool, bool, bool) { return nullptr; }
nsPDFData::CTextPage* CMuInterface::RecognizePage(int) { return nullptr; }
nsPDFData::CTextPage* CMuInterface::RecognizeTable(int, bool, bool) { return nullptr; }
