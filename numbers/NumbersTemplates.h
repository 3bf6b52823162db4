#pragma once
// The two constant blocks every Numbers document carries: the built-in
// style sheet and the closing block of table prototypes, document
// information and custom cell formats. Both are files of the resources
// folder (numbers/), made by tools/gen/make_numbers_templates.py.
#include <memory>
#include <string>

namespace nsNumbersWriter {

struct NumbersTemplates {
    std::wstring defaultStyles;      // the sf:styles element
    std::wstring tabularPrototypes;  // ls:tabular-prototypes, ls:doc-info, sf:custom-cell-formats
};

// The blocks from resourceDir (the resources folder when empty). They are
// read once per process and shared; null with `error` naming the file when
// one is missing or unreadable.
std::shared_ptr<const NumbersTemplates> LoadNumbersTemplates(const std::wstring& resourceDir, std::string& error);

}  // namespace nsNumbersWriter
