#pragma once
// How many page readers a job gets by default. A reader is an extractor of
// its own on the job's document, on a thread of its own; more of them read
// more pages at once, but each costs its start and the memory of the pages
// it holds, and a recognising reader holds a page raster and an engine.
#include <functional>

namespace dvjobs {

// More readers than this only add open documents and engines: the writer
// takes one page at a time, and few machines have more cores.
constexpr int kMaxReaders = 32;
// A reader costs about as much to start (its own engine, the document's
// fonts and the caches of its first page) as a dozen pages of text take to
// read, so by default a text job gets a reader for so many pages at most:
// 30 pages read fastest with 3 or 4 readers, 100 with 8 or 9.
constexpr int kTextPagesPerReader = 12;
// What one recognising reader holds at its peak: a US Letter page measured
// about 65 MB (its 288-dpi raster as the engine draws and as it encodes it,
// the engine's grey copies of it and the engine itself); with room for
// larger pages and languages.
constexpr long long kOcrReaderBytes = 96LL << 20;
// Recognising readers take at most this share of the memory available when
// the job starts: the rest stays for the pages the writer keeps, the
// writer's own work and the other programs, so a machine does not swap.
constexpr long long kOcrMemoryShareDivisor = 2;

// The memory the system could give the program now, in bytes (MemAvailable
// of /proc/meminfo); -1 when unknown.
long long AvailableMemoryBytes();

// Reads the available memory; the runner's default is AvailableMemoryBytes.
using MemoryProbe = std::function<long long()>;

// What the default depends on.
struct SReaderDemand {
    int pages = 0;             // pages of the job
    bool recognises = false;   // OCR: a page takes far longer than a reader's start
    bool pageImages = false;   // image output: each page is rendered and encoded
    int cores = 1;             // the machine's
    long long availableBytes = -1;  // memory available; -1 unknown
};

// Readers for a job that asks for none: one per core, no more than its pages
// (of text: one per kTextPagesPerReader of them), and recognising readers no
// more than the memory available holds. At least 1, at most kMaxReaders.
int DefaultReaderCount(const SReaderDemand& demand);

}  // namespace dvjobs
