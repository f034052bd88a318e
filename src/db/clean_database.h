#pragma once
// Housekeeping after the database is opened at start-up.

#include <QtGlobal>

#include <functional>

class QString;

namespace mod_Quarn_DB
{

// Turns a right eye's radius and angle list texts into the left eye's, in
// place (the trace layer's mirror).
using TraceTextMirror = void (*)(QString &radii, QString &angles);

// How far the conversion of the frame rows has come: rows done of all rows.
// Told before the first row and after every slice of rows; it may let
// window events run.
using ConversionProgress = std::function<void(qint64 done, qint64 total)>;

// Why the one-time conversion did not store: it is still to run (the file as
// it was before it), with the engine's primary result code of the failure
// where it gave one (SQLITE_FULL, SQLITE_IOERR, SQLITE_BUSY, ...), else 0.
struct ConversionFailure {
    bool failed = false;
    int engineCode = 0;
};

// Removes the drill rows of no stored frame (FrameID below 0) when there are
// two or more, makes sure CompanyInfo holds its row and, once in the life of
// the file (UpgradeFlag below 1), mirrors every right eye into the left eye
// with `mirror` and sets UpgradeFlag to 1, all in one transaction: a failure (a full disk,
// an I/O error) leaves the file as it was. True when every step succeeded.
// `failure`, when given, is set when the conversion is still to run after the
// call (it failed, or the flag could not be read): the program must not be
// used on the file then, or the next conversion overwrites the left eyes
// saved meanwhile. A frame row the engine refuses keeps its old values and
// does not hold the flag back. `progress`, when given, is told how far the
// conversion has come; it is not told when there is none.
bool CleanDatabase(TraceTextMirror mirror, const ConversionProgress &progress = {},
                   ConversionFailure *failure = nullptr);

// Sets the left-eye measurements and lists of every frame from the right
// eye, the lists mirrored with `mirror`. Each row is stored in its own savepoint: a row the engine
// refuses keeps its old values and the others go on; any other failure ends
// the conversion. True when every row was stored. Called by CleanDatabase
// inside its transaction.
bool ConvertFrameRecords(TraceTextMirror mirror, const ConversionProgress &progress = {});

} // namespace mod_Quarn_DB
