#include "inventory/frame_list_model.h"

#include "inventory/frame_list.h"

namespace inventory
{

FrameListModel::FrameListModel(FrameList &list, QObject *parent) : QAbstractTableModel(parent), m_list(list)
{
}

int FrameListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_list.RowCount();
}

int FrameListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_captions.size());
}

QVariant FrameListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.column() >= m_list.frrs.fieldCount())
        return QVariant();
    if (m_list.frrs.field(index.column()).kind == db::FieldKind::Blob)
        return QString();
    return m_list.frrs.textAt(index.row(), index.column());
}

QVariant FrameListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= m_captions.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_captions.at(section);
}

void FrameListModel::Reload()
{
    beginResetModel();
    m_captions.clear();
    if (m_list.frrs.isOpen())
        for (int i = 0; i < m_list.frrs.fieldCount(); ++i)
            m_captions << m_list.frrs.fieldName(i);
    endResetModel();
}

void FrameListModel::SetColumnCaption(int column, const QString &caption)
{
    if (column < 0 || column >= m_captions.size())
        return;
    m_captions[column] = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

} // namespace inventory
