#pragma once
// Keeps a window's controls in proportion when it is resized, adapts a
// layout made for 96 pixels per inch to the screen, and places windows in
// the work area. Positions and sizes are worked in twips; a window's pixels
// change only when it moves.

#include "base/screen_math.h"

#include <QPointer>
#include <QWidget>

#include <vector>

struct SavedControlSize {
    QPointer<QWidget> Control;
    screenmath::SavedGeometry geometry;
};

class clsScreenSize
{
public:
    void ResizeFonts(QWidget *xForm);
    void ResizeSaveInitialSizes(QWidget *xForm);
    void ResizeControls(QWidget *xForm);
    void CenterObject(QWidget *ParentObject, QWidget *ChildObject);
    int scrnTop() const;
    int scrnRight() const;
    int scrnBottom() const;
    int scrnLeft() const;
    void CenterForm(QWidget *xForm, float MoveUpDn = 1);
    void HCenterObject(QWidget *Obj);
    void FitScreen(QWidget *xForm, float Percent = 100);
    void OnTop(QWidget *xForm, int TurnOff = 0);
    void vFitScreen(QWidget *xForm, bool Center = true, bool UseFullScreen = false);
    void hFitScreen(QWidget *xForm, bool Center = true);
    // The whole primary screen in pixels.
    int Width() const;
    int Height() const;

    bool SizesPending() const { return m_sizesPending; }
    const std::vector<SavedControlSize> &SavedControls() const { return m_savedControls; }

    // A window's controls in the order they were made: the widgets inside
    // it, its group boxes, frames and plain containers and the pages of its
    // tab widgets, but not the inner parts of Qt's composite widgets.
    static std::vector<QWidget *> controlsOf(QWidget *form);

private:
    int GetScreenDPI() const;
    void SaveControlSizes();

    QPointer<QWidget> m_targetForm;
    int m_savedFormWidth = 0;
    int m_savedFormHeight = 0;
    std::vector<SavedControlSize> m_savedControls;
    bool m_sizesPending = true;
};
