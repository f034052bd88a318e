/*
 * Checks the handoff between the shape editor's state and the record fields through a recording
 * host. Outline, shelf and edge-finish texts are loaded into ShapeEditorState and saved back per
 * eye mode. app::EyeEditMode picks the eye: the Eyes table maps modes 0 and 3 to the right-eye
 * fields and mode 1 to the left, and mode 3 saves also write a mirrored copy to the left. The
 * fixture resets app globals around each test and exposes record fields by index. The host logs
 * the calls it receives, so tests can check which were made and in what order.
 */
#include "base/app_globals.h"
#include "editor/core/outline_handoff.h"
#include "support/editor_state_fixture.h"
#include "records/record_editor_link.h"
#include "support/fake_shape_editor.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace ex = records::exchange;

namespace
{

// n angles starting at `first` degrees, 360 / n apart, wrapping past 360.
QString anglesFrom(double first, int n)
{
    // Example: first 90 with n 4 gives 90;180;270;0. With n 400 each step is 0.9, so entry 300 is
    // 90 + 270 = 360, which wraps to 0, the smallest angle.
    QStringList items;
    for (int i = 0; i < n; ++i) {
        double a = first + i * 360.0 / n;
        // A single wrap is enough while first is below 360, since i * 360 / n stays below 360.
        if (a >= 360)
            a -= 360;
        items << QString::number(a);
    }
    return items.join(QLatin1Char(';'));
}

// Field indices of one eye for an edit mode. Mode 3 reads the right eye's fields, like mode 0.
struct EyeFields {
    int mode;
    int trace, traceAngles, shelf, shelfAngles, bevel;
};
const EyeFields Eyes[] = {
    {0, ex::RTraceData, ex::RTraceAngles, ex::RShelfData, ex::RShelfAngles, ex::RBevelDetail},
    {1, ex::LTraceData, ex::LTraceAngles, ex::LShelfData, ex::LShelfAngles, ex::LBevelDetail},
    {3, ex::RTraceData, ex::RTraceAngles, ex::RShelfData, ex::RShelfAngles, ex::RBevelDetail},
};

class HandoffTest : public ::testing::Test
{
protected:
    void SetUp() override { app::resetToDefaults(); }
    void TearDown() override { app::resetToDefaults(); }

    // Returns a reference into the host's record, so tests seed and read the stored texts in
    // place.
    QString &field(int index) { return host.record.fields[std::size_t(index)]; }

    ShapeEditorState state;
    testsupport::RecordingEditorHost host;
};

TEST_F(HandoffTest, OutlineLoadsEvenOrUnevenFromTheEditedEye)
{
    struct Case {
        QString angles;
        bool uneven;
    };
    // All four cases load 400 radii, and only 400 matching angles make the outline uneven. 399
    // entries, 401 entries from the trailing separator, or no text all load as evenly spaced.
    const Case cases[] = {
        {anglesFrom(90, 400), true},
        {anglesFrom(90, 399), false},
        {anglesFrom(90, 400) + QLatin1Char(';'), false}, // a trailing ";" is one more entry
        {QString(), false},
    };
    for (const EyeFields &eye : Eyes) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "mode " << eye.mode << ", " << c.angles.count(';') + 1 << " angles");
            app::EyeEditMode = eye.mode;
            host.record.fields = {};
            QStringList radii;
            for (int i = 0; i < 400; ++i)
                radii << QString::number(20 + i % 7);
            field(eye.trace) = radii.join(';');
            field(eye.traceAngles) = c.angles;
            // Runs before each load so every case loads into a reset state.
            state.ResetToLoadValues();

            LoadTraceData(state, host);

