#pragma once
// The progress sheet of detecting or analysing every page: one progress
// line and Cancel, the pass on a thread of its own behind it.
#include <QDialog>
#include <QString>
#include <functional>

#include "app/areas/AllPagesPass.h"

class QLabel;
class QPushButton;

// Runs posted work on the window's thread.
class CQtMainThreadPoster : public dvareas::IMainThreadPoster {
public:
    explicit CQtMainThreadPoster(QObject* receiver) : m_receiver(receiver) {}
    void post(std::function<void()> work) override;

private:
    QObject* m_receiver;
};

class TableDetectWndCtrl : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        dvareas::AllPagesMode mode;
        // Called on the window's thread after the last page or a cancel.
        std::function<void()> onEnd;
    };
    TableDetectWndCtrl(dvareas::CAreaDetector& detector, Setup setup, QWidget* parent);
    ~TableDetectWndCtrl() override;

    // Starts the thread; the sheet is shown by the caller.
    void windowDidLoad();
    void clickBtnCancelDetect();
    void showDetectProgress(int page, int pageCount);

    QLabel* progressLine() const { return m_tfProgDetect; }
    QPushButton* cancelButton() const { return m_btnCancelDetect; }

private:
    QLabel* m_tfProgDetect = nullptr;
    QPushButton* m_btnCancelDetect = nullptr;
    bool m_bIsDetect = true;
    std::function<void()> m_onEnd;
    CQtMainThreadPoster m_poster;
    // Last, so it stops and joins its thread before the rest goes.
    dvareas::CAllPagesPass m_pass;
};

// The progress line: "%@ %d / %d" of the mode's text, the page and the count.
QString DetectProgressText(bool detect, int page, int pageCount);
