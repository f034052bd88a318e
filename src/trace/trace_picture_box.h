#pragma once
// A picture box: a widget that shows a TracePicture at its own size and
// repaints whenever the picture is refreshed.

#include "trace/trace_picture.h"

#include <QWidget>

class TracePictureBox : public QWidget
{
    Q_OBJECT
public:
    explicit TracePictureBox(QWidget *parent = nullptr);

    // The picture, sized as the widget is now (a hidden widget gets no
    // resize events).
    TracePicture &picture();
    const TracePicture &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TracePicture m_picture;
};
