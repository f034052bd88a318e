/*
 * Turns wheel turns over one picture into zoom steps. The filter is a child of the picture and
 * filters its events. WindowProc adds the vertical angle deltas into m_pending and turns each full
 * notch into a step. Each step updates the shared WheelDirectionUp, WheelDelta and WheelPosition
 * before onStep runs. ActivateWheel first deletes any earlier filter, so a picture has at most
 * one.
 */
#include "base/mouse_wheel.h"

#include <QWheelEvent>

namespace mod_Quarn_MouseWheel
{

bool WheelDirectionUp = false;
long WheelDelta = 0;
QPointF WheelPosition;

WheelZoomFilter::WheelZoomFilter(QObject *picture, StepHandler onStep)
    : QObject(picture), m_picture(picture), m_onStep(std::move(onStep))
{
    picture->installEventFilter(this);
}

int WheelZoomFilter::WindowProc(const QWheelEvent &event)
{
    m_pending += event.angleDelta().y();
    int steps = 0;
    // For example, one event of 240 gives two steps, while two events of 60 give one step on the
    // second event.
    while (m_pending >= WheelNotch || m_pending <= -WheelNotch) {
        WheelDirectionUp = m_pending > 0;
        // The rest carries over with its sign: 150 leaves 30 pending.
        m_pending += WheelDirectionUp ? -WheelNotch : WheelNotch;
        WheelDelta += WheelDirectionUp ? 1 : -1;
        steps += WheelDirectionUp ? 1 : -1;
        WheelPosition = event.position();
        if (m_onStep)
            m_onStep(WheelDelta);
    }
    return steps;
}

bool WheelZoomFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_picture || event->type() != QEvent::Wheel)
        return false;
    WindowProc(*static_cast<QWheelEvent *>(event));
    event->accept();
    return true;
}

WheelZoomFilter *ActivateWheel(QObject *picture, WheelZoomFilter::StepHandler onStep)
{
    DeactivateWheel(picture);
    return new WheelZoomFilter(picture, std::move(onStep));
}

void DeactivateWheel(QObject *picture)
{
    if (!picture)
        return;
    // The filters were created with the picture as parent, so they are found among its direct
    // children. Deleting one also removes its event filter.
    for (auto *filter : picture->findChildren<WheelZoomFilter *>(Qt::FindDirectChildrenOnly))
        delete filter;
}

} // namespace mod_Quarn_MouseWheel
