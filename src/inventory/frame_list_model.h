#pragma once
// The frame list as a read-only table for a view: one row per listed frame,
// one column per field, captions settable per column.

#include <QAbstractTableModel>
#include <QStringList>

namespace inventory
{

class FrameList;

class FrameListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit FrameListModel(FrameList &list, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // The cell's text as the recordset gives it; pictures show nothing.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Shows the list's rows again, each column captioned with its field name.
    void Reload();
    // A column that does not exist is skipped.
    void SetColumnCaption(int column, const QString &caption);

private:
    FrameList &m_list;
    QStringList m_captions;
};

} // namespace inventory
