/*
 * Formats a progress line and redraws it in place on standard error, leaving standard output free
 * for results. show marks the line as drawn and clear erases it only then, so an unused or
 * disabled bar writes nothing.
 */
#include "app/cli/ProgressBar.h"

#include <cstdio>

namespace dvcli {

std::string ProgressBarText(float fraction, int width) {
    // Written as a negated test so that NaN also becomes 0.
    if (!(fraction >= 0.0f)) fraction = 0.0f;
    if (fraction > 1.0f) fraction = 1.0f;
    // Rounds to the nearest cell: 0.5 of 30 fills 15.
    int filled = int(fraction * float(width) + 0.5f);
    int percent = int(fraction * 100.0f + 0.5f);
    std::string text = "[";
    text.append(size_t(filled), '#');
    text.append(size_t(width - filled), '-');
    text += "] ";
    std::string pct = std::to_string(percent);
    text.append(3 - pct.size() > 3 ? 0 : 3 - pct.size(), ' ');
    text += pct + "%";
    return text;
}

void ProgressBar::show(float fraction, const std::string& label) {
    if (!m_enabled) return;
    // The final escape erases what a longer earlier label left behind.
    std::string line = "\r" + ProgressBarText(fraction) + "  " + label.substr(0, 40) + "\033[K";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    m_shown = true;
}

void ProgressBar::clear() {
    if (!m_enabled || !m_shown) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    m_shown = false;
}

}  // namespace dvcli
