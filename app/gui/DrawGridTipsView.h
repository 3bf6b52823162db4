#pragma once
// The sheet that explains how to mark table and image areas on the preview:
// a title, a link to a tutorial video, and for table areas and for image
// areas a picture, a heading with a "Learn More" link and an explanation.
// It is laid out once, when the window is built, and shown again in a new
// window-modal dialog each time it is asked for.
#include <QImage>
#include <QString>
#include <QUrl>
#include <QWidget>

class CycleURLLabel;
class IWorkspaceOpener;
class QLabel;
class QPushButton;

struct DrawGridTipsContent {
    QString title;
    QString video;
    QString tableTitle;
    QString tableContent;
    QString imageTitle;
    QString imageContent;
    QString learnMore;
    QString ok;
    QImage tablePicture;
    QImage imagePicture;
    QUrl videoURL;
    QUrl tableURL;
    QUrl imageURL;

    // The localised texts and the pictures of the resource folder.
    static DrawGridTipsContent Localised(const QString& resourceFolder);
};

class DrawGridTipsView : public QWidget {
    Q_OBJECT
public:
    // The opener must outlive the view.
    DrawGridTipsView(const DrawGridTipsContent& content, IWorkspaceOpener* opener, QWidget* parent = nullptr);

    QPushButton* okButton() const { return m_btnOK; }
    QLabel* titleLabel() const { return m_lbTitle; }
    CycleURLLabel* videoLink() const { return m_tfVideoURL; }
    QLabel* tableTitleLabel() const { return m_lbTableAreasTitle; }
    QLabel* tableContentLabel() const { return m_lbTableAreasContent; }
    QLabel* tablePictureView() const { return m_tableAreasImageView; }
    CycleURLLabel* tableLink() const { return m_urlLabelTable; }
    QLabel* imageTitleLabel() const { return m_lbImageAreasTitle; }
    QLabel* imageContentLabel() const { return m_lbImageAreasContent; }
    QLabel* imagePictureView() const { return m_imageAreasImageView; }
    CycleURLLabel* imageLink() const { return m_urlLabelImage; }

signals:
    void okClicked();

private:
    void layOut(const DrawGridTipsContent& content);

    QPushButton* m_btnOK = nullptr;
    QLabel* m_lbTitle = nullptr;
    CycleURLLabel* m_tfVideoURL = nullptr;
    QLabel* m_lbTableAreasTitle = nullptr;
    CycleURLLabel* m_urlLabelTable = nullptr;
    QLabel* m_lbTableAreasContent = nullptr;
    QLabel* m_tableAreasImageView = nullptr;
    QLabel* m_lbImageAreasTitle = nullptr;
    CycleURLLabel* m_urlLabelImage = nullptr;
    QLabel* m_lbImageAreasContent = nullptr;
    QLabel* m_imageAreasImageView = nullptr;
};
