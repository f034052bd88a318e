#pragma once
// The import of one FRAMES style file (a trace packet) into a FrameInventory
// row, matched by job number, with the frame's drill rows.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace framesimport {

// The two FRAMES CDs: tracing points and drilling points.
enum class Variant { Tracing, Drilling };

// What the import window hands the import of each file.
struct FramesImportContext {
    // "Overwrite existing trace data": a matched row takes the packet's
    // outlines and measurements.
    bool OverwriteTraceCheck = true;
    qint32 TotalImported = 0; // files stored, added or updated
    qint32 TotalUpdated = 0;  // files that updated a stored row
    qint32 TotalSkipped = 0;  // files unreadable, empty or failed: nothing stored
    qint32 NewRowCount = 0;   // files that added a row
    QStringList SkippedFiles; // "name: reason" of each skipped file
    // "name: note" of each stored file whose broken blocks the other eye's
    // mirror image replaced, and of each matched row that kept stored values.
    QStringList NotedFiles;
    // The progress line (Label3).
    std::function<void(const QString &)> progress;
    // Lets pending window events run once.
    std::function<void()> pumpEvents;
    // Reads a whole file ("" when it cannot) in place of the import's own
    // reader (importing::readPacketFile).
    std::function<QByteArray(const QString &)> readFile;
};

// Imports one style file. `rowText` is the list row's text (the
// manufacturer's name); it does not choose the job number. The file's row and
// drill rows are written in one savepoint: on any failure nothing of the file
// is stored and it counts as skipped. A file the packet imports refuse
// (importing::packetRefusal) is skipped the same way. With
// OverwriteTraceCheck cleared a matched row keeps its outlines and measures,
// and whatever of its remarks, shelf settings, edge-finish segments and drill
// rows of each eye the packet does not carry; NotedFiles says what was kept.
// On success app::CurrentRecordId holds the row's ID.
void SaveThisFrameTP(const QString &path, const QString &rowText, Variant variant, FramesImportContext &context);

} // namespace framesimport
