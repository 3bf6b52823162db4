#pragma once
// Small builders shared by the area checks: files of the test's own and
// table areas with ruling lines.
#include <memory>
#include <vector>

#include "app/areas/AreaFront.h"
#include "app/areas/AreaStore.h"

namespace areatest {

struct TestFile {
    dvareas::CAreaStore store;
    bool locked = false;
};

// A file list as the window keeps it: files by position and a selected row.
class TestFileList : public dvareas::IAreaFileList {
public:
    std::vector<std::unique_ptr<TestFile>> files;
    int selected = -1;

    TestFile& add(int pageCount) {
        files.push_back(std::make_unique<TestFile>());
        files.back()->store.setPageCount(pageCount);
        return *files.back();
    }
    int fileCount() const override { return static_cast<int>(files.size()); }
    dvareas::CAreaStore* storeAt(int index) override {
        return index >= 0 && index < fileCount() ? &files[static_cast<size_t>(index)]->store : nullptr;
    }
    bool lockedAt(int index) const override {
        return index >= 0 && index < fileCount() && files[static_cast<size_t>(index)]->locked;
    }
    int selectedRow() const override { return selected; }
};

struct LineBox {
    float x, y, width, height;
};

// A table area on that page with the given ruling lines and its table built
// from them. Owned by the caller until it is added to a store.
nsPDFData::CGrid* MakeTableArea(int page, nsPDFData::CLayout box, const std::vector<LineBox>& lines);
// A table area ruled into rows x columns equal cells, border lines included.
nsPDFData::CGrid* MakeRuledArea(int page, nsPDFData::CLayout box, int rows, int columns);
nsPDFData::CGrid* MakeImageArea(int page, nsPDFData::CLayout box);

}  // namespace areatest

#include <deque>
#include <functional>
#include <mutex>

#include "app/areas/AllPagesPass.h"

namespace areatest {

// The main thread's queue of a test: posted work runs when the test pumps.
class QueuePoster : public dvareas::IMainThreadPoster {
public:
    void post(std::function<void()> work) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(work));
    }
    // Runs what is queued now; true when anything ran.
    bool pump() {
        std::deque<std::function<void()>> ready;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ready.swap(m_queue);
        }
        for (auto& work : ready) work();
        return !ready.empty();
    }

private:
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_queue;
};

}  // namespace areatest
