#pragma once
// A recordset as a read-only table for a view: one row per held row, one
// column per field, captions settable per column.

#include <QAbstractTableModel>
#include <QStringList>

namespace db
{

class Recordset;

class RecordsetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit RecordsetModel(const Recordset &rs, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // The cell's text as the recordset gives it; pictures show nothing.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Shows the recordset's rows again, each column captioned with its field name.
    void Reload();
    // A column that does not exist is skipped.
    void SetColumnCaption(int column, const QString &caption);

private:
    const Recordset &m_rs;
    QStringList m_captions;
};

} // namespace db
