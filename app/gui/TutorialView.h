#pragma once
// The welcome panel in the preview's place while no file is shown: the
// greeting, the product, help and support links, and a promotional banner
// when a feed names one.
#include <QImage>
#include <QLabel>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QWidget>

class IWorkspaceOpener;
class UserDefaults;
class QPushButton;
class CycleURLLabel;

// The banner picture; a press anywhere on it follows the banner's link.
class AdvImageView : public QLabel {
    Q_OBJECT
public:
    explicit AdvImageView(QWidget* parent);

signals:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// What the panel borrows from the window.
struct TutorialServices {
    IWorkspaceOpener* opener = nullptr;
    UserDefaults* defaults = nullptr;
    // The support page and the page of the maker's other software.
    QUrl supportURL;
    QUrl otherSoftwareURL;
};

class TutorialView : public QWidget {
    Q_OBJECT
public:
    TutorialView(QWidget* parent, const TutorialServices& services, const QString& resourceFolder);

    // Splits a help-link text at its first "@" into the two halves shown
    // side by side; without "@", the whole text on its own.
    void setHelpLinkText(const QString& text);
    void setAdvURL(const QString& address) { m_advURL = address; }
    const QString& advURL() const { return m_advURL; }
    void setAdvImage(const QImage& picture);
    // False when the choice could not be written to the settings file.
    bool clickCloseAdv();
    // Opens the banner's link: http and https addresses only.
    void clickedAdv();

    QLabel* productName() const { return m_lbProductName; }
    CycleURLLabel* supportLink() const { return m_lbSupport; }
    CycleURLLabel* supportAddress() const { return m_lbSupport2; }
    CycleURLLabel* checkOtherLink() const { return m_lbCheckOther; }
    QLabel* helpLeft() const { return m_lbG2Left; }
    QLabel* helpRight() const { return m_lbG2Right; }
    QWidget* helpLine() const { return m_lbG2; }
    AdvImageView* advImageView() const { return m_advImageView; }
    QPushButton* advCloseButton() const { return m_advCloseButton; }
    QSize advImageSize() const { return m_advImageSize; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void placeHelpLine();
    void placeBanner();

    TutorialServices m_services;
    QLabel* m_lbWelcome = nullptr;
    QLabel* m_lbProductName = nullptr;
    QLabel* m_lbProductDescription = nullptr;
    QLabel* m_imageProduct = nullptr;
    QLabel* m_lbG1 = nullptr;
    QWidget* m_lbG2 = nullptr;
    QLabel* m_lbG2Left = nullptr;
    QLabel* m_lbG2Right = nullptr;
    QLabel* m_lbG3 = nullptr;
    CycleURLLabel* m_lbSupport = nullptr;
    CycleURLLabel* m_lbSupport2 = nullptr;
    CycleURLLabel* m_lbCheckOther = nullptr;
    AdvImageView* m_advImageView = nullptr;
    QPushButton* m_advCloseButton = nullptr;
    QImage m_advImage;
    QString m_advURL;
    QSize m_advImageSize;
};
