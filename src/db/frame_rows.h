#pragma once
// Duplicating frames and deleting the rows that belong to a frame. Each
// operation is all-or-nothing (a savepoint, so it composes inside a caller's
// transaction) and tells its caller whether it succeeded.

#include <QString>

namespace mod_Quarn_DB
{

// Stores a copy of a FrameInventory row (every column but ID) with copies of
// its drill rows; returns the new ID, or -1 when no row has `sourceId` or the
// copy could not be stored (then nothing is written).
int DuplicateFrame(int sourceId);

// Replaces the drill rows of `targetId` by copies of those of `sourceId`; a
// source without drill rows leaves the target's rows as they are. False when
// it failed (nothing changed).
bool CopyDrillData(int sourceId, int targetId);

// Deletes the drill rows of one eye ("R" or "L") of the frame
// app::CurrentRecordId. False when that ID is not a number or the deletion
// failed (nothing deleted).
bool DeleteDrillData(const QString &eye);

// Deletes the FrameHoleData rows of a frame; false when the ID text is not a
// number or the deletion failed (nothing deleted).
bool DeleteFrameHoleData(const QString &frameId);

} // namespace mod_Quarn_DB
