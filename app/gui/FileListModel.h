#pragma once
// The file list in list order, as the list view reads it: index (with the
// lock), file name, page count and state. Drops of files come in here.
#include <QAbstractTableModel>
#include <QImage>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

#include "app/gui/PDFFileInfo.h"

class FileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kColumnIndex = 0, kColumnName = 1, kColumnPages = 2, kColumnState = 3, kColumnCount = 4 };
    // The size text of the name column (drawn at its right).
    static constexpr int kSizeRole = Qt::UserRole + 2;

    // Takes dropped file addresses and the row to insert them at; answers
    // whether the drop was taken.
    using DropHandler = std::function<bool(const QList<QUrl>& urls, bool hasUrls, int row)>;

    explicit FileListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void setDropHandler(DropHandler handler) { m_dropHandler = std::move(handler); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void setHeaderTitle(int column, const QString& title);

    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
    bool canDropMimeData(const QMimeData*, Qt::DropAction, int, int, const QModelIndex&) const override {
        return true;
    }
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    // The files, in list order.
    const std::vector<std::unique_ptr<PDFFileInfo>>& files() const { return m_files; }
    PDFFileInfo* at(int row) const;
    int rowOf(const PDFFileInfo* file) const;
    // Appends for row < 0 or beyond the end.
    void insert(std::unique_ptr<PDFFileInfo> file, int row);
    void removeRowsOf(const std::vector<int>& rows);
    void removeAll();
    // Every row redrawn (after a state or password change).
    void refresh();

private:
    std::vector<std::unique_ptr<PDFFileInfo>> m_files;
    QString m_titles[kColumnCount];
    DropHandler m_dropHandler;
};
