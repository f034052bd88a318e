/*
 * Hosts a TracePicture in a widget, keeping its pixel size equal to the widget's and routing its
 * refresh requests to update().
 */
#include "trace/trace_picture_box.h"

#include <QPaintEvent>
#include <QPainter>

TracePictureBox::TracePictureBox(QWidget *parent) : QWidget(parent)
{
    // paint() fills every exposed rectangle with the background colour, so Qt need not erase it
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_picture.setPixelSize(size());
    m_picture.setRefreshHandler([this] { update(); });
}

TracePicture &TracePictureBox::picture()
{
    m_picture.setPixelSize(size());
    return m_picture;
}

void TracePictureBox::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    m_picture.paint(painter, event->rect());
}

void TracePictureBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_picture.setPixelSize(size());
}
