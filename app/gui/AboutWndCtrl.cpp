#include "app/gui/AboutWndCtrl.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "app/cli/CliOptions.h"
#include "app/gui/Localized.h"
#include "app/gui/SkinnedControls.h"
#include "app/gui/StringBridge.h"

namespace {
// The icon is shown at this size, in points.
constexpr int kIconSize = 96;
// In pixels, as it is passed to setPixelSize.
constexpr int kProductNameSize = 18;
}  // namespace

QString AboutVersionText(const QString& described) {
    // Works on a copy because replace changes the string it is called on.
    QString text = described;
    return text.replace(QStringLiteral("1.0"), QString::fromStdString(dvcli::ProductVersion()));
}

QString AboutCopyrightText(const QString& described) {
    QString text = described;
    return text.replace(QStringLiteral("2025"), QStringLiteral("2026"));
}

AboutWndCtrl::AboutWndCtrl(const QString& resourceFolder, QWidget* parent, const AboutTexts& texts)
    : QDialog(parent) {
    setObjectName(QStringLiteral("About"));
    auto* layout = new QVBoxLayout(this);
    // Ties the dialog to the size its contents ask for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_image = BundleImage(resourceFolder, QStringLiteral("docuvane"));
    m_imageView = new QLabel(this);
    // Without an image the label stays empty, but the dialog still opens.
    if (!m_image.isNull())
        m_imageView->setPixmap(QPixmap::fromImage(
            m_image.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_imageView->setAlignment(Qt::AlignCenter);
    QString title = Localized("AboutProduct");
    // The localized title carries xxx where the product name goes.
    setWindowTitle(title.replace(QStringLiteral("xxx"), getProductName()));
    m_tfProductName = new QLabel(getProductName(), this);
    QFont font = m_tfProductName->font();
    font.setPixelSize(kProductNameSize);
    font.setBold(true);
    m_tfProductName->setFont(font);
    m_tfVersion = new QLabel(AboutVersionText(texts.version), this);
    m_tfCopyRight = new QLabel(AboutCopyrightText(texts.copyright), this);
    for (QLabel* label : {m_tfProductName, m_tfVersion, m_tfCopyRight}) label->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_imageView);
    layout->addWidget(m_tfProductName);
    layout->addWidget(m_tfVersion);
    layout->addWidget(m_tfCopyRight);
}
