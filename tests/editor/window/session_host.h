/*
 * A recording editor host and a gtest fixture for driving the shape editor's load. SessionHost
 * appends the name of each window operation to the inherited log, counts unloads, keeps Timer1's
 * enabled flag and, once linked to a state, may clear that state's drill-not-loaded flag.
 * EditorRun resets the app globals around each test, sets the app path to a temporary folder and
 * links the host to its state in SetUp. Tests fill the host's record with record(), then call
 * load(), which resets the state and controls before LoadShapeEditor reads the record.
 */
#pragma once
// A recording host for the editor's run: the window's operations log themselves.

#include "base/app_globals.h"
#include "editor/window/editor_session.h"
#include "platform/settings_store.h"
#include "records/record_editor_link.h"
#include "support/fake_shape_editor.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

class SessionHost : public testsupport::RecordingEditorHost
{
public:
    int unloads = 0;
    bool timer1 = false;
    // The comma operator does both: it counts the unload and logs it.
    void UnloadWindow() override { ++unloads, log << QStringLiteral("UnloadWindow"); }
    double GetScreenPixelsPerMM() override { return 4.0; }
    void ZoomToLifeSize() override { log << QStringLiteral("ZoomToLifeSize"); }
    void LoadOverlayPicture() override { log << QStringLiteral("LoadOverlayPicture"); }
    // Set: what the window's store of the overlay does besides.
    std::function<void()> overlayStored;
    void SaveOverlayPicture() override
    {
        log << QStringLiteral("SaveOverlayPicture");
        if (overlayStored)
            overlayStored();
    }
    ShapeEditorState *state = nullptr; // the run's state, for the drill loader
    bool drillsLoad = true;
    void LoadDrillFeatures() override
    {
        log << QStringLiteral("LoadDrillFeatures");
        // The drill flag changes only when SetUp has linked a state and drillsLoad is true;
        // setting drillsLoad false leaves DrillFeaturesNotLoaded as it was.
        if (state && drillsLoad)
            state->DrillFeaturesNotLoaded = false;
    }
    void RemoveMultipleShelves() override { log << QStringLiteral("RemoveMultipleShelves"); }
    void ApplyBoxSizeAdjustment() override { log << QStringLiteral("ApplyBoxSizeAdjustment"); }
    void DrawTraceHandles() override { log << QStringLiteral("DrawTraceHandles"); }
    void DrawShelfHandles() override { log << QStringLiteral("DrawShelfHandles"); }
    void SetTimerEnabled(EditorTimer timer, bool enabled) override
    {
        // Only Timer1 is tracked; calls for any other timer are ignored.
        if (timer == EditorTimer::Timer1)
            timer1 = enabled;
    }
};

class EditorRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app::resetToDefaults();
        app::setAppPath(folder.path());
        app::CurrentRecordId = QStringLiteral("7");
        host.state = &state;
    }
    void TearDown() override { app::resetToDefaults(); }

    // A record of the right eye: an outline of `points` radii of 20 (own
    // angles when asked) and a shelf of 30 radii of 21 unless none.
    void record(int points, bool ownAngles = false, bool shelf = true)
    {
        QStringList radii, angles;
        for (int i = 0; i < points; ++i) {
            radii << QStringLiteral("20");
            // Evenly spaced angles, e.g. 36 points give 0, 10, … 350.
            angles << QString::number(i * 360.0 / points);
        }
        host.record.fields[records::exchange::RTraceData] = radii.join(QLatin1Char(';'));
        // Without its own angles the field is left empty.
        host.record.fields[records::exchange::RTraceAngles] = ownAngles ? angles.join(QLatin1Char(';')) : QString();
        host.record.fields[records::exchange::RShelfData] =
            shelf ? QStringList(30, QStringLiteral("21")).join(QLatin1Char(';')) : QString();
    }
    bool load(const QString &mode, ImageImporter *importer = nullptr)
    {
        host.record.editAction = mode;
        // Resetting first keeps one load in a test from carrying into the next.
        state.ResetToLoadValues();
        controls = EditorControls();
        return LoadShapeEditor(state, controls, host, importer, run.path());
    }
    // The loaded editor shown on the magnified tab at twice life size, no point selected.
    template <class Editor> void showMagnified(Editor &editor)
    {
        editor.resize(1000, 760);
        editor.show();
        // At least twice life size: a LifeSizeScale of 0.5 gives 2, and 1.5 gives 3.
        editor.state.ViewScale = std::max(editor.state.LifeSizeScale, 1.0) * 2;
        editor.SSTab2->setCurrentIndex(1);
        std::fill(editor.state.TracePointSelected.begin(), editor.state.TracePointSelected.end(), false);
    }
    // Gives -1 for an entry not logged, so tests can compare the order of two entries.
    int logIndex(const char *entry) const { return int(host.log.indexOf(QString::fromLatin1(entry))); }

    testsupport::FreshSettings settings;
    QTemporaryDir folder;
    QTemporaryDir run;
    ShapeEditorState state;
    EditorControls controls;
    SessionHost host;
};
