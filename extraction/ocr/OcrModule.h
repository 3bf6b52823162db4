// Opens the recognition module on demand.
//
// The module is a shared object of this build, installed beside the program
// (OcrModulePath). It is opened from that fixed place only, never from a
// path that the environment or an input could steer, the first time a job
// asks for an engine, and stays loaded until the process ends: the engines it
// makes run its code.
#pragma once

#include <memory>
#include <string>

#include "extraction/ocr/OcrModuleApi.h"

namespace nsDvOcr {

// Where the running program expects its module.
std::string OcrModulePath();

// Why recognition cannot run (the module is missing, damaged or of another
// version), naming the module; empty when it can. Opens the module.
std::string OcrModuleProblem();

// A new engine of the module; null, with OcrModuleProblem() saying why,
// when the module cannot be opened.
std::unique_ptr<IOcrEngine> MakeOcrEngine();

}  // namespace nsDvOcr
