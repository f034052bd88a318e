/*
 * Exercises the file side of clsVCATrace: saving a packet as a .Frame file under app::SaveFolder,
 * loading it back, refusing names that reach outside that folder, reporting failed writes and
 * rewriting a stored frame with ChangeFrameB. Each file test points SaveFolder at its own
 * temporary folder through FrameFolder. The private helpers for record lines, centring and range
 * checks are reached through clsVCATraceTestAccess. The helpers before the ChangeFrameB tests
 * build radius records for circles and ellipses and read them back, so a rewritten file can be
 * compared point by point.
 */
#include "vca_trace_test_support.h"

#include "base/app_globals.h"
#include "support/test_support.h"

#include <QTemporaryDir>

#include <cmath>

namespace {

// SaveFolder in a temporary folder for one test.
class FrameFolder
{
public:
    // Swaps the global SaveFolder for the temporary folder for the object's lifetime. The
    // destructor restores the saved value, also after a test has assigned SaveFolder itself.
    FrameFolder() : m_old(app::SaveFolder) { app::SaveFolder = m_dir.path(); }
    ~FrameFolder() { app::SaveFolder = m_old; }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_old;
};

} // namespace

TEST(VcaTraceFiles, StoredFrameFileRoundTrip)
{
    FrameFolder folder;
    const clsVCATrace writer;
    // Carries CRLF ends, a run of five line ends and bytes above 0x7F, so the byte comparison
    // below shows the file holds the packet unchanged.
    const QByteArray packet("FMFR=Acme\r\n\r\n\r\n\r\n\r\nTRCFMT=1;3;E;R;F\r\nR=2500;2500;2500\r\n\x80\xFF");
    ASSERT_TRUE(clsVCATraceTestAccess::SaveTraceFile(writer, packet, QStringLiteral("T 17")));
    EXPECT_EQ(testsupport::readFile(folder.file(QStringLiteral("T 17.Frame"))), packet);

    clsVCATrace t;
    // Before a load the instance has no folder and reads nothing.
    EXPECT_EQ(t.GetVCATracePacket(QStringLiteral("T 17")), QByteArray());
    // After the load, EntirePacket holds no CR bytes and no blank lines.
    ASSERT_TRUE(t.LoadVCATrace(QStringLiteral("T 17"), QStringLiteral("ignored")));
    EXPECT_EQ(t.Rx_RadianString(0), QStringLiteral("2500;2500;2500"));
    EXPECT_EQ(t.EntirePacket, QByteArray("FMFR=Acme\nTRCFMT=1;3;E;R;F\nR=2500;2500;2500\n\x80\xFF"));
    // One normalisation: five line ends become two.
    EXPECT_EQ(t.GetVCATracePacket(QStringLiteral("T 17")),
              QByteArray("FMFR=Acme\n\nTRCFMT=1;3;E;R;F\nR=2500;2500;2500\n\x80\xFF"));
}

TEST(VcaTraceFiles, MissingEmptyOrOutsideFilesLoadNothing)
{
    FrameFolder folder;
    testsupport::writeFile(folder.file(QStringLiteral("empty.Frame")), QByteArray());
    QTemporaryDir outside;
    testsupport::writeFile(outside.filePath(QStringLiteral("x.Frame")), "DBL=12\n");
    // Both temporary folders lie in the system temporary folder, so this relative name climbs out
    // of SaveFolder into the other one.
    const QString escape = QStringLiteral("../") + QFileInfo(outside.path()).fileName() + QStringLiteral("/x");

    clsVCATrace t = parsed("DBL=18\nTRCFMT=1;3;E;R;F\nR=1;2;3\n");
    // A missing name, an empty file, a relative escape, an absolute path and a backslash escape
    // must each fail and empty EntirePacket.
    for (const QString &name : {QStringLiteral("missing"), QStringLiteral("empty"), escape,
                                outside.filePath(QStringLiteral("x")), QStringLiteral("..\\x")}) {
        EXPECT_FALSE(t.LoadVCATrace(name, QString())) << name.toStdString();
        EXPECT_EQ(t.EntirePacket, QByteArray());
        EXPECT_EQ(t.GetVCATracePacket(name), QByteArray());
    }
    // Parsed values stay as they were.
    EXPECT_EQ(t.DBL(), 18);
    EXPECT_EQ(t.Rx_RadianString(0), QStringLiteral("1;2;3"));
    const clsVCATrace writer;
    // Saving under the escaping name fails, as loading it does.
    EXPECT_FALSE(clsVCATraceTestAccess::SaveTraceFile(writer, "x", escape));
}

