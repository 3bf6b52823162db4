#pragma once
// Output types, their names and extensions, OCR language codes and the
// output naming rule ("name.ext", then "name(1).ext", "name(2).ext", ...),
// shared by the command line and the main window. Plain C++, UTF-8 paths.
#include <functional>
#include <string>

#include "extraction/profile/OutputProfile.h"

namespace dvjobs {

// The output types: the one enum of the shared file-type values, under the
// names the window and the command line have always used. What a type
// means is in its profile row (extraction/profile/OutputProfile.h).
using EOutputType = dvprofile::EOutputType;
inline constexpr EOutputType kTypeDocx = nsPDFData::emDocx;
inline constexpr EOutputType kTypePptx = nsPDFData::emPptx;
inline constexpr EOutputType kTypeXlsx = nsPDFData::emXlsx;
inline constexpr EOutputType kTypeCsv = nsPDFData::emCsv;
inline constexpr EOutputType kTypeTxt = nsPDFData::emTxt;
inline constexpr EOutputType kTypeEpub = nsPDFData::emEpub;
inline constexpr EOutputType kTypeHtml = nsPDFData::emHtml;
inline constexpr EOutputType kTypeImage = nsPDFData::emImage;
inline constexpr EOutputType kTypeRtf = nsPDFData::emRtf;
inline constexpr EOutputType kTypeDoc = nsPDFData::emDoc;
inline constexpr EOutputType kTypePages = nsPDFData::emPages;
inline constexpr EOutputType kTypeNumbers = nsPDFData::emNumbers;
inline constexpr EOutputType kTypeKeynote = nsPDFData::emKeynote;

// Image formats of image output.
enum EImageFormat { kImagePng = 1, kImageJpeg = 2, kImageGif = 3, kImageBmp = 4, kImageTiff = 5 };

// "docx", "pptx", "xlsx", "csv", "txt", "epub", "html", "image", "rtf", "doc",
// "pages", "numbers", "keynote"; empty for any other value.
std::string getOutputFormat(int type);

// The extension of the output file (".docx", ..., ".key"); empty for CSV and
// image output, whose destination is a folder, and for unknown types.
std::string OutputExtension(int type);

// True for the types whose destination is a folder (CSV, images).
bool OutputIsFolder(int type);

// The page-image file name for running number k: "/1.png", "/2.jpg", ...;
// empty for an unknown format.
std::string PageImageName(int imageFormat, int k);

// The ten OCR language codes in the order of the OCR sheet ("nld", "eng", ...).
extern const char* const OCR_LANGUAGE[10];
bool IsOcrLanguage(const std::string& code);

// The destination base: "<folder>/<source name without extension>" when an
// output folder is given, else the source path without its extension.
std::string DestinationBase(const std::string& sourcePath, const std::string& outputFolder);

// The first free destination: base + ext, then base + "(1)" + ext, ... as
// judged by `taken` (by default: something exists at that path).
std::string UniqueDestination(const std::string& base, const std::string& ext,
                              const std::function<bool(const std::string&)>& taken = {});

// A destination name held for one job. The name itself is made when it is
// chosen (an empty file, or an empty folder for folder outputs, created
// exclusively and never through a link), so parallel runs into one folder
// each get their own "(n)" name; the writers then rename their finished
// output onto it. A claim beside it lets a later run remove the empty name
// when this process is killed before the job ends.
class OutputReservation {
public:
    OutputReservation() = default;
    OutputReservation(OutputReservation&& other) noexcept;
    OutputReservation& operator=(OutputReservation&& other) noexcept;
    OutputReservation(const OutputReservation&) = delete;
    OutputReservation& operator=(const OutputReservation&) = delete;
    // Unless kept: removes the name while it is still the empty reservation
    // (never an output or anything someone else put there), and the claim.
    ~OutputReservation();

    const std::string& path() const { return m_path; }
    bool empty() const { return m_path.empty(); }
    // The job has written its output: the name stays, the claim goes.
    void keep();

private:
    friend OutputReservation ReserveDestination(const std::string&, const std::string&, bool, std::string&);
    void release(bool keepName);

    std::string m_path;
    std::string m_claim;
    unsigned long long m_device = 0;
    unsigned long long m_inode = 0;
};

// Reserves the first free destination of the naming rule: base + ext, then
// base + "(1)" + ext, ...; a name that exists (a link too) is skipped. Empty
// with `error` set when no name could be made.
OutputReservation ReserveDestination(const std::string& base, const std::string& ext, bool folder,
                                     std::string& error);

// Creates a fresh folder for image output: the first of base, base(1), ...
// that mkdir creates anew (never an existing one). Empty on failure, with
// `error` set.
std::string CreateUniqueFolder(const std::string& base, std::string* error = nullptr);

}  // namespace dvjobs