            ASSERT_EQ(state.TraceRadii.size(), 400u);
            EXPECT_EQ(state.IsTraceUnevenlySpaced(), c.uneven);
            if (c.uneven) {
                // Rotated to start at the smallest angle: entry 300 held angle 0.
                EXPECT_EQ(state.TraceAngles.front(), 0);
                EXPECT_TRUE(std::is_sorted(state.TraceAngles.begin(), state.TraceAngles.end()));
                // Entry 300 held 20 + 300 % 7 = 20 + 6 = 26.
                EXPECT_EQ(state.TraceRadii.front(), 20 + 300 % 7);
            } else {
                EXPECT_EQ(state.TraceAngles, std::vector<double>{0.0});
                // Stored order is kept: entry 1 is 20 + 1 % 7 = 21.
                EXPECT_EQ(state.TraceRadii[1], 21);
            }
            // In both branches the original copies equal the loaded lists.
            EXPECT_EQ(state.OriginalTraceRadii, state.TraceRadii);
            EXPECT_EQ(state.OriginalTraceAngles, state.TraceAngles);
        }
    }
}

// Three values load as no outline, and a save that finds none keeps them as
// stored; an outline of four values saved as none is emptied.
TEST_F(HandoffTest, ThreeValuesLoadAsAbsentAndSaveAsStored)
{
    for (const EyeFields &eye : Eyes) {
        SCOPED_TRACE(eye.mode);
        app::EyeEditMode = eye.mode;
        host.record.fields = {};
        field(eye.trace) = QStringLiteral("25;25;25");
        field(eye.traceAngles) = QStringLiteral("0;120;240");
        state.ResetToLoadValues();
        // Label 13 is preset so the test can see the load blank it.
        host.labels[13] = QStringLiteral("Shape:");

        LoadTraceData(state, host);
        EXPECT_EQ(host.labels[13], QString());
        // Three stored values load as three zero radii with evenly spaced angles, while the
        // original copy is a single zero.
        EXPECT_EQ(state.TraceRadii, std::vector<double>(3, 0.0));
        EXPECT_EQ(state.TraceAngles, std::vector<double>{0.0});
        EXPECT_EQ(state.OriginalTraceRadii, std::vector<double>{0.0});

        // Saving this absent outline leaves the stored three values and their angles untouched.
        SaveOMATrace(state, host);
        EXPECT_EQ(field(eye.trace), QStringLiteral("25;25;25"));
        EXPECT_EQ(field(eye.traceAngles), QStringLiteral("0;120;240"));

        // With four stored values, the same absent outline clears both texts.
        field(eye.trace) = QStringLiteral("25;25;25;25");
        SaveOMATrace(state, host);
        EXPECT_EQ(field(eye.trace), QString());
        EXPECT_EQ(field(eye.traceAngles), QString());
    }
}

