/*
 * Sits between a QFileSystemModel and its view and rewrites only the display text of the size,
 * type and date columns; other roles and columns pass through as they are.
 */
#include "shell/japanese_file_columns.h"

#include <QDateTime>
#include <QFileSystemModel>
#include <QLocale>

namespace kakiro {
namespace {

// QFileSystemModel's columns.
enum Column { NAME, SIZE, TYPE, DATE };

}  // namespace

JapaneseFileColumns::JapaneseFileColumns(QObject* parent) : QIdentityProxyModel(parent) {}

QVariant JapaneseFileColumns::data(const QModelIndex& index, int role) const {
    // Null when the source is another kind of model or none, and the cells then keep the source's
    // own text.
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid()) return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    switch (index.column()) {
    case SIZE:
        if (files->isDir(source)) return QString();
        return japanese.formattedDataSize(files->size(source), 1, QLocale::DataSizeTraditionalFormat);
    case TYPE:
        if (files->isDir(source)) return QStringLiteral("フォルダー");
        // A file keeps the type text the source model gives it.
        break;
    case DATE:
        return japanese.toString(files->lastModified(source), QLocale::ShortFormat);
    default:
        break;
    }
    return QIdentityProxyModel::data(index, role);
}

}  // namespace kakiro
