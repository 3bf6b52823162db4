#include "jobs/ReaderPool.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace dvjobs {

long long AvailableMemoryBytes() {
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("MemAvailable:", 0) != 0) continue;
        std::istringstream fields(line.substr(line.find(':') + 1));
        long long kib = -1;
        std::string unit;
        if (!(fields >> kib >> unit) || kib < 0 || unit != "kB") return -1;
        constexpr long long kBytesPerKib = 1024;
        return kib * kBytesPerKib;
    }
    return -1;
}

int DefaultReaderCount(const SReaderDemand& demand) {
    long long wanted = std::max(demand.cores, 1);
    if (!demand.recognises && !demand.pageImages)
        wanted = std::min<long long>(wanted, (demand.pages + kTextPagesPerReader - 1) / kTextPagesPerReader);
    if (demand.recognises && demand.availableBytes >= 0)
        wanted = std::min(wanted, demand.availableBytes / kOcrMemoryShareDivisor / kOcrReaderBytes);
    wanted = std::min<long long>({wanted, kMaxReaders, demand.pages});
    return int(std::max<long long>(wanted, 1));
}

}  // namespace dvjobs