TEST(VcaTraceFiles, WriteFailuresAreReported)
{
    FrameFolder folder;
    const clsVCATrace t;
    // A regular file where a folder should be: nothing can be created below it.
    const QString blocker = testsupport::writeFile(folder.file(QStringLiteral("blocker")), "x");
    // A file below a regular file cannot be created, and neither can a frame file when SaveFolder
    // itself names that file.
    EXPECT_FALSE(t.ExportNewTraceToFile("DBL=18\r\n", blocker + QStringLiteral("/out.vca")));
    app::SaveFolder = blocker;
    EXPECT_FALSE(clsVCATraceTestAccess::SaveTraceFile(t, "DBL=18\r\n", QStringLiteral("T1")));

    const QString path = folder.file(QStringLiteral("job.vca"));
    EXPECT_TRUE(t.ExportNewTraceToFile("DBL=18\r\n", path));
    // A second export overwrites the first whole: the shorter text leaves nothing of the longer
    // one.
    EXPECT_TRUE(t.ExportNewTraceToFile("DBL=9", path));
    EXPECT_EQ(testsupport::readFile(path), QByteArray("DBL=9"));
}

TEST(VcaTraceFiles, FormatRecordLines)
{
    const clsVCATrace t;
    auto values = [](int n) {
        QStringList v;
        for (int i = 1; i <= n; ++i)
            v << QString::number(i);
        return v;
    };
    QString label;
    // Values go ten to a line behind the label, with lines joined by the given separator and none
    // after the last. Eleven values give a second line holding only the 11th.
    EXPECT_EQ(clsVCATraceTestAccess::FormatRecordLines(t, label, values(10), QStringLiteral("\n")),
              QStringLiteral("R=1;2;3;4;5;6;7;8;9;10"));
    EXPECT_EQ(label, QStringLiteral("R=")); // an empty label becomes "R=" for the caller too
    EXPECT_EQ(clsVCATraceTestAccess::FormatRecordLines(t, label, values(11), QStringLiteral("\n")),
              QStringLiteral("R=1;2;3;4;5;6;7;8;9;10\nR=11"));
    label = QStringLiteral("_S=");
    // Each value is rounded to a whole number (12.6 gives 13, 12.4 gives 12, -2.5 gives -3), and
    // an empty value is written as 0.
    EXPECT_EQ(clsVCATraceTestAccess::FormatRecordLines(
                  t, label, {QStringLiteral("12.6"), QStringLiteral("12.4"), QString(), QStringLiteral("-2.5")},
                  QStringLiteral("\n")),
              QStringLiteral("_S=13;12;0;-3"));
}

TEST(VcaTraceFiles, CenterPointsAndBetween)
{
    std::vector<double> x{1, 3}, y{1, 5};
    double w = 0, h = 0;
    // Each list is shifted by the middle of its range, and that range is returned. x runs 1..3
    // with middle 2, giving -1;1 and width 2; y runs 1..5 with middle 3, giving -2;2 and height 4.
    clsVCATraceTestAccess::CenterPoints(x, y, w, h);
    EXPECT_EQ(x, (std::vector<double>{-1, 1}));
    EXPECT_EQ(y, (std::vector<double>{-2, 2}));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 4);

    // The last argument lets a value equal to an end count as between. Without it, 9 against 9 and
    // 1, or 5 against 5 and 5, is not between.
    EXPECT_FALSE(clsVCATraceTestAccess::IsBetween(9, 9, 1, false));
    EXPECT_TRUE(clsVCATraceTestAccess::IsBetween(9, 9, 1, true));
    EXPECT_FALSE(clsVCATraceTestAccess::IsBetween(5, 5, 5, false));
    EXPECT_TRUE(clsVCATraceTestAccess::IsBetween(5, 5, 5, true));
    EXPECT_TRUE(clsVCATraceTestAccess::IsBetween(4, 1, 9, false));
}

