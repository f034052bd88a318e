#pragma once
// The splash window: the program's title line and the systems it runs on over
// a full-window picture. At most one exists; a click closes it.

#include <QWidget>

#include <array>

class QLabel;

class frmEyesSplash : public QWidget
{
    Q_OBJECT
public:
    // Creates and shows the splash (hourglass pointer, above all windows,
    // painted at once), or returns the one already shown.
    static frmEyesSplash *showSplash();
    static bool isLoaded();
    // Closes the splash when there is one.
    static void unloadSplash();

    // The line under the title: the systems this build runs on.
    static QString systemsLine();

    QLabel *lblSplash(int index) const { return m_lblSplash.at(static_cast<std::size_t>(index)); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    frmEyesSplash();
    void placeLabel(QLabel *label, const QRect &rect);

    std::array<QLabel *, 2> m_lblSplash{};
};
