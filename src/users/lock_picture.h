#pragma once
// The picture at the left side of the login windows: a padlock, stretched to
// the control.

#include <QWidget>

class LockPicture : public QWidget
{
public:
    explicit LockPicture(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *event) override;
};
