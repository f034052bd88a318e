#pragma once
// Taking the right eye's shelf from a packet file, for the shape editor.

#include <QList>
#include <QString>

#include <optional>

namespace shelfimport {

// Largest file the shelf import reads, in bytes.
inline constexpr qint64 MaxShelfFileBytes = 20000;
// The fewest points of a shelf the shape editor takes.
inline constexpr int MinShelfPoints = 5;

struct ImportedShelf {
    QList<double> radii;  // millimetres, at least MinShelfPoints
    QList<double> angles; // degrees, one per radius, or the single 0 (evenly spaced)
};

// Reads the right eye's shelf of a packet file. Nothing when the file is
// missing, larger than MaxShelfFileBytes, holds no "SHLFFMT=" (exact case), or
// when its shelf list text is shorter than 10 characters, has fewer than
// MinShelfPoints values or fewer than its format line counts; `why` then receives the
// translated reason. Shelf format 5 is taken as millimetres and degrees, any
// other format as hundredths. A left-only shelf gives its mirror image.
std::optional<ImportedShelf> ImportThisShelf(const QString &path, QString *why = nullptr);

} // namespace shelfimport
