#pragma once
// An editor host whose redraw measures the outline and the shelf with the
// real background drawing, and whose drill box check and one-shot undo are
// scripted: a refused check tells the user and arms the undo, which runs
// at the next tick of the undo timer.

#include "editor/core/shape_editor_state.h"
#include "editor/view/trace_measures.h"
#include "support/fake_shape_editor.h"

#include <QRegularExpression>

#include <functional>

class MeasuringHost : public testsupport::RecordingEditorHost
{
public:
    explicit MeasuringHost(ShapeEditorState &s) : state(s) {}

    ShapeEditorState &state;
    // The box check of feature k; none: every feature passes.
    std::function<bool(int k)> drillInside;
    std::function<void()> onAdjustDrillFeatures;
    bool undoPending = false;

    void RefreshShape() override
    {
        RecordingEditorHost::RefreshShape();
        ::DrawTraceInBackGround(state, *this);
        ::DrawShelfInBackGround(state, *this);
    }
    void CenterDrillDataChanged(int k, bool skipBoxCheck) override
    {
        log << QStringLiteral("CenterDrillDataChanged(%1,%2)").arg(k).arg(skipBoxCheck ? 1 : 0);
    }
    void AdjustDrillFeaturesToEdge() override
    {
        log << QStringLiteral("AdjustDrillFeaturesToEdge");
        if (onAdjustDrillFeatures)
            onAdjustDrillFeatures();
    }
    bool CheckDrillInsideBox(int k) override
    {
        log << QStringLiteral("CheckDrillInsideBox(%1)").arg(k);
        if (!drillInside || drillInside(k))
            return true;
        MessageBox(QStringLiteral("Invalid Drill Position"), platform::Buttons::Ok, QString(),
                   platform::Icon::Critical);
        undoPending = true;
        return false;
    }
    void DrawDrillFeatures() override { log << QStringLiteral("DrawDrillFeatures"); }
    bool RefusalUndoPending() override { return undoPending; }
    void CancelRefusalUndo() override
    {
        log << QStringLiteral("CancelRefusalUndo");
        undoPending = false;
    }
    void SetTimerEnabled(EditorTimer timer, bool enabled) override
    {
        if (timer == EditorTimer::Timer1)
            log << QStringLiteral("Timer1(%1)").arg(enabled ? 1 : 0);
    }
    void HideFirstShelfHandle() override { log << QStringLiteral("HideFirstShelfHandle"); }
    // The undo timer's tick.
    void TickUndoTimer()
    {
        if (!undoPending)
            return;
        undoPending = false;
        state.WithdrawRefusedChange(*this);
    }
    int count(const QString &entry) const { return int(log.count(entry)); }
};
