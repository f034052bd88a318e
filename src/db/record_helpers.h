#pragma once
// Record and file helpers shared by many windows.

#include "db/recordset.h"

#include <QString>

namespace mod_Quarn_DataGridPrinter
{

// Stores a text in a field of the recordset's current row: illegal characters
// become "-", the text is trimmed and cut to the size of a sized text column.
// The caller updates the row; a value the field refuses leaves it as it was.
void SetFieldText(db::Recordset &recordset, const QString &field, const QString &text);
// The text as SetFieldText stores it in a field of this kind and size.
QString FieldText(const db::FieldInfo &field, const QString &text);

} // namespace mod_Quarn_DataGridPrinter

namespace mod_Quarn_DB
{

// A fresh scratch-file name without folder ("Ab3xYz9Q.tmp"); callers place it
// in the program folder.
QString RandomTempFileName();

// Resets each scale factor not above 0.1 to 1, then stores "PHBias",
// "PVBias", "VBias" and "HBias".
void SaveCalibration();

// True when a frame holds exactly this UPC (without regard to case); the
// table name is then the translated "Frame Inventory", else "". A lookup that
// cannot run also answers true, so a UPC is never taken for free unchecked.
bool UPCExists(const QString &upc, QString &tableName);

// Creates the folder Frames in the program folder; failures are ignored.
void CreateFramesFolder();

// Stops a program we started: the one with this process id, or with 0 the one
// started under this title (the on-screen keyboard). Nothing else is touched.
void CloseWindow(qint64 handle, const QString &title);

} // namespace mod_Quarn_DB
