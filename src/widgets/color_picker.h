#pragma once
// The colour picker: one of 40 fixed swatches, handed in and out through
// app::PickedColor (unchanged when the picker is cancelled).

#include <QColor>
#include <QDialog>

#include <array>

class QAbstractButton;
class QLabel;
class QPushButton;

class ColorPicker : public QDialog
{
    Q_OBJECT
public:
    explicit ColorPicker(QWidget *owner = nullptr);

    // Runs the picker modally on app::PickedColor.
    static void showPicker(QWidget *owner);

    void MiniPicker_Click(int index);
    void Command1_Click();
    void cmdexit_Click();

    // The swatch selected so far (-1: none) and the colour CurColor shows.
    int selectedSwatch() const { return m_selected; }
    long currentColor() const { return m_current; }

    QLabel *Label1 = nullptr;
    QWidget *CurColor = nullptr;
    QWidget *Picture1 = nullptr;
    std::array<QAbstractButton *, 40> MiniPicker{};
    QPushButton *Command1 = nullptr;
    QPushButton *cmdexit = nullptr;

private:
    void showColor();

    int m_selected = -1;
    long m_current = 0;
};
