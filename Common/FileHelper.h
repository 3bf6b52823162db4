#pragma once
// File, folder and package helpers of the writers. Paths are wide strings
// and reach the file system as UTF-8, or as the very bytes a name that is
// not UTF-8 had (dvout::WidePath). A path is taken literally: quotes,
// spaces, "$" or "[" have no special meaning, and a symbolic link at the
// name of a file written here is refused, never followed.
//
// The results are true on success and false on failure; a writer that has
// always ignored them may go on doing so, but the job runner can now tell a
// package that was not written from one that was.
#include <string>
#include <vector>

// Creates (or empties) the file and writes the text as UTF-8 without a
// byte-order mark. An empty text writes nothing and gives false.
bool fileFromString(const std::wstring& path, const std::wstring& text);
// Creates (or empties) the file and writes the bytes unchanged; a length of 0
// leaves an empty file.
bool fileFromString(const std::wstring& path, const char* bytes, unsigned long length);
// Writes UTF-8 bytes unchanged; an empty byte string writes nothing and gives false.
bool htmlFileFromString(const std::wstring& path, const std::string& bytes);
// Writes parts[first] .. parts[end - 1] (not beyond the last part). An empty
// vector writes nothing and gives false; first >= end (compared unsigned, so
// a negative first too) leaves an empty file and gives true.
bool htmlFileFromStrings(const std::wstring& path, std::vector<std::string> parts, int first, int end);
// An empty path gives false; otherwise writes the text as UTF-8 without a
// byte-order mark (an empty text leaves an empty file).
bool csvfileFromString(const std::wstring& path, const std::wstring& text);
// Appends EF BB BF and then the text as UTF-8 (the file is created when missing).
bool textfileFromString(const std::wstring& path, const std::wstring& text);

// False for an empty path; otherwise whether anything exists at the path.
bool fileExist(std::wstring path);
// Removes one file (not a folder); a missing file is no error. True when no
// file is left at the path.
bool deleteFile(const std::wstring& path);
// Removes the folder (or a plain file) at the path with everything below it;
// a missing path is no error. Symbolic links are removed, never followed.
void deletePathDir(const std::wstring& path);
// Copies the content of source to destination, replacing a file there; when
// destination is an existing folder the copy goes into it under the source's
// name. A missing source copies nothing; a copy that fails half-way leaves no
// file behind. True when the copy was made.
bool copyFile(const std::wstring& source, const std::wstring& destination);
// Creates one folder (its parent must exist). True when the folder exists
// afterwards (also when it was already there).
bool CreatePathDir(const std::wstring& path);
// Removes ".DS_Store" from the package folder and from _rels, docProps, word,
// word/_rels, word/media and word/theme below it.
void deleteDS_StoreFiles(std::wstring folder);

// Zips the folder's content into `output`: relative entry names with "/",
// a folder entry (trailing "/") ahead of its content, top-level names that
// begin with "." left out. A top-level "mimetype" comes first, stored, with no
// extra field; everything else is deflated at level 6 (or stored when that is
// not smaller). The archive is built in a temporary file beside the
// destination, under a short hidden work name (dvout::MakeWorkFileBeside),
// and renamed into place, so a failure leaves the destination as
// it was and no stray file; a new archive never carries entries of an old one.
// `unused` is not read. False when the archive could not be written.
// The system's reason (an errno value) of the last failed write of a file or
// package by these helpers on this thread, so that a writer's clean-up after
// the failure cannot lose it; 0 when none since the last reset.
int LastWriteError();
void ResetLastWriteError();
void NoteWriteError(int error);

bool writeZipFile(const std::wstring& folder, const std::wstring& output, const std::wstring& unused);
