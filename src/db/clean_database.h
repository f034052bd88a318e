#pragma once
// Housekeeping after the database is opened at start-up.

class QString;

namespace mod_Quarn_DB
{

// Turns a right eye's radius and angle list texts into the left eye's, in
// place (the trace layer's mirror).
using TraceTextMirror = void (*)(QString &radii, QString &angles);

// Removes the drill rows of no stored frame (FrameID below 0) when there are
// two or more, makes sure CompanyInfo holds its row and, once in the life of
// the file (UpgradeFlag below 1), mirrors every right eye into the left eye
// with `mirror` and sets UpgradeFlag to 1, all in one transaction: a failure (a full disk,
// an I/O error) leaves the file as it was. True when every step succeeded; a
// failure is never shown and must not stop start-up.
bool CleanDatabase(TraceTextMirror mirror);

// Sets the left-eye measurements and lists of every frame from the right
// eye, the lists mirrored with `mirror`. Each row is stored in its own savepoint: a row the engine
// refuses keeps its old values and the others go on; any other failure ends
// the conversion. True when every row was stored. Called by CleanDatabase
// inside its transaction.
bool ConvertFrameRecords(TraceTextMirror mirror);

} // namespace mod_Quarn_DB