namespace {

QByteArray circleRecords(int points, int radius)
{
    QByteArray out;
    for (int i = 0; i < points; ++i)
        out += (i % 10 == 0 ? (i ? "\nR=" : "R=") : ";") + QByteArray::number(radius);
    return out + "\n";
}

// Radius records in hundredths of an a x b mm ellipse, and the values back.
QByteArray ellipseRecords(int points, double a, double b, std::vector<int> &radii)
{
    const double pi = std::acos(-1.0);
    QByteArray out;
    for (int i = 0; i < points; ++i) {
        const double t = 2 * pi * i / points;
        // This is the polar radius of an ellipse with half-axes a/2 and b/2 at angle t, so t = 0
        // gives a/2; the points are spaced evenly by angle.
        const double r = 1 / std::hypot(std::cos(t) / (a / 2), std::sin(t) / (b / 2));
        radii.push_back(static_cast<int>(std::lround(r * 100)));
        out += (i % 10 == 0 ? (i ? "\nR=" : "R=") : ";") + QByteArray::number(radii.back());
    }
    return out + "\n";
}

// Only lines that begin with upper-case R= count, as the two builders above write them, so the
// values come back in point order.
std::vector<int> radiusValues(const QByteArray &text)
{
    std::vector<int> values;
    for (const QByteArray &line : text.split('\n'))
        if (line.startsWith("R="))
            for (const QByteArray &v : line.mid(2).split(';'))
                values.push_back(v.toInt());
    return values;
}

} // namespace

TEST(VcaTraceFiles, ChangeFrameBRewritesTheStoredFile)
{
    FrameFolder folder;
    // The stored frame mixes letter cases and holds a placeholder CIRC value, an angle record and
    // a trailing lower-case r= line. The checks below therefore show which lines the rewrite
    // replaces and which it keeps.
    const QByteArray stored = "FMFR=Acme\nHBOX=1;1\nvbox=2;2\nVBOX=3;3\nCIRC=?;?\nFEDAX=0;0\nTRCFMT=1;36;E;R;F\n" +
                              circleRecords(36, 2500) + "A=1;2\nTRCFMT=1;36;E;L;F\n" + circleRecords(36, 2000) +
                              "r=5\n";
    const QString path = testsupport::writeFile(folder.file(QStringLiteral("C1.Frame")), stored);

    clsVCATrace t;
    // Method 2 keeps the height: the outline is only resampled and measured.
    ASSERT_TRUE(t.ChangeFrameB(QStringLiteral("C1"), 2, 30));
    EXPECT_EQ(t.B(0), 50); // the object keeps the values read before the change
    const QByteArray text = testsupport::readFile(path);
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_GE(lines.size(), 14);
    EXPECT_EQ(lines[0], "FMFR=Acme");
    // HBOX gets each eye's width with two decimals: radii of 2500 and 2000 give 50 and 40 mm.
    EXPECT_EQ(lines[1], "HBOX=50.00;40.00");
    EXPECT_EQ(lines[2], "vbox=2;2"); // another letter case is not replaced
    EXPECT_EQ(lines[3].left(5), "VBOX=");
    EXPECT_EQ(lines[4].left(5), "CIRC=");
    EXPECT_EQ(lines[5], "FEDAX=0.00;0.00");
    EXPECT_EQ(lines[6], "TRCFMT=1;36;E;R;F");
    // With 36 points, the right eye's new records fill lines[7] to lines[10], and the last of them
    // holds six values.
    EXPECT_EQ(lines[7], "R=2500;2500;2500;2500;2500;2500;2500;2500;2500;2500");
    EXPECT_EQ(lines[10], "R=2500;2500;2500;2500;2500;2500");
    EXPECT_EQ(lines[11], "A=1;2"); // angle records stay, the old radius records are gone
    EXPECT_EQ(lines[12], "TRCFMT=1;36;E;L;F");
    EXPECT_EQ(lines[13], "R=2000;2000;2000;2000;2000;2000;2000;2000;2000;2000");
    // The lower-case r= line stays, and the rewrite ends the text with one more line break.
    EXPECT_TRUE(text.endsWith("\nr=5\n\n"));
    EXPECT_FALSE(text.contains("FED="));

    // Method 1 stretches the lower half towards the new height.
    ASSERT_TRUE(t.ChangeFrameB(QStringLiteral("C1"), 1, 40));
    clsVCATrace again;
    ASSERT_TRUE(again.LoadVCATrace(QStringLiteral("C1")));
    EXPECT_NEAR(again.B(0), 40, 0.3);
    EXPECT_NEAR(again.A(0), 50, 0.3);
}

