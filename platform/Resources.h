#pragma once
// Where the run-time resources (package templates, OCR language data) are.
//
// In order: the folder named by the DOCUVANE_RESOURCES environment variable;
// beside the running binary, <bindir>/../resources or <bindir>/resources
// (a build tree or folder that carries a copy) or
// <bindir>/../share/docuvane/resources (an install prefix); else the source
// tree's resources folder the build was configured from.
#include <string>

namespace dv {

// UTF-8 path of the resources folder (no trailing "/").
std::string ResourcesDir();
// ResourcesDir() + "/" + relative, e.g. ResourcePath("XlsxRes").
std::string ResourcePath(const std::string& relative);
// The same as wide strings, for the Common file helpers.
std::wstring ResourcesDirW();
std::wstring ResourcePathW(const std::string& relative);

}  // namespace dv