TEST_F(HandoffTest, ShelvesThatAreNoShelf)
{
    struct Case {
        QString shelf;
        bool labelBlanked;
    };
    // Each case loads as no shelf: all zeros, a list holding -2, a single value, or no text. Only
    // the last two also blank label 14.
    const Case cases[] = {
        {QStringLiteral("0;0;0;0"), false},
        {QStringLiteral("1;0.5;1;-2"), false},
        {QStringLiteral("22.5"), true},
        {QString(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shelf.toStdString());
        app::EyeEditMode = 0;
        field(ex::RShelfData) = c.shelf;
        field(ex::RShelfAngles) = QStringLiteral("0;90;180;270");
        host.labels[14] = QStringLiteral("Shelf:");
        // Leftover shelf lists are seeded so the test sees them replaced by the single-zero form.
        state.ShelfRadii = {5, 6};
        state.OriginalShelfRadii = {5, 6};

        LoadShelfData(state, host);

        EXPECT_EQ(state.ShelfRadii, std::vector<double>{0.0});
        EXPECT_EQ(state.ShelfAngles, std::vector<double>{0.0});
        EXPECT_EQ(state.OriginalShelfRadii, std::vector<double>{0.0});
        EXPECT_EQ(state.OriginalShelfAngles, std::vector<double>{0.0});
        EXPECT_EQ(host.labels[14].isEmpty(), c.labelBlanked);
    }
}

TEST_F(HandoffTest, AShelfWithAngles)
{
    app::EyeEditMode = 1;
    // Stored angles 180, 270, 0, 90 are rotated to start at 0, giving radii 21, 0.5, 19, 20. The
    // 0.5 radius is kept here, unlike the list with -2 above.
    field(ex::LShelfData) = QStringLiteral("19;20;21;0.5");
    field(ex::LShelfAngles) = QStringLiteral("180;270;0;90");
    LoadShelfData(state, host);
    EXPECT_EQ(state.ShelfRadii, (std::vector<double>{21, 0.5, 19, 20}));
    EXPECT_EQ(state.ShelfAngles, (std::vector<double>{0, 90, 180, 270}));
    EXPECT_EQ(state.OriginalShelfRadii, state.ShelfRadii);
}

TEST_F(HandoffTest, SegmentTexts)
{
    // Builds a right-eye segment of a type with start and end in degrees.
    const auto seg = [](const char *type, double start, double end) {
        return EdgeFinishSegment{QStringLiteral("R"), QString::fromLatin1(type), start, end};
    };
    struct Case {
        QString text;
        bool defaultSegment;
        SegmentList segments; // 1..n
    };
    // Stored values are hundredths of a degree: 1050 and 2099 give 10.5 and 20.99. A line with
    // fewer than three fields is dropped, a start and end of 0 and 0 become 0 to 360, and an empty
    // type becomes one space. A text with no segment asks the host for a default segment only when
    // it is empty or has no ';'.
    const Case cases[] = {
        {QString(), true, {}},
        {QStringLiteral("1 0 0"), true, {}},
        {QStringLiteral("1;0;0"), false, {seg("1", 0, 360)}},
        {QStringLiteral("1;1000\n3;1050;2099"), false, {seg("3", 10.5, 20.99)}},
        {QStringLiteral("1;1000;10000\r\n3;0;0\r\n"), false, {seg("1", 10, 100), seg("3", 0, 360)}},
        {QStringLiteral(";12345;5"), false, {seg(" ", 123.45, 0.05)}},
        {QStringLiteral("1;2.5;0"), false, {seg("1", 0.02, 0)}}, // 0.025 rounds to even
        {QStringLiteral(";"), false, {}},
        {QStringLiteral("1;2\n3;4"), false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        app::EyeEditMode = 3;
        // Clearing the log per case means the default-segment call is checked for this case alone.
        host.log.clear();
        field(ex::RBevelDetail) = c.text;
        state.EdgeFinishSegments.append(seg("1", 1, 2)); // left from before: never kept

        LoadBevelData(state, host);

        EXPECT_EQ(host.log.contains(QStringLiteral("CreateBevelOnStartup")), c.defaultSegment);
        // The loaded list starts with the entry EmptySegmentList gives, followed by the parsed
        // segments.
        SegmentList expected = EmptySegmentList();
        expected += c.segments;
        EXPECT_EQ(state.EdgeFinishSegments, expected);
    }
}

TEST_F(HandoffTest, SegmentsOfTheLeftEyeAreMarkedLeft)
{
    app::EyeEditMode = 1;
    field(ex::LBevelDetail) = QStringLiteral("3;100;200");
    LoadBevelData(state, host);
    // The list holds the leading entry and the parsed segment, which takes status L from the
    // edited eye.
    ASSERT_EQ(state.EdgeFinishSegments.size(), 2);
    EXPECT_EQ(state.EdgeFinishSegments[1].Status, QStringLiteral("L"));
}

TEST_F(HandoffTest, BothEyesSaveTheRightSegmentAndItsMirror)
{
    app::EyeEditMode = 3;
    // Right values are written as hundredths: 10 and 100 give 1000 and 10000, and 0.29 gives 29.
    state.EdgeFinishSegments.append({QStringLiteral("R"), QStringLiteral("1"), 10, 100});
    state.EdgeFinishSegments.append({QStringLiteral("R"), QStringLiteral("3"), 0.29, 123.45});
    SaveBevelData(state, host);
    EXPECT_EQ(field(ex::RBevelDetail), QStringLiteral("1;1000;10000\n3;29;12345"));
    // The mirror maps start s and end e to 180 - e and 180 - s. So 10 to 100 becomes 80 to 170,
    // and 0.29 to 123.45 becomes 56.55 to 179.71.
    EXPECT_EQ(field(ex::LBevelDetail), QStringLiteral("1;8000;17000\n3;5655;17971"));
}

TEST_F(HandoffTest, SegmentsGoToTheEditedEyeOnly)
{
    for (int mode : {0, 1}) {
        app::EyeEditMode = mode;
        host.record.fields = {};
        // Both texts are seeded so the test sees which one the save replaces and which it leaves.
        field(ex::RBevelDetail) = field(ex::LBevelDetail) = QStringLiteral("old");
        state.EdgeFinishSegments = EmptySegmentList();
        state.EdgeFinishSegments.append({QStringLiteral("R"), QStringLiteral("1"), 0, 360});
        SaveBevelData(state, host);
        // A 0 to 360 segment is written as 0 and 36000.
        EXPECT_EQ(field(mode == 0 ? ex::RBevelDetail : ex::LBevelDetail), QStringLiteral("1;0;36000"));
        EXPECT_EQ(field(mode == 0 ? ex::LBevelDetail : ex::RBevelDetail), QStringLiteral("old"));
    }
}

TEST_F(HandoffTest, NoSegmentLeftAfterTheExitCheckEmptiesTheText)
{
    app::EyeEditMode = 3;
    field(ex::RBevelDetail) = field(ex::LBevelDetail) = QStringLiteral("1;0;0");
    state.EdgeFinishSegments.append({QStringLiteral("R"), QStringLiteral("2"), 0, 360});
    // The host's exit check empties the segments during the save. Both eyes' texts then come out
    // empty, and the host sees only the check and the refresh.
    host.onCheckBevelOnExit = [this] { state.EdgeFinishSegments = EmptySegmentList(); };
    SaveBevelData(state, host);
    EXPECT_EQ(field(ex::RBevelDetail), QString());
    EXPECT_EQ(field(ex::LBevelDetail), QString());
    EXPECT_EQ(host.log, (QStringList{"CheckBevelOnExit", "RefreshBoth"}));
}

// Millimetres and degrees are stored to 2 places, halves to even, as imported lists are written.
TEST_F(HandoffTest, ValueListTextWritesTwoPlaces)
{
    // 20.125 and 20.135 round to 20.12 and 20.14. Values below 1 lose the leading zero (.12, .00),
    // and -3 keeps its sign as -3.00.
    EXPECT_EQ(ValueListText({25, 24.5, 0.1234567890125, 20.125, 20.135, 25.751397657395, -3, 1e-13}),
              QStringLiteral("25.00;24.50;.12;20.12;20.14;25.75;-3.00;.00"));
    EXPECT_EQ(ValueListText({}), QString());
    // Spaces inside an entry are dropped, so " 2 4.5" reads 24.5. Empty or unreadable entries give
    // 0, and "1e2;" still reads as 100.
    EXPECT_EQ(ReadValueList(QStringList{"25", " 2 4.5", "", "x", "1e2;"}),
              (std::vector<double>{25, 24.5, 0, 0, 100}));
}

class SaveTest : public HandoffTest
{
protected:
    // Reseeds before every case, and is called again inside loops: record 12, an evenly spaced
    // outline 10, 20, 30, 40, no shelf, and old texts in all 41 fields.
    void SetUp() override
    {
        HandoffTest::SetUp();
        app::CurrentRecordId = QStringLiteral("12");
        state.TraceRadii = {10, 20, 30, 40};
        state.TraceAngles = {0.0};
        state.ShelfRadii = {0.0};
        state.ShelfAngles = {0.0};
        state.ShapeA = 50;
        state.ShapeB = 24.5;
        state.ShapeC = 157.0796;
        state.ShapeED = 0.005;
        state.ShapeEDA = 90;
        // Every field starts with distinct text, so a comparison shows exactly which fields a save
        // touched.
        for (int i = 0; i < 41; ++i)
            field(i) = QStringLiteral("old%1").arg(i);
        // Z heights stored without angles. Mode 3 keeps them and mirrors them to the left as
        // 3;2;1;4, while mode 0 with angles stored clears both.
        field(ex::RZData) = QStringLiteral("1;2;3;4");
        field(ex::RZAngles) = QString();
        // Both eyes had a shelf, which the edit removed.
        field(ex::RShelfData) = QStringLiteral("20;21;22;23");
        field(ex::LShelfData) = QStringLiteral("20;21;22;23");
    }
};

// An eye stored without a shelf (no text, or a list of zeros) keeps its text
// when the editor has no shelf either (none, or zeros); a shelf the editor
// has is written.
TEST_F(SaveTest, StoredNoShelfKeepsItsText)
{
    for (int mode : {0, 1, 3}) {
        for (const char *stored : {"", "0;0;0;0"}) {
            SCOPED_TRACE(mode);
            SCOPED_TRACE(stored);
            SetUp();
            app::EyeEditMode = mode;
            // Pairs the two forms crosswise: stored zeros meet an editor shelf of one zero, and
            // stored empty text meets four zeros.
            state.ShelfRadii.assign(stored[0] ? 1 : 4, 0.0);
            field(ex::RShelfData) = field(ex::LShelfData) = QString::fromLatin1(stored);
            field(ex::RShelfAngles) = field(ex::LShelfAngles) = QStringLiteral("angles");
            SaveOMATrace(state, host);
            for (int f : {ex::RShelfData, ex::LShelfData})
                EXPECT_EQ(field(f), QString::fromLatin1(stored));
            for (int f : {ex::RShelfAngles, ex::LShelfAngles})
                EXPECT_EQ(field(f), QStringLiteral("angles"));

            // Once the editor has a real shelf, the save writes it to the edited eye's field.
            state.ShelfRadii = {30, 31, 32, 33};
            SaveOMATrace(state, host);
            EXPECT_EQ(field(mode == 1 ? ex::LShelfData : ex::RShelfData), QStringLiteral("30.00;31.00;32.00;33.00"));
            if (mode == 3) {
                // Mode 3 mirrors the four evenly spaced radii: left 0 takes right 180 (32), 90
                // stays 31, 180 takes right 0 (30), and 270 stays 33.
                EXPECT_EQ(field(ex::LShelfData), QStringLiteral("32.00;31.00;30.00;33.00"));
            }
        }
    }
}

TEST_F(SaveTest, FieldsWrittenPerEyeMode)
{
    for (int mode : {0, 1, 3}) {
        SCOPED_TRACE(mode);
        SetUp();
        app::EyeEditMode = mode;
        // Only mode 0 gets stored Z angles, and with them the save clears the right eye's Z data
        // and angles.
        if (mode == 0)
            field(ex::RZAngles) = QStringLiteral("0;90;180;270");
        // The expected fields start as a copy of the seeded ones, and put lists only what the save
        // changes.
        const auto old = host.record.fields;

        SaveOMATrace(state, host);

        auto expected = old;
        const auto put = [&expected](int index, const char *text) { expected[std::size_t(index)] = text; };
        if (mode == 0 || mode == 3) {
            put(ex::RTraceData, "10.00;20.00;30.00;40.00");
            put(ex::RTraceAngles, "");
            put(ex::RShelfData, "");
            put(ex::RShelfAngles, "");
        }
        if (mode == 0) {
            put(ex::RZData, ""); // the Z heights of the old outline, with their angles
            put(ex::RZAngles, "");
        }
        if (mode == 1) {
            put(ex::LTraceData, "10.00;20.00;30.00;40.00");
            put(ex::LTraceAngles, "");
            put(ex::LShelfData, "");
            put(ex::LShelfAngles, "");
            put(ex::LZData, "");
            put(ex::LZAngles, "");
        }
        if (mode == 3) {
            // The outline mirrors as in the shelf case: 10, 20, 30, 40 at 0, 90, 180, 270 becomes
            // 30, 20, 10, 40. The Z heights 1;2;3;4 become 3;2;1;4.
            put(ex::LTraceData, "30.00;20.00;10.00;40.00");
            put(ex::LTraceAngles, "");
            put(ex::LShelfData, "");
            put(ex::LShelfAngles, "");
            put(ex::LZData, "3;2;1;4");
            put(ex::LZAngles, "");
        }
        // The edited eye's bevel text is emptied; mode 3 empties both.
        put(mode == 1 ? ex::LBevelDetail : ex::RBevelDetail, "");
        if (mode == 3)
            put(ex::LBevelDetail, "");
        for (int i = 0; i < 41; ++i)
            EXPECT_EQ(host.record.fields[std::size_t(i)], expected[std::size_t(i)]) << "field " << i;

        // The measures of the stored outline, as the record measures it, reach both eyes whatever the mode.
        for (int eye = 0; eye < 2; ++eye) {
            // The measures differ from ShapeA to ShapeEDA in the state and match the four stored
            // radii. A is 10 + 30 = 40 and B is 20 + 40 = 60. C is the perimeter of the four
            // chords: 22.36 + 36.06 + 50 + 41.23 = 149.65.
            EXPECT_EQ(host.record.MeasureText(records::Measure::A, eye), QStringLiteral("40.00"));
            EXPECT_EQ(host.record.MeasureText(records::Measure::B, eye), QStringLiteral("60.00"));
            EXPECT_EQ(host.record.MeasureText(records::Measure::C, eye), QStringLiteral("149.65"));
            EXPECT_EQ(host.record.MeasureText(records::Measure::ED, eye), QStringLiteral("80.00"));
            EXPECT_EQ(host.record.MeasureText(records::Measure::EDA, eye), QStringLiteral("90.00"));
        }
    }
}

TEST_F(SaveTest, BothEyesMirrorOutlineShelfAndAnglesIntoTheLeftEye)
{
    app::EyeEditMode = 3;
    state.TraceRadii = {20, 21, 22, 23};
    // Angles out of order are sorted with their radii from the smallest angle, 10, giving radii
    // 23, 20, 21, 22.
    state.TraceAngles = {90, 180, 270, 10};
    state.ShelfRadii = {18, 19, 0, 17};
    state.ShelfAngles = {0, 90, 180, 270};
    field(ex::RZData) = QString();

    SaveOMATrace(state, host);

    // Stored in ascending angle order from the smallest angle.
    EXPECT_EQ(field(ex::RTraceData), QStringLiteral("23.00;20.00;21.00;22.00"));
    EXPECT_EQ(field(ex::RTraceAngles), QStringLiteral("10.00;90.00;180.00;270.00"));
    EXPECT_EQ(field(ex::RShelfData), QStringLiteral("18.00;19.00;.00;17.00"));
    EXPECT_EQ(field(ex::RShelfAngles), QStringLiteral(".00;90.00;180.00;270.00"));
    // Mirrored angles ascend again from the smallest.
    EXPECT_EQ(field(ex::LTraceAngles), QStringLiteral("0;90;170;270"));
    EXPECT_EQ(field(ex::LTraceData), QStringLiteral("21.00;20.00;23.00;22.00"));
    // The shelf starts from its smallest mirrored angle that has a radius.
    EXPECT_EQ(field(ex::LShelfData), QStringLiteral("19.00;18.00;17.00;.00"));
    EXPECT_EQ(field(ex::LShelfAngles), QStringLiteral("90;180;270;0"));
    // The right eye had no Z data, so the left gets none.
    EXPECT_EQ(field(ex::LZData), QString());
    EXPECT_EQ(field(ex::LZAngles), QString());
}

TEST_F(SaveTest, HostCallsComeInOrder)
{
    app::EyeEditMode = 3;
    state.DrillFeaturesNotLoaded = false;
    SaveOMATrace(state, host);
    // The save removes the box adjustment first, hands drill rows right then left, and ends with
    // the bevel check and a refresh of both eyes.
    EXPECT_EQ(host.log, (QStringList{"RemoveBoxSizeAdjustment", "ChangeDrillRows(R,0)", "ChangeDrillRows(L,0)",
                                     "CheckBevelOnExit", "RefreshBoth"}));
}

// The features go to the record, never to the table: in place of the edited
// eyes' rows when they were read, beside them (only those made) when not.
TEST_F(SaveTest, DrillFeaturesAreHandedToTheRecord)
{
    struct Case {
        const char *recordId;
        int eyeMode;
        bool notLoaded;
        bool features;
        QStringList handed;
        int rightRows, leftRows; // -1: none handed for the side
    };
    // When features were loaded, each edited eye is handed rows, even with none made and even for
    // the unsaved record -1. When they were not loaded, nothing is handed if none were made, and
    // otherwise the calls carry 1 instead of 0.
    const Case cases[] = {
        {"12", 0, false, true, {"ChangeDrillRows(R,0)"}, 1, -1},
        {"12", 0, false, false, {"ChangeDrillRows(R,0)"}, 0, -1},
        {"-1", 1, false, true, {"ChangeDrillRows(L,0)"}, -1, 1},
        {"12", 3, false, true, {"ChangeDrillRows(R,0)", "ChangeDrillRows(L,0)"}, 1, 1},
        {"12", 0, true, false, {}, -1, -1},
        {"12", 3, true, true, {"ChangeDrillRows(R,1)", "ChangeDrillRows(L,1)"}, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.recordId) + " mode " + std::to_string(c.eyeMode));
        SetUp();
        host.log.clear();
        host.record.drillChanges.clear();
        app::EyeEditMode = c.eyeMode;
        app::CurrentRecordId = QString::fromLatin1(c.recordId);
        state.DrillFeaturesNotLoaded = c.notLoaded;
        // All three drill lists are emptied so only the appended hole counts.
        state.CentreDrills = state.EdgeDrills = state.BoxDrills = EmptyDrillList();
        if (c.features)
            AppendHole(state, 4, 1);
        SaveOMATrace(state, host);
        EXPECT_EQ(host.log.filter(QStringLiteral("ChangeDrillRows")), c.handed);
        const auto rows = [&](const char *side) {
            const auto change = host.record.PendingDrillRows(QString::fromLatin1(side));
            return change ? int(change->rows.size()) : -1;
        };
        EXPECT_EQ(rows("R"), c.rightRows);
        EXPECT_EQ(rows("L"), c.leftRows);
        if (c.eyeMode == 3 && c.features) {
            // In mode 3 the hole appended with 4 reaches the left with an X of -4.
            EXPECT_EQ(*host.record.drillChanges[QStringLiteral("L")].rows[0].Sets[0].X, -4) << "mirrored";
        }
        EXPECT_FALSE(field(c.eyeMode == 1 ? ex::LTraceData : ex::RTraceData).isEmpty()); // written in every case
    }
}

// Left Only over the right's features, mirrored, after an outline edit: the
// left is handed rows only once what is sent for a feature changed, its
// fields or the coordinates of its preferred reference; the references
// derived beside that one do not count.
TEST_F(SaveTest, ALeftDrilledWithTheRightsFeaturesIsHandedThemOnlyOnceTheyChange)
{
    // A left-eye edit whose drills came from the right. Rows are handed on any of these: a move in
    // the preferred reference's list, a new diameter or reference, an added hole, or the left's
    // rows giving way. A move in another reference's list does not hand them.
    const struct {
        const char *name;
        int reference;
        std::function<void(ShapeEditorState &)> change;
        bool handed;
    } cases[] = {
        {"nothing", ReferenceCenter, {}, false},
        {"edge re-derived", ReferenceCenter, [](ShapeEditorState &s) { s.EdgeDrills[1].StartX += 0.1; },
         false},
        {"centre moved", ReferenceCenter, [](ShapeEditorState &s) { s.CentreDrills[1].StartY += 0.1; }, true},
        {"centre re-derived", ReferenceShapeEdge, [](ShapeEditorState &s) { s.CentreDrills[1].StartX += 0.1; },
         false},
        {"edge moved", ReferenceShapeEdge, [](ShapeEditorState &s) { s.EdgeDrills[1].EndY += 0.1; }, true},
        {"box moved", ReferenceBoxEdge, [](ShapeEditorState &s) { s.BoxDrills[1].StartX += 0.1; }, true},
        {"diameter", ReferenceShapeEdge, [](ShapeEditorState &s) { s.CentreDrills[1].Diameter = 2; }, true},
        {"reference", ReferenceCenter,
         [](ShapeEditorState &s) { s.CentreDrills[1].PreferredReferenceMethod = ReferenceBoxEdge; }, true},
        {"one added", ReferenceCenter, [](ShapeEditorState &s) { AppendHole(s, -8, 1); }, true},
        // The left's own features gave way to the right's: its rows go.
        {"own rows given way", ReferenceCenter, [](ShapeEditorState &s) { s.LeftRowsGiveWay = true; }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        host.log.clear();
        app::EyeEditMode = 1;
        state.DrillFeaturesNotLoaded = false;
        state.DrillsFromRightEye = true;
        state.CentreDrills = state.EdgeDrills = state.BoxDrills = EmptyDrillList();
        // One hole at -4, with each list's first feature set to the case's reference. LoadedDrills
        // snapshots the three lists as the baseline for comparison.
        AppendHole(state, -4, 1);
        for (DrillList *list : {&state.CentreDrills, &state.EdgeDrills, &state.BoxDrills})
            (*list)[1].PreferredReferenceMethod = c.reference;
        state.LoadedDrills = {state.CentreDrills, state.EdgeDrills, state.BoxDrills};
        state.ShapeUnchanged = false; // the outline was edited
        // The change runs after the snapshot, so it is the only difference from the loaded lists.
        if (c.change)
            c.change(state);
        SaveOMATrace(state, host);
        EXPECT_EQ(host.log.filter(QStringLiteral("ChangeDrillRows")),
                  c.handed ? QStringList{"ChangeDrillRows(L,0)"} : QStringList());
    }
}

TEST_F(SaveTest, LoadedOutlineSavesBackUnchanged)
{
    app::EyeEditMode = 0;
    // ValueListText would write 0.333333333333 as .33, so finding the full text after the save
    // shows the stored text was kept rather than rewritten.
    field(ex::RTraceData) = QStringLiteral("25;24.5;0.333333333333;26.25;25");
    field(ex::RTraceAngles) = QStringLiteral("0;72;144;216;288");
    // Five shelf radii with four angles; the 0 radius stays in the text as stored.
    field(ex::RShelfData) = QStringLiteral("20;0;20;20;20");
    field(ex::RShelfAngles) = QStringLiteral("0;72;144;216");
    LoadTraceData(state, host);
    LoadShelfData(state, host);

    SaveOMATrace(state, host);

    EXPECT_EQ(field(ex::RTraceData), QStringLiteral("25;24.5;0.333333333333;26.25;25"));
    EXPECT_EQ(field(ex::RTraceAngles), QStringLiteral("0;72;144;216;288"));
    // Four angles for five radii read as evenly spaced: the texts stay as stored.
    EXPECT_EQ(field(ex::RShelfData), QStringLiteral("20;0;20;20;20"));
    EXPECT_EQ(field(ex::RShelfAngles), QStringLiteral("0;72;144;216"));
}

} // namespace
