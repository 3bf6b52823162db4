/*
 * Presents a flat list of files as a table, one row per file, and owns the file objects. Views
 * read it through the cell and header queries, while rows are added and removed inside Qt's begin
 * and end calls, so that views and their selections stay in step. Changes made to a file object
 * itself are not noticed here; a refresh has to announce them. Drops are passed on to a handler
 * and insert nothing by themselves.
 */
#include "app/gui/FileListModel.h"

#include <QBrush>
#include <QFont>
#include <QGuiApplication>
#include <QMimeData>
#include <QPalette>
#include <algorithm>

#include "app/gui/SkinnedControls.h"

// Rows have no children, so a valid parent counts zero.
int FileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_files.size());
}

int FileListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

// The pointer is only lent: it is dangling once the row is removed. An invalid index has row -1
// and gives null, which data() relies on.
PDFFileInfo* FileListModel::at(int row) const {
    if (row < 0 || row >= static_cast<int>(m_files.size())) return nullptr;
    return m_files[static_cast<size_t>(row)].get();
}

int FileListModel::rowOf(const PDFFileInfo* file) const {
    for (size_t i = 0; i < m_files.size(); ++i)
        if (m_files[i].get() == file) return static_cast<int>(i);
    return -1;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    const PDFFileInfo* file = at(index.row());
    if (!file) return {};
    switch (index.column()) {
        case kColumnIndex:
            if (role == Qt::DisplayRole) return QString::number(file->index());
            if (role == CycleTextFieldCell::kLockRole) return file->isLocked();
            break;
        case kColumnName:
            if (role == Qt::DisplayRole) return file->fileName();
            if (role == Qt::ToolTipRole) return file->filePathName();
            if (role == kSizeRole) return file->fileSize();
            break;
        case kColumnPages:
            if (role == Qt::DisplayRole) return QString::number(file->pageCount());
            if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
            break;
        case kColumnState:
            if (role == Qt::DisplayRole) return file->state().text;
            // A state that acts as a link is drawn in the palette's link colour and, below,
            // underlined.
            if (role == Qt::ForegroundRole && file->state().link)
                return QBrush(QGuiApplication::palette().color(QPalette::Link));
            if (role == Qt::FontRole && file->state().link) {
                QFont font;
                font.setUnderline(true);
                return font;
            }
            break;
        default: break;
    }
    return {};
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount)
        return {};
    return m_titles[section];
}

void FileListModel::setHeaderTitle(int column, const QString& title) {
    if (column < 0 || column >= kColumnCount) return;
    m_titles[column] = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
    // The invalid index stands for the empty area around the rows, so files can be dropped there
    // and into an empty list.
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
}

QStringList FileListModel::mimeTypes() const { return {QStringLiteral("text/uri-list")}; }

bool FileListModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent) {
    if (!m_dropHandler || !data) return false;
    // A drop on a row goes above it.
    const int target = parent.isValid() ? parent.row() : row;
    // Dropping on row 2 gives 2, and dropping on the empty area gives -1, which insert()
    // understands as the end.
    return m_dropHandler(data->urls(), data->hasUrls(), target);
}

void FileListModel::insert(std::unique_ptr<PDFFileInfo> file, int row) {
    const int count = static_cast<int>(m_files.size());
    // With three files, -1 and 5 both become 3, the end, while 1 puts the file before the second
    // one.
    const int at = row < 0 || row > count ? count : row;
    beginInsertRows(QModelIndex(), at, at);
    m_files.insert(m_files.begin() + at, std::move(file));
    endInsertRows();
}

void FileListModel::removeRowsOf(const std::vector<int>& rows) {
    std::vector<int> sorted = rows;
    // Sorting through reverse iterators gives descending order, so a removal does not shift the
    // rows still to go. The input {1, 3, 3} becomes 3, 1; a repeated 3 would otherwise remove the
    // file that moved up into its place.
    std::sort(sorted.rbegin(), sorted.rend());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (int row : sorted) {
        if (row < 0 || row >= static_cast<int>(m_files.size())) continue;
        // One begin and end pair per row, as the rows need not be adjacent. The erase in between
        // destroys the file object.
        beginRemoveRows(QModelIndex(), row, row);
        m_files.erase(m_files.begin() + row);
        endRemoveRows();
    }
}

void FileListModel::removeAll() {
    // A reset makes views drop their indexes and selection, which would otherwise refer to files
    // destroyed here.
    beginResetModel();
    m_files.clear();
    endResetModel();
}

void FileListModel::refresh() {
    // Without rows there is no last cell to name in the signal.
    if (m_files.empty()) return;
    emit dataChanged(index(0, 0), index(static_cast<int>(m_files.size()) - 1, kColumnCount - 1));
}
