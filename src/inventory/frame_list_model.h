#pragma once
// The frame list as a read-only table for a view: the list's recordset, one
// row per listed frame, one column per field, captions settable per column.

#include "db/recordset_model.h"

namespace inventory
{

class FrameList;

class FrameListModel : public db::RecordsetModel
{
    Q_OBJECT
public:
    explicit FrameListModel(FrameList &list, QObject *parent = nullptr);
};

} // namespace inventory
