#pragma once
#include <string>

namespace dvcli {

// A one-line progress bar on standard error, redrawn in place; inert when
// standard error is not a terminal.
class ProgressBar {
public:
    explicit ProgressBar(bool enabled) : m_enabled(enabled) {}
    void show(float fraction, const std::string& label);
    void clear();

private:
    bool m_enabled;
    bool m_shown = false;
};

// The bar's text for a fraction, e.g. "[##########----------]  50%".
std::string ProgressBarText(float fraction, int width = 30);

}  // namespace dvcli
