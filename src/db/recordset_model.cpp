/*
 * Presents a Recordset to Qt views as a flat, read-only table. Rows come straight from the
 * recordset's record count. Columns come from the caption list, which only Reload fills with field
 * names, so until Reload runs the view shows rows but no columns. After the recordset's fields
 * change, Reload must be called again.
 */
#include "db/recordset_model.h"

#include "db/recordset.h"

namespace db
{

// Only a reference is kept, so the recordset must outlive the model.
RecordsetModel::RecordsetModel(const Recordset &rs, QObject *parent) : QAbstractTableModel(parent), m_rs(rs) {}

int RecordsetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_rs.isOpen() ? 0 : m_rs.recordCount();
}

int RecordsetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_captions.size());
}

QVariant RecordsetModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || !m_rs.isOpen() || index.column() >= m_rs.fieldCount() ||
        index.row() >= m_rs.recordCount())
        return QVariant();
    if (m_rs.field(index.column()).kind == FieldKind::Blob)
        return QString();
    return m_rs.textAt(index.row(), index.column());
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= m_captions.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_captions.at(section);
}

void RecordsetModel::Reload()
{
    // The reset brackets the caption rebuild so that attached views drop their cached column count
    // and headers.
    beginResetModel();
    m_captions.clear();
    if (m_rs.isOpen())
        for (int i = 0; i < m_rs.fieldCount(); ++i)
            m_captions << m_rs.fieldName(i);
    endResetModel();
}

void RecordsetModel::SetColumnCaption(int column, const QString &caption)
{
    if (column < 0 || column >= m_captions.size())
        return;
    m_captions[column] = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

} // namespace db
