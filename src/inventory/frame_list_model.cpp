/*
 * Presents a frame list's recordset through the generic recordset table model.
 */
#include "inventory/frame_list_model.h"

#include "inventory/frame_list.h"

namespace inventory
{

FrameListModel::FrameListModel(FrameList &list, QObject *parent) : db::RecordsetModel(list.frrs, parent) {}

} // namespace inventory
