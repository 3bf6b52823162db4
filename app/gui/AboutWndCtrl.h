#pragma once
// The About window: the application icon, the product name, and the version
// and copyright texts of its description brought up to this release.
#include <QDialog>
#include <QImage>
#include <QString>

class QLabel;

// The texts of the window's description, before they are brought up to date.
// The description was drawn for release 1.0.
struct AboutTexts {
    QString version = QStringLiteral("Version 1.0");
    QString copyright = QStringLiteral("Copyright © 2025 Quibrix. All rights reserved.");
};

// The version text as shown: every "1.0" of the description becomes this
// program's own version, the one `docuvane --version` prints.
QString AboutVersionText(const QString& described);
// The copyright text as shown: every "2025" becomes "2026".
QString AboutCopyrightText(const QString& described);

class AboutWndCtrl : public QDialog {
    Q_OBJECT
public:
    AboutWndCtrl(const QString& resourceFolder, QWidget* parent, const AboutTexts& texts = {});
    QLabel* productName() const { return m_tfProductName; }
    QLabel* version() const { return m_tfVersion; }
    QLabel* copyright() const { return m_tfCopyRight; }
    const QImage& image() const { return m_image; }

private:
    QLabel* m_tfProductName = nullptr;
    QLabel* m_imageView = nullptr;
    QImage m_image;
    QLabel* m_tfVersion = nullptr;
    QLabel* m_tfCopyRight = nullptr;
};
