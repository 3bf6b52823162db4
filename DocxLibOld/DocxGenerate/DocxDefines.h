#pragma once
// Types the second-generation Word writer shares with the current one: the
// document's relationship list (pictures and links, numbered from rId7).
#include "DocxLib/DocxGenerate/DocxDefines.h"

namespace nsDocxWriterOld {

using nsDocxWriter::RelationshipList;
using nsDocxWriter::NextRelationshipNumber;
using nsDocxWriter::emRelPicture;
using nsDocxWriter::emRelWebLink;
using nsDocxWriter::emRelMailLink;

}  // namespace nsDocxWriterOld
