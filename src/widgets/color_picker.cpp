/*
 * Builds the swatch picker dialog and its three painted widgets. Swatch buttons are laid out in
 * the colorswatches grid, ColorBox shows the current colour, and Preview draws it as an oval over
 * the trace background. m_selected and m_current hold the choice: MiniPicker_Click sets them, and
 * showColor pushes them to the swatch checks and both painted widgets. The dialog reads
 * app::PickedColor on opening and writes it back only through OK.
 */
#include "widgets/color_picker.h"

#include "base/app_globals.h"
#include "base/color_swatches.h"
#include "base/config_helpers.h"
#include "platform/modal.h"
#include "widgets/center_window.h"
#include "widgets/translate_form.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A checkable 26-pixel button painted in its swatch colour. When checked it gets a 3-pixel
// highlight frame around the whole button; otherwise a thin grey frame surrounds the colour.
class Swatch : public QAbstractButton
{
public:
    Swatch(long color, QWidget *parent) : QAbstractButton(parent), m_color(mod_Quarn_Config::colorFromNumber(color))
    {
        setCheckable(true);
        setFixedSize(26, 26);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        const QRect inner = rect().adjusted(3, 3, -3, -3);
        p.fillRect(inner, m_color);
        p.setPen(isChecked() ? QPen(palette().color(QPalette::Highlight), 3) : QPen(Qt::gray, 1));
        // The checked frame is inset by 1 and 2 pixels so the 3-pixel pen stays inside the button.
        p.drawRect(isChecked() ? rect().adjusted(1, 1, -2, -2) : inner.adjusted(0, 0, -1, -1));
    }

private:
    QColor m_color;
};

// A box filled with one colour.
class ColorBox : public QWidget
{
public:
    using QWidget::QWidget;
    long color = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), mod_Quarn_Config::colorFromNumber(color));
        p.setPen(Qt::darkGray);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// The trace background with an oval outlined in the chosen colour.
class Preview : public QWidget
{
public:
    using QWidget::QWidget;
    long color = 0;
    long background = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), mod_Quarn_Config::colorFromNumber(background));
        p.setPen(QPen(mod_Quarn_Config::colorFromNumber(color), 2));
        // The oval leaves 15% of the width and 20% of the height on each side; for the 90x70
        // preview that is 13.5 and 14 pixels.
        p.drawEllipse(QRectF(rect()).adjusted(width() * 0.15, height() * 0.2, -width() * 0.15, -height() * 0.2));
    }
};

} // namespace

ColorPicker::ColorPicker(QWidget *owner) : QDialog(owner, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint)
{
    auto *layout = new QHBoxLayout(this);
    // SetFixedSize keeps the dialog at its laid-out size, matching the fixed-size window hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto *left = new QVBoxLayout;
    Label1 = new QLabel(QStringLiteral("Selected Color"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto *box = new ColorBox(this);
    box->setObjectName(QStringLiteral("CurColor"));
    box->setFixedSize(90, 30);
    CurColor = box;
    auto *preview = new Preview(this);
    preview->setObjectName(QStringLiteral("Picture1"));
    preview->setFixedSize(90, 70);
    Picture1 = preview;
    left->addWidget(Label1);
    left->addWidget(CurColor);
    left->addWidget(Picture1);
    left->addStretch(1);

    auto *grid = new QGridLayout;
    grid->setSpacing(2);
    for (int row = 0; row < colorswatches::Rows; ++row) {
        for (int column = 0; column < colorswatches::Columns; ++column) {
            // The object name and the array slot use the index At gives, not the row and column.
            const int index = colorswatches::At(row, column);
            auto *swatch = new Swatch(colorswatches::Colors()[static_cast<std::size_t>(index)], this);
            swatch->setObjectName(QStringLiteral("MiniPicker%1").arg(index));
            // Each swatch's click passes its captured index to MiniPicker_Click.
            connect(swatch, &QAbstractButton::clicked, this, [this, index] { MiniPicker_Click(index); });
            MiniPicker[static_cast<std::size_t>(index)] = swatch;
            grid->addWidget(swatch, row, column);
        }
    }

    auto *buttons = new QVBoxLayout;
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    cmdexit = new QPushButton(QStringLiteral("Cancel"), this);
    cmdexit->setObjectName(QStringLiteral("cmdexit"));
    buttons->addWidget(Command1);
    buttons->addWidget(cmdexit);
    buttons->addStretch(1);
    connect(Command1, &QPushButton::clicked, this, &ColorPicker::Command1_Click);
    connect(cmdexit, &QPushButton::clicked, this, &ColorPicker::cmdexit_Click);

    layout->addLayout(left);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Opening.
    modTranslate::TranslateForm(this, true);
    preview->background = mod_Quarn_Config::GetTraceBackColor();
    // A colour of no swatch stays the colour OK hands back until one is clicked.
    m_current = app::PickedColor;
    // A colour found among the swatches selects its first one. Otherwise no swatch is checked, and
    // showColor still paints m_current.
    const int first = colorswatches::FirstOfColor(app::PickedColor);
    if (first >= 0)
        MiniPicker_Click(first);
    else
        showColor();

    // The size is settled from the layout before centering, since centerOnScreen works from the
    // window's size.
    adjustSize();
    app::centerOnScreen(this);
}

void ColorPicker::showPicker(QWidget *owner)
{
    ColorPicker picker(owner);
    // The picker lives on the stack for the modal run; its result comes back only through
    // app::PickedColor.
    platform::execDialog(picker);
}

void ColorPicker::MiniPicker_Click(int index)
{
    // An index outside 0..Count-1 changes nothing.
    if (index < 0 || index >= colorswatches::Count)
        return;
    m_selected = index;
    m_current = colorswatches::Colors()[static_cast<std::size_t>(index)];
    showColor();
}

void ColorPicker::showColor()
{
    for (int i = 0; i < colorswatches::Count; ++i)
        MiniPicker[static_cast<std::size_t>(i)]->setChecked(i == m_selected);
    // These casts rely on the constructor having created CurColor as a ColorBox and Picture1 as a
    // Preview.
    static_cast<ColorBox *>(CurColor)->color = m_current;
    static_cast<Preview *>(Picture1)->color = m_current;
    CurColor->update();
    Picture1->update();
}

void ColorPicker::Command1_Click()
{
    // Only OK writes m_current back. If no swatch was clicked, a colour matching no swatch is
    // handed back as it came in.
    app::PickedColor = m_current;
    accept();
}

void ColorPicker::cmdexit_Click() { reject(); }
