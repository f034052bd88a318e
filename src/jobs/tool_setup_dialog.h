#pragma once
// The tool setup dialog: marks which of the fifteen edging tools are mounted.

#include <QDialog>
#include <QStringList>

#include <array>

class QFrame;
class QLabel;
class QPushButton;

namespace toolsetup {
class ToolPicture;
class LineControl;
} // namespace toolsetup

class frmToolSetup : public QDialog
{
    Q_OBJECT
public:
    explicit frmToolSetup(QWidget *owner = nullptr);

    static constexpr int Tools = 15;

    // Event handlers (tests call them directly).
    void ToolImage_Click(int index);
    void cmdOK_Click();
    void cmdCancel_Click();

    void LayoutToolImages();
    void ShowTool(int index);
    void ShowAllTools();

    // Controls, for tests.
    QLabel *ToolImage(int index) const;
    QLabel *ToolLabel(int index) const;
    QLabel *Label1(int index) const { return m_label1[static_cast<std::size_t>(index)]; }
    QPushButton *cmdOK() const { return m_cmdOK; }
    QPushButton *cmdCancel() const { return m_cmdCancel; }
    // Whether both lines of the cross over picture `index` are shown.
    bool CrossVisible(int index) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::array<toolsetup::ToolPicture *, Tools> m_toolImage{};
    std::array<QLabel *, Tools> m_toolLabel{};
    std::array<QLabel *, 3> m_label1{};
    std::array<QFrame *, 3> m_shapes{};
    // Element 0 of each is the invisible template; i + 1 crosses picture i.
    std::array<toolsetup::LineControl *, Tools + 1> m_line1{};
    std::array<toolsetup::LineControl *, Tools + 1> m_line2{};
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    QStringList m_asRead; // the mounts as the dialog read them
};
