/*
 * Runs a pass over the pages while a window-modal dialog shows one progress line and a Cancel
 * button. The constructor builds the widgets and hands the pass two callbacks: one rewrites the
 * line, the other calls the caller's end function. The pass does not begin until windowDidLoad
 * starts it.
 */
#include "app/gui/TableDetectWndCtrl.h"

#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/gui/Localized.h"

namespace {
// Room for the longest progress line without the sheet changing width.
constexpr int kProgressLineWidth = 280;
}  // namespace

void CQtMainThreadPoster::post(std::function<void()> work) {
    // A receiver that is gone drops the call, which is what a pass that was
    // abandoned wants.
    QMetaObject::invokeMethod(m_receiver, std::move(work), Qt::QueuedConnection);
}

// Each arg call fills the lowest-numbered marker left, so the mode's text must hold no such marker
// itself; page 3 of 12 ends in "3 / 12".
QString DetectProgressText(bool detect, int page, int pageCount) {
    return QStringLiteral("%1 %2 / %3")
        .arg(Localized(detect ? "DetectingTable" : "AnalyzingTable"))
        .arg(page)
        .arg(pageCount);
}

// m_pass is given m_poster, so the poster must be built first. The progress callback uses
// m_tfProgDetect, which is set in the body, so the pass must not start earlier.
TableDetectWndCtrl::TableDetectWndCtrl(dvareas::CAreaDetector& detector, Setup setup, QWidget* parent)
    : QDialog(parent),
      m_bIsDetect(setup.mode.detect),
      m_onEnd(std::move(setup.onEnd)),
      m_poster(this),
      m_pass(detector, m_poster, setup.mode,
             dvareas::AllPagesEvents{
                 .progress = [this](int page, int count) { showDetectProgress(page, count); },
                 .finished = [this] {
                     if (m_onEnd) m_onEnd();
                 }}) {
    setObjectName(QStringLiteral("DetectTable"));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    m_tfProgDetect = new QLabel(this);
    m_tfProgDetect->setObjectName(QStringLiteral("m_tfProgDetect"));
    m_tfProgDetect->setMinimumWidth(kProgressLineWidth);
    m_btnCancelDetect = new QPushButton(Localized("Cancel"), this);
    m_btnCancelDetect->setObjectName(QStringLiteral("m_btnCancelDetect"));
    layout->addWidget(m_tfProgDetect);
    layout->addWidget(m_btnCancelDetect, 0, Qt::AlignRight);
    connect(m_btnCancelDetect, &QPushButton::clicked, this, [this] { clickBtnCancelDetect(); });
}

TableDetectWndCtrl::~TableDetectWndCtrl() = default;

void TableDetectWndCtrl::windowDidLoad() { m_pass.start(); }

// The dialog is not closed here, and m_onEnd is left to the finished callback.
void TableDetectWndCtrl::clickBtnCancelDetect() {
    m_pass.cancel();
    m_tfProgDetect->setText(Localized("Canceling"));
}

void TableDetectWndCtrl::showDetectProgress(int page, int pageCount) {
    m_tfProgDetect->setText(DetectProgressText(m_bIsDetect, page, pageCount));
    m_tfProgDetect->update();
}