TEST(VcaTraceFiles, ChangeFrameBResamplesWithoutLosingAPoint)
{
    // A 1,200-point ellipse whose rays at even angles run through the ends of
    // its edges: no point may fall to the centre.
    FrameFolder folder;
    std::vector<int> stored;
    const QString path = testsupport::writeFile(folder.file(QStringLiteral("E.Frame")),
                                                "TRCFMT=1;1200;E;R;F\n" + ellipseRecords(1200, 55.13, 33.46, stored));
    clsVCATrace t;
    ASSERT_TRUE(t.ChangeFrameB(QStringLiteral("E"), 2, 36));
    const std::vector<int> resampled = radiusValues(testsupport::readFile(path));
    // Resampling keeps the point count and moves no radius by more than 2 hundredths.
    ASSERT_EQ(resampled.size(), stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i)
        EXPECT_NEAR(resampled[i], stored[i], 2) << "point " << i;
}

TEST(VcaTraceFiles, ChangeFrameBWithoutOutlineOrFile)
{
    FrameFolder folder;
    clsVCATrace t;
    EXPECT_FALSE(t.ChangeFrameB(QStringLiteral("missing"), 1, 30));
    const QString path = testsupport::writeFile(folder.file(QStringLiteral("N.Frame")), "HBOX=1;1\nFED=2;2\n");
    ASSERT_TRUE(t.ChangeFrameB(QStringLiteral("N"), 1, 30));
    // A file without an outline still counts as changed: its HBOX and FED values become ?;? and an
    // empty line is added at the end.
    EXPECT_EQ(testsupport::readFile(path), QByteArray("HBOX=?;?\nFED=?;?\n\n"));
}

TEST(VcaTraceFiles, ChangeFrameBKeepsTheUnitsOfFormat5)
{
    FrameFolder folder;
    const QString path = testsupport::writeFile(folder.file(QStringLiteral("M5.Frame")),
                                                "TRCFMT=5;36;E;R;F\n" + circleRecords(36, 25) + "TRCFMT=5;36;E;L;F\n" +
                                                    circleRecords(36, 20));
    clsVCATrace t;
    ASSERT_TRUE(t.ChangeFrameB(QStringLiteral("M5"), 2, 44)); // resampled only
    // Format 5 radii are written back in millimetres with two decimals, not as hundredths.
    EXPECT_TRUE(testsupport::readFile(path).contains("\nR=25.00;25.00;"));
    clsVCATrace again;
    ASSERT_TRUE(again.LoadVCATrace(QStringLiteral("M5")));
    EXPECT_NEAR(again.A(0), 50, 0.3); // millimetres, not hundredths of them
    EXPECT_NEAR(again.A(1), 40, 0.3);

    ASSERT_TRUE(t.ChangeFrameB(QStringLiteral("M5"), 1, 44));
    ASSERT_TRUE(again.LoadVCATrace(QStringLiteral("M5")));
    EXPECT_NEAR(again.B(0), 44, 0.3);
}
