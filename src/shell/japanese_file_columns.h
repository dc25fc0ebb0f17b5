#pragma once

#include <QIdentityProxyModel>

namespace kakiro {

// The columns of Qt's own file dialog in Japanese: the type of a folder
// (Qt's catalogue lacks it), sizes in KB/MB and dates as Japanese write
// them, whatever the system's locale.
class JapaneseFileColumns : public QIdentityProxyModel {
public:
    explicit JapaneseFileColumns(QObject* parent);

    QVariant data(const QModelIndex& index, int role) const override;
};

}  // namespace kakiro
