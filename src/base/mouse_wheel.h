#pragma once
// The mouse wheel over the shape editor's magnified picture: wheel turns
// become zoom steps.

#include <QObject>
#include <QPointF>

#include <functional>

class QWheelEvent;

namespace mod_Quarn_MouseWheel
{

// Angle delta of one notch of a mouse wheel.
inline constexpr int WheelNotch = 120;

// The last step turned the wheel forward, away from the user.
extern bool WheelDirectionUp;
// The step counter handed to the picture's owner, which sets it back to 0.
extern long WheelDelta;
// Where the pointer was at the last step, in the picture's coordinates.
extern QPointF WheelPosition;

// Watches one picture: vertical wheel turns add up, and every full notch (120
// units) is one step, so a touchpad's many small events do not make many
// steps. Each step counts WheelDelta up (forward) or down (backward) and hands
// it to `onStep`. Wheel events over the picture are consumed: they never
// scroll a parent.
class WheelZoomFilter : public QObject
{
    Q_OBJECT
public:
    using StepHandler = std::function<void(long &wheelDelta)>;
    // Installs itself on `picture` and lives as long as it does.
    WheelZoomFilter(QObject *picture, StepHandler onStep);

    // Handles one wheel event over the picture; returns the steps taken
    // (positive forward, negative backward).
    int WindowProc(const QWheelEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QObject *m_picture;
    StepHandler m_onStep;
    int m_pending = 0; // angle delta not yet a whole notch
};

// Installs the filter on the picture; the returned filter is owned by it.
WheelZoomFilter *ActivateWheel(QObject *picture, WheelZoomFilter::StepHandler onStep);
// Removes the picture's filter, if it has one.
void DeactivateWheel(QObject *picture);

} // namespace mod_Quarn_MouseWheel
