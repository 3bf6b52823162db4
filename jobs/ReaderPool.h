#pragma once
// How many page readers a job gets by default. A reader is an extractor of
// its own on the job's document, on a thread of its own; more of them read
// more pages at once, but each costs its start and the memory of the pages
// it holds, and a recognising reader holds a page raster and an engine.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <sched.h>

#include "engine/PageLimits.h"

namespace dvjobs {

// More readers than this only add open documents and engines: the writer
// takes one page at a time, and few machines have more cores.
constexpr int kMaxReaders = 32;
// A reader costs about as much to start (its own engine, the document's
// fonts and the caches of its first page) as a dozen pages of text take to
// read, so by default a text job gets a reader for so many pages at most:
// 30 pages read fastest with 3 or 4 readers, 100 with 8 or 9.
constexpr int kTextPagesPerReader = 12;
// What one recognising reader adds to the program's peak: its 288-dpi
// raster as the engine draws and as it encodes it, the engine's grey copies
// of it, the engine with its language data, and the blobs and lines of the
// page's characters. Text-dense scans (a two-column article at 300 dpi)
// measured about 55 MB a reader once a reader no longer keeps the decoded
// scans it has drawn (it held up to 170 MB of them); with room for larger
// pages and languages. The first reader costs more with the program around
// it (a run of one peaks at about 150 MB) and is started whatever the room;
// each further one added about 50 MB (40 to 80), so two readers take a
// little more than their share (about 220 MB of 384 MB available at the
// least) and three or more stay within it.
constexpr long long kOcrReaderBytes = 96LL << 20;
// Recognising readers take at most this share of the memory available when
// the job starts: the rest stays for the pages the writer keeps, the
// writer's own work and the other programs, so a machine does not swap.
constexpr long long kOcrMemoryShareDivisor = 2;
// Finished pages that may wait for the writer, per reader. The writer
// takes the pages in the job's order, so a slow page would otherwise stall
// every reader behind it; a reader goes on to later pages instead, up to
// this many ahead. A finished page holds its page model (a recognised one,
// its words), far less than a reader's engine and raster.
constexpr int kPagesAheadPerReader = 3;

// What one reader of text or page images may hold for one page at its
// limits (nsDvEngine::sPageLimits): the recording, the page model and the
// analysis built from it, the raster, and the writer's part, with the
// program's share. The heaviest pages measured at the full limits took 880
// MB at the program's peak with one reader (a sheet of 300,000 labels, each
// a text of its own, to Word; a map of 1.2 million fills and pages of
// 800,000 paths take far less, their drawing being bounded sooner). A run
// takes no more such readers than its memory holds this many times (one at
// least), so that its readers never take more than it may use, whatever
// pages they meet; a room of 1 GB, a container's or a batch slot's, keeps
// its one reader's full limits.
constexpr long long kReaderPageRoomBytes = 896LL << 20;
// Of that room, what a page takes whatever its limits: the program, and the
// raster the page is captured into for its picture crops (60 million pixels
// at most, 180 MB, for a poster), which a page of few shapes and words
// holds as well, with what its page model and analysis leave behind. Only
// the rest of the room grows with the limits: a sheet of labels to Word
// peaked at 200 MB plus 84 MB for each eighth of its recording's bound,
// so that each eighth's part of the rest (80 MB) and the fixed part keep
// the room's tenth spare in a room of 512 MB.
constexpr long long kReaderFixedBytes = 256LL << 20;
// A run whose memory holds less than one reader's room still reads: its
// one reader's pages get limits shrunk with the room left beyond the fixed
// part, in steps of this share of the full ones, and never below it.
constexpr long long kLeastLimitsShareDivisor = 8;

// The readers of text or page images the memory a run may use
// (AvailableMemoryBytes; -1 unknown) holds: one per kReaderPageRoomBytes,
// at least 1; kMaxReaders when the memory is not known.
int ReadersThatFit(long long availableBytes);

// The limits of every page of a run that may use `availableBytes` (-1
// unknown): the full ones where it holds a reader's room (the readers then
// follow the room, not the limits), less in proportion to what it holds
// beyond kReaderFixedBytes where it holds less (in whole steps of
// kLeastLimitsShareDivisor, one step at least). There the glyphs a page may
// show are also no more than that share of the room holds at
// `textBytesPerGlyph` (the writer's, SExtractorKnobs): a page's text costs
// its page model and the writer's part far more than its recording.
// They never depend on the number of readers, so every reader count gives
// the same output.
nsDvEngine::sPageLimits PageLimitsFor(long long availableBytes, long textBytesPerGlyph);

// The most pages the readers may have taken (read, or being read) that the
// writer has not yet been given, for a pool of `readers`.
int PagesAheadOfWriter(int readers);

// The memory the program could be given now, in bytes: MemAvailable of
// /proc/meminfo, or less where the memory limit of the process's group, or
// of one above it, leaves less room (a container, a batch scheduler's slot:
// MemAvailable is the whole machine's, and past the limit the group's
// programs are killed); -1 when neither is known.
long long AvailableMemoryBytes();
// MemAvailable from the text of a /proc/meminfo. A figure too large for the
// type (a forged file, or one a container layer made up) is the largest
// value: the readers are then bound by their other limits.
long long AvailableMemoryBytesOf(std::string_view meminfo);

// The whole text of a small system file by its path; empty when it cannot
// be read. The runner's is the file system's; tests give their own files.
using SystemFileReader = std::function<std::string(const std::string& path)>;

// The room a cgroup v2 memory limit leaves: `memory.max` less
// `memory.current`, with the group's inactive page cache (`inactive_file`
// of `memory.stat`) counted as room, since the kernel reclaims it before it
// kills for memory. -1 when the file sets no limit ("max", or more than the
// kernel can hold) or is no number; 0 when the use has reached the limit.
// A use that cannot be read leaves the limit itself as the room; a
// `memory.stat` without the figure counts no cache as room.
long long RoomOfMemoryMax(std::string_view max, std::string_view current, std::string_view stat);
// The same from cgroup v1 `memory.limit_in_bytes`, `memory.usage_in_bytes`
// and `memory.stat` (`total_inactive_file`, of the group and its children
// as the use is). v1 writes "no limit" as the most pages its counter holds,
// in bytes (9223372036854771712 with 4 KiB pages).
long long RoomOfMemoryLimit(std::string_view limit, std::string_view usage, std::string_view stat);
// The lowest room of the process's groups and of every group above them,
// from the text of /proc/self/cgroup and the groups' files as `read` gives
// them: the unified hierarchy at /sys/fs/cgroup or /sys/fs/cgroup/unified,
// v1 under /sys/fs/cgroup/memory; -1 when none sets a limit.
long long GroupMemoryRoomOf(std::string_view procSelfCgroup, const SystemFileReader& read);
// The memory the program could be given, from these texts and files: the
// lower of MemAvailable and the groups' room, whichever is known; -1 when
// neither is.
long long MemoryRoomOf(std::string_view meminfo, std::string_view procSelfCgroup, const SystemFileReader& read);

// The CPUs the process may use, as `nproc` counts them: those of the calling
// thread's affinity mask, or fewer where a cgroup CPU quota (v2 `cpu.max`,
// v1 `cpu.cfs_quota_us`) of the process's group or one above it allows
// less. At least 1.
int UsableCpuCount();
// The CPUs set in an affinity mask of `bytes` bytes (as sched_getaffinity
// fills it).
int CpusInAffinityMask(const cpu_set_t* mask, size_t bytes);
// The CPUs a cgroup v2 `cpu.max` ("max 100000", "150000 100000") allows,
// rounded up (a quota of half a CPU still runs one reader); 0 when the file
// sets no quota or cannot be read as one.
int CpusOfCpuMax(std::string_view contents);
// The same from cgroup v1 `cpu.cfs_quota_us` and `cpu.cfs_period_us` ("-1":
// no quota).
int CpusOfCfsQuota(std::string_view quota, std::string_view period);
// The group of the controller in the text of /proc/self/cgroup: the path of
// the v2 line ("0::/path") for an empty controller, else of the v1 line
// naming it ("4:cpu,cpuacct:/path"); empty when there is none.
std::string_view CgroupPathOf(std::string_view procSelfCgroup, std::string_view controller);
// The lowest CPU quota of the process's groups and of every group above
// them, in CPUs, from the text of /proc/self/cgroup and the groups' files as
// `read` gives them; 0 when none sets a quota.
int QuotaCpusOf(std::string_view procSelfCgroup, const SystemFileReader& read);

// Reads the available memory; the runner's default is AvailableMemoryBytes.
using MemoryProbe = std::function<long long()>;

// What the default depends on.
struct SReaderDemand {
    int pages = 0;             // pages of the job
    bool recognises = false;   // OCR: a page takes far longer than a reader's start
    bool pageImages = false;   // image output: each page is rendered and encoded
    int cores = 1;             // those the run may use (UsableCpuCount)
    long long availableBytes = -1;  // memory the run may use (AvailableMemoryBytes); -1 unknown
};

// Readers for a job that asks for none: one per usable CPU, no more than its
// pages (of text: one per kTextPagesPerReader of them), and no more than the
// memory available holds (MostReadersThatFit). At least 1, at most
// kMaxReaders.
int DefaultReaderCount(const SReaderDemand& demand);
// The most readers the memory available holds (`pages` and `cores` aside):
// recognising readers at kOcrReaderBytes within kOcrMemoryShareDivisor of
// it, the others ReadersThatFit. A job that asks for more gets these.
int MostReadersThatFit(const SReaderDemand& demand);

}  // namespace dvjobs
