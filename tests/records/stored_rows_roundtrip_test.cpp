// Stored rows opened in the record editor, walked through and saved without an
// edit come back byte for byte: imported packets, a row at the limits of every
// field, a long outline, job numbers with letters, unknown frame types, shelf
// settings without shelf data and frame types the state timer locks.

#include "drill/drill_records.h"
#include "record_window_fixture.h"

#include "base/config_helpers.h"
#include "base/number_text.h"
#include "db/db_connection.h"
#include "db/frame_rows.h"
#include "editor/window/frm_shape_scanner_editor.h"
#include "import/edger/edger_import.h"
#include "inventory/frame_export.h"
#include "jobs/tool_info.h"
#include "platform/modal.h"
#include "records/frm_choose_side.h"
#include "records/frm_edit_man_frame_eye.h"
#include "support/fault_injection.h"
#include "support/test_support.h"
#include "support/window_walk.h"
#include "trace/packet_types.h"
#include "trace/packet_writer.h"
#include "trace/value_lists.h"
#include "trace/vca_trace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>

#include <cmath>
#include <deque>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{

struct StoredRow {
    QString name;
    qlonglong id;
};

// Every column of the row: name, type and value.
QStringList rowImage(qlonglong id)
{
    QSqlQuery q(mod_Quarn_DB::DbConnection());
    q.prepare(QStringLiteral("select * from [FrameInventory] where [ID] = ?"));
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return {QStringLiteral("no row %1").arg(id)};
    QStringList out;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i) {
        const QVariant v = q.value(i);
        const QString type = v.isNull() ? QStringLiteral("NULL") : QString::fromLatin1(v.typeName());
        const QString bytes = v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                              : v.typeId() == QMetaType::Double   ? QString::number(v.toDouble(), 'g', 17)
                                                                  : v.toString();
        out << record.fieldName(i) + QStringLiteral(" ") + type + QStringLiteral(" [") + bytes + QStringLiteral("]");
    }
    return out;
}

// A closed outline of `points` radii in hundredths of a millimetre, as
// packets and the shape editor give them.
QString outline(int points, double radius)
{
    QStringList radii;
    for (int i = 0; i < points; ++i)
        radii << numtext::format(radius + 3.123456789 * std::sin(i * 6.283185307179586 / points),
                                 QStringLiteral("0.00"));
    return radii.join(QLatin1Char(';'));
}

QString angles(int points)
{
    QStringList list;
    for (int i = 0; i < points; ++i)
        list << numtext::shortest(i * 360.0 / points);
    return list.join(QLatin1Char(';'));
}

enum class Walk { Tab, Click };
enum class Road { Save, AltV, ExitYes, EscYes, AltXYes, SaveNew, ShapeSaveExit };
constexpr Road Roads[] = {Road::Save,    Road::AltV,    Road::ExitYes,      Road::EscYes,
                          Road::AltXYes, Road::SaveNew, Road::ShapeSaveExit};

const char *roadName(Road road)
{
    switch (road) {
    case Road::Save:
        return "Save";
    case Road::AltV:
        return "Alt+V";
    case Road::ExitYes:
        return "Exit -> Yes";
    case Road::EscYes:
        return "Esc -> Yes";
    case Road::AltXYes:
        return "Alt+X -> Yes";
    case Road::SaveNew:
        return "Save New";
    case Road::ShapeSaveExit:
        return "Edit Shape -> Save Exit, Save";
    }
    return "";
}

bool closesTheWindow(Road road) { return road == Road::ExitYes || road == Road::EscYes || road == Road::AltXYes; }

// A packet as its lines give it: a label's value by label; the values of
// the outline blocks by block, eye and label ("TRCFMT R R=").
struct Packet {
    QMap<QString, QString> lines;
    QMap<QString, QStringList> blocks;
    QMap<QString, int> formats; // block and eye: the values' format
    QStringList bevels[2];      // _BEVEL= lines of each eye, after "R;" or "L;"

    explicit Packet(const QByteArray &bytes)
    {
        QString block;
        for (const QString &line : QString::fromLatin1(bytes).split(QStringLiteral("\r\n"))) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq < 0)
                continue;
            const QString label = line.left(eq + 1), value = line.mid(eq + 1);
            if (label == QLatin1String("TRCFMT=") || label == QLatin1String("ZFMT=") ||
                label == QLatin1String("_SHLFFMT=")) {
                const QStringList f = value.split(QLatin1Char(';'));
                block = label + QLatin1Char(' ') + f.value(3) + QLatin1Char(' ');
                formats[block] = f.value(0).toInt();
            } else if (!block.isEmpty() &&
                       (label == QLatin1String("R=") || label == QLatin1String("A=") ||
                        label == QLatin1String("Z=") || label == QLatin1String("ZA=") ||
                        label == QLatin1String("_S=") || label == QLatin1String("_SA="))) {
                blocks[block + label] += value.split(QLatin1Char(';'));
            } else if (label == QLatin1String("_BEVEL=")) {
                bevels[value.startsWith(QLatin1Char('L')) ? 1 : 0] << value.mid(2);
            } else if (!lines.contains(label)) {
                lines[label] = value;
            }
        }
    }
    bool has(const char *label) const { return lines.contains(QLatin1String(label)); }
    QString value(const char *label) const { return lines.value(QLatin1String(label)); }
    // One eye's part of a "right;left" line; none when the line is missing.
    std::optional<QString> eye(const char *label, int eye) const
    {
        if (!has(label))
            return std::nullopt;
        return value(label).split(QLatin1Char(';')).value(eye);
    }
};

bool sameNumber(const QString &a, const QString &b)
{
    const std::optional<double> x = numtext::parseNumber(a), y = numtext::parseNumber(b);
    return a == b || (x && y && std::abs(*x - *y) < 1e-9);
}

// A stored code: a whole number, or one at the start of the text; none for
// an empty text or one that is (or begins with) no number.
std::optional<qint32> codeOf(const QString &text, bool leadingNumber)
{
    const QString t = text.trimmed();
    if (leadingNumber) {
        if (t.isEmpty() || !(t[0].isDigit() || t[0] == QLatin1Char('-')))
            return std::nullopt;
        return qint32(std::lround(numtext::leadingNumber(t)));
    }
    const std::optional<double> n = numtext::parseNumber(t);
    if (!n || std::abs(*n) > 2147483647.0)
        return std::nullopt;
    return qint32(std::lround(*n));
}

// The material codes the job packet carries for a lens material code.
QString packetMaterial(std::optional<qint32> code)
{
    static const char *const matType[] = {"1", "2", "3", "4", "5", "6", "2", "5", "2", "1"};
    return code && *code >= 1 && *code <= 10 ? QLatin1String(matType[*code - 1]) : QStringLiteral("?");
}

// What the record editor shows on its screens (the job tab, the detail tab),
// checked box by box against the stored row and the job packet exported
// from it. Each mismatch is one line. The window's rules show the frame type
// Custom while both eyes carry segments and "None" in an eye's shelf lists
// while it has no shelf: the row holds what they show once a save followed an
// edit (`afterEdit`), and the packet always sends it.
class ShownRow
{
public:
    // Without a packet only the row is compared.
    ShownRow(frmFrameEditHighRes &window, qlonglong id, const QByteArray &packet = {},
             const QString &exportName = {}, bool afterEdit = false)
        : w(window), packet(packet), exportName(exportName), exported(!packet.isEmpty()), afterEdit(afterEdit)
    {
        readBack.ProcessTrace(packet);
        rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = ?"), {id});
    }

    QStringList jobScreen()
    {
        mismatches.clear();
        for (int i = 1; i < records::TextFieldCount; ++i) {
            if (records::TextFields()[i].place == records::Place::Tab0)
                textBox(i);
        }
        for (const records::ComboColumn &c : records::ComboColumns())
            list(c.combo, QString::fromLatin1(c.column));
        for (int i = 0; i < records::CheckFieldCount; ++i)
            check(i);
        measures();
        if (exported) {
            const QString job = value(records::field::Job);
            if (exportName != (job.isEmpty() ? QString() : job + QStringLiteral(".Job")))
                mismatch("Job # as the file name", job, exportName);
            frameAndLens();
        }
        return mismatches;
    }

    QStringList detailScreen()
    {
        mismatches.clear();
        for (int i = 1; i < records::TextFieldCount; ++i) {
            if (records::TextFields()[i].place == records::Place::Tab2)
                textBox(i);
        }
        std::array<QLineEdit *, 2> *codes[records::CodeBoxCount] = {&w.BEVP, &w.SHLFP, &w.LMATTYPE};
        for (int b = 0; b < records::CodeBoxCount; ++b) {
            for (int eye = 0; eye < 2; ++eye) {
                const QString column =
                    QString::fromLatin1(records::CodeBoxColumn(static_cast<records::CodeBox>(b), eye));
                if ((*codes[b])[eye]->text() != rs.text(column))
                    mismatch(column + " box against the row", (*codes[b])[eye]->text(), rs.text(column));
            }
        }
        for (int eye = 0; exported && eye < 2; ++eye) {
            outlineBlock("TRCFMT=", eye, eye ? 33 : 32, eye ? 18 : 17, "R=", "A=");
            heights(eye);
            outlineBlock("_SHLFFMT=", eye, eye ? 37 : 36, eye ? 21 : 23, "_S=", "_SA=");
            const QString detail = text(eye ? 30 : 29);
            if (segments(eye)) {
                QStringList expected;
                for (QString s : detail.split(QLatin1Char('\n'))) {
                    if (s.endsWith(QLatin1Char('\r')))
                        s.chop(1);
                    if (s.size() >= 4)
                        expected << s.replace(QStringLiteral("36000"), QStringLiteral("35999"));
                }
                if (packet.bevels[eye] != expected)
                    mismatch(eye ? "L-BevelDetail against _BEVEL" : "R-BevelDetail against _BEVEL", detail,
                             packet.bevels[eye].join(QLatin1Char('\n')));
            }
            // The code boxes against the packet.
            const std::optional<QString> bevp = packet.eye("BEVP=", eye);
            if (bevp && *bevp != QLatin1String("?") && *bevp != w.BEVP[eye]->text())
                mismatch("BEVP box against BEVP", w.BEVP[eye]->text(), *bevp);
            if (const std::optional<QString> p = packet.eye("_SHLFP=", eye);
                p && *p != QLatin1String("?") && *p != w.SHLFP[eye]->text())
                mismatch("SHLFP box against _SHLFP", w.SHLFP[eye]->text(), *p);
            if (includesLensInfo() &&
                packet.eye("LMATTYPE=", eye) != packetMaterial(codeOf(w.LMATTYPE[eye]->text(), false)))
                mismatch("LMATTYPE box against LMATTYPE", w.LMATTYPE[eye]->text(),
                         packet.eye("LMATTYPE=", eye).value_or("none"));
        }
        return mismatches;
    }

private:
    void mismatch(const QString &what, const QString &shown, const QString &expected)
    {
        mismatches << what + QStringLiteral(": shown [") + shown.left(60) + QStringLiteral("], expected [") +
                          expected.left(60) + QLatin1Char(']');
    }
    // What a text box shows.
    QString text(int index) const { return w.fieldWidgetText(index); }
    // What it stands for: the "?" of an empty box is empty.
    QString value(int index) const
    {
        const QString column = QString::fromLatin1(records::TextFields()[index].column);
        return text(index) == QLatin1String("?") && rs.text(column).isEmpty() ? QString() : text(index);
    }
    // A list's code as the packet carries it, or "?" for a list without a
    // choice, whose packet value is "?" or a code the list does not offer.
    void listAgainst(const QString &what, int list, const std::optional<QString> &exported,
                     const std::function<QString(qint32)> &packetValue)
    {
        const QComboBox *box = w.ComboFields[list];
        const std::optional<qint32> code = shownCode(list);
        bool same = true;
        if (code) {
            same = exported == packetValue(*code);
        } else if (exported && *exported != QLatin1String("?")) {
            for (int i = 0; same && i < box->count(); ++i)
                same = packetValue(box->itemData(i).toInt()) != *exported;
        }
        if (!same)
            mismatch(what, code ? packetValue(*code) : QStringLiteral("?"), exported.value_or("none"));
    }
    bool shown(QWidget *box) const { return box && !box->isHidden(); }
    bool segments(int eye) const { return text(eye ? 30 : 29).size() > 5; }
    bool shelf(int eye) const { return text(eye ? 37 : 36).size() >= 4; }

    // A box shows its column (a number column the same number); an empty
    // column may show the "?" of a box the user walked through. A multi-line
    // box shows line breaks as LF.
    void textBox(int index)
    {
        QWidget *box = w.txtFields[index];
        if (!shown(box))
            return;
        const QString column = QString::fromLatin1(records::TextFields()[index].column);
        QString stored = rs.text(column);
        if (qobject_cast<QPlainTextEdit *>(box))
            stored = QString(stored)
                         .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                         .replace(QChar::Nbsp, ' ');
        const QMetaType::Type type = static_cast<QMetaType::Type>(rs.value(column).typeId());
        const bool number = type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int;
        if (text(index) != stored && !(stored.isEmpty() && text(index) == QLatin1String("?")) &&
            !(number && sameNumber(text(index), stored)))
            mismatch(column + " against the row", text(index), stored);
    }

    // The entry a list shows for its column: the code's entry, or none
    // (-1) for a code no entry carries; the window's rules come first.
    void list(int index, const QString &column)
    {
        const QComboBox *box = w.ComboFields[index];
        if (column == QLatin1String("L-EType"))
            return; // the one frame-type list shows R-EType
        const bool leadingNumber = column.endsWith(QLatin1String("EdgeAngleMethod"));
        const std::optional<qint32> storedCode = codeOf(rs.text(column), leadingNumber);
        std::optional<qint32> expected = storedCode;
        const int eye = column.startsWith(QLatin1String("L-")) ? 1 : 0;
        const bool shelfList = index == jobs::RShelfPlacementList || index == jobs::LShelfPlacementList ||
                               index == jobs::RShelfToolList || index == jobs::LShelfToolList;
        if (index == jobs::FrameTypeList && segments(0) && segments(1))
            expected = jobs::FrameCustom;
        if (shelfList && !shelf(eye))
            expected = 0; // "None"
        if (afterEdit && expected != storedCode)
            mismatch(column + " shown by the rule but not stored", QString::number(expected.value_or(-1)),
                     rs.text(column));
        if ((index == jobs::RBevelPlacementList || index == jobs::LBevelPlacementList) &&
            shownFrameType() == 3)
            expected = 0; // Rimless: "Standard"
        const int expectedIndex = expected ? box->findData(*expected) : -1;
        if (box->currentIndex() != expectedIndex)
            mismatch(column + " list against the row",
                     box->currentText() + QStringLiteral(" #") + QString::number(box->currentIndex()),
                     rs.text(column) + QStringLiteral(" #") + QString::number(expectedIndex));
    }

    std::optional<qint32> shownCode(int list) const
    {
        const QComboBox *box = w.ComboFields[list];
        return box->currentIndex() < 0 ? std::nullopt : std::optional<qint32>(box->currentData().toInt());
    }
    int shownFrameType() const { return shownCode(jobs::FrameTypeList).value_or(0); }
    bool includesLensInfo() const { return w.Checkfields[7]->checkState() == Qt::Checked; }

    void check(int index)
    {
        const char *column = records::CheckColumn(index);
        if (!column)
            return;
        const QVariant stored = rs.value(QString::fromLatin1(column));
        const Qt::CheckState expected = !stored.isValid() ? Qt::PartiallyChecked
                                        : numtext::leadingNumber(rs.text(QString::fromLatin1(column))) != 0
                                            ? Qt::Checked
                                            : Qt::Unchecked;
        const Qt::CheckState state = w.Checkfields[index]->checkState();
        if (state != expected)
            mismatch(QString::fromLatin1(column) + " tick against the row", QString::number(state),
                     QString::number(expected));
        // With lens information, the packet carries each tick; NULL as "?".
        if (index < 6 && exported && includesLensInfo()) {
            static const char *const labels[] = {"POLISH=", "FPINB=", "PINB="};
            const QString exported =
                packet.eye(labels[index % 3], index / 3).value_or(QStringLiteral("none"));
            const QString wanted = state == Qt::PartiallyChecked ? QStringLiteral("?")
                                   : state == Qt::Checked        ? QStringLiteral("non-zero")
                                                                 : QStringLiteral("0");
            const bool same = wanted == QLatin1String("non-zero") ? numtext::leadingNumber(exported) != 0
                                                                  : exported == wanted;
            if (!same)
                mismatch(QString::fromLatin1(column) + " tick against " + QLatin1String(labels[index % 3]),
                         QString::number(state), exported);
        }
    }

    void measures()
    {
        std::array<QLineEdit *, 2> *boxes[records::MeasureCount] = {&w.FrameAtxt, &w.FrameBtxt, &w.FrameCtxt,
                                                                    &w.FrameEDtxt, &w.FrameEDAtxt};
        static const char *const labels[] = {"HBOX=", "VBOX=", "CIRC=", "FED=", "FEDAX="};
        for (int m = 0; m < records::MeasureCount; ++m) {
            for (int eye = 0; eye < 2; ++eye) {
                const QString column =
                    QString::fromLatin1(records::MeasureColumn(static_cast<records::Measure>(m), eye));
                const QString shownText = (*boxes[m])[eye]->text();
                if (!sameNumber(shownText, rs.text(column)))
                    mismatch(column + " against the row", shownText, rs.text(column));
                if (!exported)
                    continue;
                const std::optional<QString> value = packet.eye(labels[m], eye);
                if (value && *value != QLatin1String("?") && !sameNumber(shownText, *value))
                    mismatch(column + " against " + QLatin1String(labels[m]), shownText, *value);
                if ((!value || *value == QLatin1String("?")) && numtext::leadingNumber(shownText) > 0 &&
                    m == 0)
                    mismatch(column + " shown but not exported", shownText, value.value_or("none"));
            }
        }
    }

    // The job tab's boxes and lists against the packet's lines.
    void frameAndLens()
    {
        const auto same = [this](const char *what, const QString &shownText,
                                 const std::optional<QString> &exported) {
            if (shownText != exported.value_or(QString()))
                mismatch(QLatin1String(what), shownText, exported.value_or(QStringLiteral("none")));
        };
        // A text goes out as the packet carries texts.
        const auto sameText = [&](const char *what, const QString &shownText, const std::optional<QString> &exported) {
            same(what, mod_Quarn_DB::PacketText(shownText), exported);
        };
        const auto line = [this](const char *label) {
            return packet.has(label) ? std::optional<QString>(packet.value(label)) : std::nullopt;
        };
        sameText("Manufacturer against FMFR", value(2), line("FMFR="));
        sameText("Name against FRAM", value(3), line("FRAM="));
        sameText("Eye against EYESIZ", value(4), line("EYESIZ="));
        same("UPC against FUPC", mod_Quarn_DB::PacketUpcText(value(1)), line("FUPC="));
        same("Remarks against REM", mod_Quarn_DB::PacketRemarkText(value(31)), line("REM="));
        same("Frame Curve against FCRV", value(10), packet.eye("FCRV=", 0));
        const std::optional<double> dbl = numtext::parseNumber(value(28));
        if (packet.has("DBL=") ? !sameNumber(value(28), packet.value("DBL=")) : dbl && *dbl > 0 && *dbl <= 50)
            mismatch("DBL against DBL", value(28), packet.value("DBL="));

        // The frame type: FTYP and ETYP of each eye, "?" for an eye with segments.
        static const char *const types[6][2] = {{"0", "0"}, {"1", "1"}, {"1", "2"},
                                                {"2", "3"}, {"3", "3"}, {"0", "0"}};
        QString etyp[2], ftyp[2];
        for (int eye = 0; eye < 2; ++eye) {
            const int type = shownFrameType();
            etyp[eye] = segments(eye) ? QStringLiteral("?") : QLatin1String(types[type][0]);
            ftyp[eye] = segments(eye) ? QStringLiteral("?") : QLatin1String(types[type][1]);
        }
        same("Frame Type against ETYP", etyp[0] == etyp[1] ? etyp[0] : QStringLiteral("?"), line("ETYP="));
        same("Frame Type against FTYP", ftyp[0] == ftyp[1] ? ftyp[0] : QStringLiteral("?"), line("FTYP="));
        // Each eye's edge-type label: "Custom" for an eye with segments; an
        // eye without them beside one with them gets its label's edge type
        // over the whole circle.
        static const QMap<QString, QString> edgeType{
            {"Bevel", "1"}, {"Rimless", "2"}, {"Groove", "3"}, {"Custom", "0"}, {"Unknown", "0"}};
        for (int eye = 0; eye < 2; ++eye) {
            const QString label = w.EdgeTypeLabel[eye]->text();
            const QString word = label.section(QStringLiteral(": "), 1);
            if (segments(eye) && word != QLatin1String("Custom"))
                mismatch("edge-type label of an eye with segments", label, "Custom");
            else if (!segments(eye) && segments(1 - eye) &&
                     packet.bevels[eye] !=
                         QStringList{edgeType.value(word, "none") + QStringLiteral(";0;35999")})
                mismatch("edge-type label against _BEVEL", label, packet.bevels[eye].join(QLatin1Char('\n')));
        }

        for (int eye = 0; eye < 2; ++eye) {
            const QString side = eye ? QStringLiteral(" (left)") : QStringLiteral(" (right)");
            // Bevel placement with its value boxes; nothing on a rimless frame.
            const int bevelList = eye ? jobs::LBevelPlacementList : jobs::RBevelPlacementList;
            const std::optional<QString> exportedBevp =
                packet.has("BEVP=") ? packet.eye("BEVP=", eye) : std::optional<QString>(QStringLiteral("?"));
            if (shownFrameType() == 3) {
                if (exportedBevp != QStringLiteral("?"))
                    mismatch("Rimless bevel against BEVP" + side, QStringLiteral("?"),
                             exportedBevp.value_or("none"));
            } else {
                listAgainst("Bevel against BEVP" + side, bevelList, exportedBevp,
                            [](qint32 code) { return QString::number(code); });
            }
            for (const auto &[box, label] :
                 {std::pair{eye ? 16 : 15, "BEVC="}, std::pair{eye ? 12 : 8, "BEVM="}}) {
                if (exportedBevp && *exportedBevp != QLatin1String("?") && shown(w.txtFields[box]) &&
                    !sameNumber(value(box).isEmpty() ? QStringLiteral("?") : value(box),
                                *packet.eye(label, eye)))
                    mismatch(QString::fromLatin1(label) + side, text(box), *packet.eye(label, eye));
            }
            // Edge angle: D, F;angle or ?.
            const int methodList = eye ? jobs::LEdgeAngleMethodList : jobs::REdgeAngleMethodList;
            QStringList beva = packet.value("_QVX_BEVA=").split(QLatin1Char(';'));
            QStringList eyes;
            for (qsizetype i = 0; i < beva.size(); ++i) {
                QString part = beva[i];
                if (part == QLatin1String("F") && i + 1 < beva.size())
                    part += QLatin1Char(';') + beva[++i];
                eyes << part;
            }
            const QString angle = value(eye ? 13 : 9);
            listAgainst("Edge Angle against _QVX_BEVA" + side, methodList, eyes.value(eye),
                        [&angle](qint32 code) {
                            return code == 0   ? QStringLiteral("D")
                                   : code == 1 ? QStringLiteral("F;") + angle
                                               : QStringLiteral("?");
                        });
            // Shelf placement with its value boxes, for an eye with a shelf;
            // none from an eye without one.
            const int shelfList = eye ? jobs::LShelfPlacementList : jobs::RShelfPlacementList;
            const std::optional<qint32> shlfp = shownCode(shelfList);
            if (shelf(eye))
                listAgainst("Shelf against _SHLFP" + side, shelfList, packet.eye("_SHLFP=", eye),
                            [](qint32 code) { return QString::number(code); });
            for (const char *label : {"_SHLFP=", "_SHLFC=", "_SHLFM="}) {
                if (!shelf(eye) && packet.eye(label, eye).value_or("?") != QLatin1String("?"))
                    mismatch(QLatin1String(label) + " of an eye without a shelf" + side, QStringLiteral("?"),
                             *packet.eye(label, eye));
            }
            listAgainst("Shelf tool against _QVX_SHELF_TOOL" + side,
                        eye ? jobs::LShelfToolList : jobs::RShelfToolList,
                        packet.eye("_QVX_SHELF_TOOL=", eye),
                        [](qint32 code) { return QString::number(code); });
            for (const auto &[box, label] :
                 {std::pair{eye ? 7 : 5, "_SHLFC="}, std::pair{eye ? 11 : 6, "_SHLFM="}}) {
                if (shelf(eye) && shlfp && shown(w.txtFields[box]) &&
                    !sameNumber(value(box).isEmpty() ? QStringLiteral("?") : value(box),
                                *packet.eye(label, eye)))
                    mismatch(QString::fromLatin1(label) + side, text(box),
                             packet.eye(label, eye).value_or("none"));
            }
            // Tools: a tool the list does not offer is shown unknown; "?" is
            // tool 0 or none, shown as its entry or as no choice.
            for (const auto &[list, label] :
                 {std::pair{eye ? jobs::LRoughToolList : jobs::RRoughToolList, "_QVX_ROUGH_TOOL="},
                  std::pair{eye ? jobs::LFinishToolList : jobs::RFinishToolList, "_QVX_FINISH_TOOL="}}) {
                if (const std::optional<QString> exported = packet.eye(label, eye))
                    listAgainst(QString::fromLatin1(label) + side, list,
                                *exported == QLatin1String("?") && !shownCode(list)
                                    ? *exported
                                    : numtext::shortest(numtext::leadingNumber(*exported)),
                                [](qint32 code) { return QString::number(code); });
            }
            // Lens information: the material's codes, or "?" without it.
            if (includesLensInfo())
                listAgainst("Material against LMATTYPE" + side,
                            eye ? jobs::LLensMaterialList : jobs::RLensMaterialList,
                            packet.eye("LMATTYPE=", eye), [](qint32 code) { return packetMaterial(code); });
            else if (packet.eye("LMATTYPE=", eye) != QStringLiteral("?"))
                mismatch("no lens information against LMATTYPE" + side, QStringLiteral("?"),
                         packet.eye("LMATTYPE=", eye).value_or("none"));
        }
    }

    // An outline list and its angles against their block: format 1 in whole
    // hundredths, format 5 as the numbers.
    void outlineBlock(const char *header, int eye, int valuesBox, int anglesBox, const char *valueLabel,
                      const char *angleLabel)
    {
        const QString block = QLatin1String(header) + QLatin1String(eye ? " L " : " R ");
        const QStringList values = mod_Quarn_NewOMAcode::SplitValueList(text(valuesBox));
        const QStringList angles = mod_Quarn_NewOMAcode::SplitValueList(text(anglesBox));
        const auto compare = [&](const QStringList &shownList, const char *label) {
            const QStringList exported = packet.blocks.value(block + QLatin1String(label));
            bool same = exported.size() == shownList.size();
            for (qsizetype i = 0; same && i < shownList.size(); ++i) {
                const double v = numtext::leadingNumber(shownList[i]);
                same = packet.formats.value(block) == 5
                           ? sameNumber(numtext::shortest(v), exported[i])
                           : numtext::roundTo(v * 100, 0) == exported[i].toDouble();
            }
            if (!same)
                mismatch(block + QLatin1String(label), shownList.join(';'), exported.join(';'));
        };
        compare(values.size() >= 2 ? values : QStringList(), valueLabel);
        compare(values.size() >= 2 && angles.size() == values.size() ? angles : QStringList(), angleLabel);
    }

    // An eye's Z heights and their angles against what the program's reader
    // takes from the packet (whichever of its Z blocks it reads), converted
    // as the import stores them. On either side, angles count only one per
    // value.
    void heights(int eye)
    {
        const auto list = [](const QString &text) { return mod_Quarn_NewOMAcode::SplitValueList(text); };
        const auto readList = [](const QString &hundredths) {
            return mod_Quarn_NewOMAcode::SplitValueList(
                mod_Quarn_NewOMAcode::ConvertValueList(hundredths, 1, mod_Quarn_NewOMAcode::ListForward));
        };
        const auto anglesOf = [](const QStringList &values, const QStringList &angles) {
            return values.size() >= 2 && angles.size() == values.size() ? angles : QStringList();
        };
        const QStringList values = list(text(eye ? 35 : 34));
        const QStringList readValues = readList(readBack.Rx_ZDataString(eye));
        const auto compare = [&](const QStringList &shownList, const QStringList &back, const char *what) {
            bool same = back.size() == shownList.size();
            for (qsizetype i = 0; same && i < shownList.size(); ++i)
                same = numtext::roundTo(numtext::leadingNumber(shownList[i]) * 100, 0) ==
                       numtext::roundTo(numtext::leadingNumber(back[i]) * 100, 0);
            if (!same)
                mismatch(QLatin1String(eye ? "L-" : "R-") + QLatin1String(what) + " against the Z read back",
                         shownList.join(';'), back.join(';'));
        };
        compare(values.size() >= 2 ? values : QStringList(), readValues, "ZData");
        compare(anglesOf(values, list(text(eye ? 19 : 20))),
                anglesOf(readValues, readList(readBack.Rx_ZAngleString(eye))), "ZUnevenAngles");
    }

    frmFrameEditHighRes &w;
    Packet packet;
    clsVCATrace readBack; // the packet as the program reads it
    QString exportName;
    bool exported;
    bool afterEdit;
    db::Recordset rs;
    QStringList mismatches;
};

// One entry of rowImage: column, type and value.
struct Cell {
    QString column, type, value;
};
Cell cellOf(const QString &entry)
{
    const qsizetype open = entry.indexOf(QStringLiteral(" ["));
    const QString head = entry.left(open);
    const qsizetype space = head.lastIndexOf(QLatin1Char(' '));
    return {head.left(space), head.mid(space + 1), entry.mid(open + 2).chopped(1)};
}

// The rules by which Job Export read back by the edger import changes a
// column of the row (rowImage entries before and after).
bool roundTripRule(const QStringList &before, const QStringList &after, qsizetype index)
{
    const Cell was = cellOf(before[index]), now = cellOf(after[index]);
    const QString &c = was.column;
    const auto any = [&](std::initializer_list<const char *> names) {
        for (const char *name : names)
            if (c == QLatin1String(name) || c == QLatin1String("R-") + QLatin1String(name) ||
                c == QLatin1String("L-") + QLatin1String(name))
                return true;
        return false;
    };
    const auto valueBefore = [&](const QString &column, const QStringList &image) {
        for (const QString &entry : image)
            if (const Cell cell = cellOf(entry); cell.column == column)
                return cell.value;
        return QString();
    };
    const QString eye = c.left(2);
    const bool unset = was.type == QLatin1String("NULL") || was.value.isEmpty();
    // 1. A column stored NULL that the packet sends empty comes back as the empty text or 0.
    if (was.type == QLatin1String("NULL") && (now.value.isEmpty() || now.value == QLatin1String("0")))
        return true;
    // 2. Every interactive import ticks MakeDrillSame.
    if (c == QLatin1String("MakeDrillSame"))
        return true;
    // 3. The measures and the format lines are those of the outline blocks sent.
    if (any({"A", "B", "ED", "EDA", "Circum", "TRCFMT", "SHLFFMT"}))
        return true;
    // 4. An eye without an outline takes the other eye's mirror image (the
    // reader's rule for a packet that carries one eye's block); a shelf so
    // made has the shelf tool 0 the export sends for an eye without a shelf.
    if (unset && any({"TraceData", "TraceUnevenAngles", "ZData", "ZUnevenAngles", "ShelfData", "ShelfUnevenAngles"}))
        return true;
    if (any({"ShelfToolID"}) && now.value == QLatin1String("0") && valueBefore(eye + "ShelfData", before).size() < 4)
        return true;
    // 5. Outlines go out in whole hundredths of a millimetre (format 1).
    if (any({"TraceData", "ZData", "ShelfData"})) {
        const QStringList a = mod_Quarn_NewOMAcode::SplitValueList(was.value);
        const QStringList b = mod_Quarn_NewOMAcode::SplitValueList(now.value);
        bool close = a.size() == b.size();
        for (qsizetype i = 0; close && i < a.size(); ++i)
            close = std::abs(a[i].toDouble() - b[i].toDouble()) <= 0.005 + 1e-9;
        if (close)
            return true;
    }
    // 6. A name column stored NULL takes the name of its code.
    if (was.type == QLatin1String("NULL") &&
        any({"Bevel", "ShelfEdge", "LensMaterial", "RoughTool", "FinishTool", "ShelfTool"}))
        return true;
    // 7. An unknown frame type ("?", "-" or none) goes out as ETYP=0 and comes back as 0, "Unknown".
    if (any({"ETYPE"}) && now.value == QLatin1String("0") &&
        (unset || was.value == QLatin1String("?") || was.value == QLatin1String("-")))
        return true;
    if (c == QLatin1String("Type") && unset && now.value == QLatin1String("Unknown"))
        return true;
    // 8. Edge-finish segments make the eye Custom (5), and the frame type Custom.
    const auto segments = [&](const char *prefix) {
        return mod_Quarn_DB::EyeHasSegments(valueBefore(QLatin1String(prefix) + QStringLiteral("BevelDetail"), after));
    };
    if (any({"ETYPE"}) && now.value == QLatin1String("5") && segments(eye == QLatin1String("R-") ? "R-" : "L-"))
        return true;
    if (c == QLatin1String("Type") && now.value == QLatin1String("Custom") && (segments("R-") || segments("L-")))
        return true;
    // 9. An eye whose segment text counts as none ("2;0"), beside an eye with
    // segments, goes out as the full circle of its edge type.
    if (any({"BevelDetail"}) && !mod_Quarn_DB::EyeHasSegments(was.value) &&
        now.value.endsWith(QLatin1String(";0;35999")))
        return true;
    // 10. Typed texts go out as a packet value may carry them ("?" as "-").
    if (any({"JOB", "Manufacturer", "Style Name", "EyeSize"}) && now.value == mod_Quarn_DB::PacketText(was.value))
        return true;
    if (any({"UPC"}) && now.value == mod_Quarn_DB::PacketUpcText(was.value))
        return true;
    if (any({"Remarks"}) && now.value == mod_Quarn_DB::PacketRemarkText(was.value))
        return true;
    // 11. A bevel placement no list offers reads as Fixed (1).
    if (any({"BEVP"}) && now.value == QLatin1String("1") && !QStringList{"0", "1", "2", "3", "4", "5", "7"}.contains(was.value))
        return true;
    return false;
}

} // namespace

class StoredRowsRoundTrip : public RecordWindowTest
{
protected:
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        mod_Quarn_Config::InitLensMaterials();
        // A cutter (14) and a mill (9) mounted: the tool lists have entries to choose.
        testsupport::writeFile(app::ToolsIniPath, "[Installed Tools]\r\nToolID14=1\r\nToolID9=1\r\n");
        records::OpenShapeEditor = [](records::RecordEditorLink &record) {
            frmShapeScannerEditor::ShowEditor(record, QApplication::activeWindow());
        };
    }
    const platform::ScopedDialogRunner modal{[](QDialog &d) { return d.exec(); }};

    // Imports a packet as the Import command does; the new row's ID.
    qlonglong import(const QString &path)
    {
        edgerimport::ImportContext context;
        context.OverwriteTraceCheck = true;
        context.CommandLineJobMode = false;
        context.readFile = [](const QString &file) { return testsupport::readFile(file); };
        const QString before = app::CurrentRecordId;
        const importing::Outcome outcome = edgerimport::ImportThisQuarnJobFile(path, path, context).outcome;
        if (outcome != importing::Outcome::Added || app::CurrentRecordId == before)
            return -1;
        return app::CurrentRecordId.toLongLong();
    }

    QList<StoredRow> storedRows()
    {
        QList<StoredRow> rows;
        const QString root = QStringLiteral(VANTREL_TEST_DATA);
        for (const char *folder : {"packets", "edger"}) {
            QDir dir(root + QLatin1Char('/') + QLatin1String(folder));
            for (const QString &name : dir.entryList({QStringLiteral("*.vca")}, QDir::Files, QDir::Name)) {
                const qlonglong id = import(dir.filePath(name));
                if (id > 0)
                    rows.append({name, id});
            }
        }
        // A job number that begins with a letter, no frame or edge type.
        const QString made = db.file(QStringLiteral("letters.oma"));
        testsupport::writeFile(made, "REQ=FIL\r\nJOB=L419413101\r\nDO=B\r\nFMFR=Public\r\nFRAM=Sample\r\n"
                                     "EYESIZ=52.5\r\nDBL=17.5\r\nTRCFMT=1;8;E;R;F\r\nR=2500;2450;2300;2450;"
                                     "2500;2450;2300;2450\r\nTRCFMT=1;8;E;L;F\r\nR=2500;2450;2300;2450;2500;2450;"
                                     "2300;2450\r\n");
        rows.append({QStringLiteral("letters.oma"), import(made)});
        EXPECT_GT(rows.back().id, 0) << "the made packet did not import";

        // Every field at its longest or at an unusual value.
        rows.append({QStringLiteral("limits"),
                     addFrame({{"JOB", "A-77-12345678"},
                               {"UPC", "ABC-5"},
                               {"Manufacturer", QString(255, QLatin1Char('M'))},
                               {"Style Name", " padded  "},
                               {"EyeSize", "52.5"},
                               {"Type", "Unknown"},
                               {"R-ETYPE", "?"},
                               {"L-ETYPE", "-"},
                               {"DBL", 55.0},
                               {"R-FCRV", 25.0},
                               {"R-EdgeAngle", 45},
                               {"R-BEVP", 99},
                               {"L-BEVP", 3},
                               {"R-BEVC", 4.123},
                               {"R-BEVM", 0.5},
                               {"R-SHLFP", 0},
                               {"R-SHLFC", 7.5},
                               {"R-SHLFM", -1.25},
                               {"R-EdgeAngleMethod", "1 fixed"},
                               {"R-RoughToolID", 9999},
                               {"R-LMatType", 77},
                               {"R-Polish", 5},
                               {"Notes", "line one\r\nline two  "},
                               {"Remarks", "?"},
                               {"R-TraceData", outline(2400, 25)},
                               {"R-TraceUnevenAngles", angles(2400)},
                               {"L-TraceData", outline(2400, 24.5)}})});
        // Shelf settings without shelf data: on both eyes, and beside a shelf on the other eye.
        const QVariantMap plastic{{"Type", "Plastic"}, {"R-ETYPE", 1}, {"L-ETYPE", 1}};
        const QVariantMap shelfSettings{{"R-SHLFP", 3}, {"R-SHLFC", "4.5"}, {"R-SHLFM", "0.25"},
                                        {"R-ShelfToolID", "9"}, {"L-SHLFP", 5}, {"L-SHLFM", "-1.5"},
                                        {"L-ShelfToolID", "9"}};
        const auto with = [](QVariantMap row, const QVariantMap &more) {
            row.insert(more);
            return row;
        };
        rows.append({QStringLiteral("shelf settings, no shelf"), addFrame(with(plastic, shelfSettings))});
        rows.append({QStringLiteral("shelf settings, left shelf only"),
                     addFrame(with(with(plastic, shelfSettings), {{"L-ShelfData", outline(400, 22)}}))});
        rows.append({QStringLiteral("shelf settings, right shelf only"),
                     addFrame(with(with(plastic, shelfSettings), {{"R-ShelfData", outline(400, 22)}}))});
        // Edge-finish segments on both eyes of a frame stored as Plastic with a Bevel shelf.
        rows.append({QStringLiteral("segments on both eyes"),
                     addFrame(with(plastic, {{"R-BevelDetail", "R;1;0;9000"},
                                             {"L-BevelDetail", "L;2;0;4500"},
                                             {"R-BEVP", 2},
                                             {"R-SHLFP", 6},
                                             {"R-SHLFM", "1.25"},
                                             {"R-ShelfData", outline(400, 22)}}))});
        rows.append({QStringLiteral("job GOODONE, no UPC"), addFrame({{"JOB", "GOODONE"}, {"Manufacturer", "Edger"}})});
        // NULL everywhere but the job; unknown texts and "?" codes in every kind of column.
        rows.append({QStringLiteral("NULLs"), addFrame({{"JOB", "N1"}})});
        const qlonglong unknown = addFrame({{"JOB", "U1"},
                                            {"UPC", "?"},
                                            {"Manufacturer", "?"},
                                            {"Type", "Unknown"},
                                            {"R-ETYPE", "?"},
                                            {"L-ETYPE", "?"},
                                            {"L-BEVP", 99},
                                            {"L-LMatType", 0},
                                            {"R-EdgeAngleMethod", "?"},
                                            {"L-EdgeAngleMethod", "1"},
                                            {"L-EdgeAngle", 12},
                                            {"Remarks", "?"},
                                            {"R-TraceData", outline(400, 24)}});
        // "?" in numeric columns, as another program may store it.
        EXPECT_EQ(db::Execute(QStringLiteral("update FrameInventory set [R-BEVP] = '?', [R-SHLFP] = '?', "
                                             "[R-LMatType] = '?', IncludeLensInfo = '?', [R-Polish] = '?', "
                                             "[R-RoughToolID] = '?', DBL = '?', [R-FCRV] = '?', [R-A] = '?' "
                                             "where ID = ?"),
                              {unknown}),
                  1);
        rows.append({QStringLiteral("Unknown and ? codes"), unknown});
        // Lens information with NULL ticks and a NULL material beside known ones.
        rows.append({QStringLiteral("lens information, NULL ticks"),
                     addFrame(with(plastic, {{"JOB", "L7"},
                                             {"IncludeLensInfo", 1},
                                             {"R-LMatType", 2},
                                             {"R-Polish", 1},
                                             {"R-SafetyBevelFront", 0},
                                             {"L-SafetyBevelBack", 1},
                                             {"R-BEVP", 3},
                                             {"R-BEVC", 4.5},
                                             {"L-BEVP", 3},
                                             {"R-EdgeAngleMethod", "1"},
                                             {"R-EdgeAngle", -12},
                                             {"L-EdgeAngleMethod", "0"},
                                             {"R-RoughToolID", 14},
                                             {"L-RoughToolID", 14},
                                             {"R-TraceData", outline(400, 25)},
                                             {"L-TraceData", outline(400, 25)},
                                             {"R-ZData", outline(400, 1)}}))});
        rows.append({QStringLiteral("job W3B, UPC 555"), addFrame({{"JOB", "W3B"}, {"UPC", "555"}, {"Type", "Metal"},
                                                                   {"R-ETYPE", "2"}, {"L-ETYPE", "2"}})});
        return rows;
    }

    void walk(Walk how)
    {
        // The state timer ticks while the window is open (the fixture stopped it).
        window->Timer1_Timer();
        const QList<QWidget *> order = window->tabOrder();
        if (how == Walk::Tab) {
            for (qsizetype i = 0; i < order.size() + 2; ++i) {
                QWidget *focused = QApplication::focusWidget();
                ASSERT_NE(focused, nullptr) << "no focus after " << i << " tabs";
                QTest::keyClick(focused, Qt::Key_Tab);
                QApplication::processEvents();
            }
        } else {
            for (QWidget *w : order) {
                if (!w->isVisible())
                    continue;
                if (auto *multi = qobject_cast<QPlainTextEdit *>(w))
                    QTest::mouseClick(multi->viewport(), Qt::LeftButton);
                else if (qobject_cast<QLineEdit *>(w))
                    QTest::mouseClick(w, Qt::LeftButton);
                else // a click would choose or tick: the focus as a click gives it
                    w->setFocus(Qt::MouseFocusReason);
                QApplication::processEvents();
            }
        }
        // The detail tab's boxes, the outline texts among them.
        // As the keyboard sends it: to an open list, if the walk left one open.
        QTest::keyClick(keyboard(), Qt::Key_S, Qt::ControlModifier);
        window->SSTab2->setCurrentIndex(2);
        QApplication::processEvents();
        int detailBoxes = 0;
        for (QWidget *w : window->txtFields) {
            if (!w || !w->isVisible() || !window->SSTab2->widget(2)->isAncestorOf(w))
                continue;
            QTest::mouseClick(w, Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_TRUE(w->hasFocus());
            ++detailBoxes;
        }
        EXPECT_EQ(detailBoxes, 16);
        window->SSTab2->setCurrentIndex(0);
        focus(window->txtFields[records::field::Manufacturer]);
        window->Timer1_Timer();
    }

    // Saves the open row by `road`, its questions answered Yes; the ID of the
    // row saved (Save New's copy). A road that closes the window opens that
    // row again, as the user would to look at it. `otherChange`: the save is
    // to ask "Frame Changed" and gets this answer.
    qlonglong save(Road road, platform::ScriptedPrompt &prompt,
                   std::optional<platform::Answer> otherChange = std::nullopt)
    {
        using platform::Answer;
        std::deque<Answer> replies;
        if (otherChange)
            replies.push_back(*otherChange);
        const bool stores = !otherChange || *otherChange == Answer::Yes;
        prompt.answers = replies;
        switch (road) {
        case Road::Save:
            QTest::mouseClick(window->cmdUpdate, Qt::LeftButton);
            break;
        case Road::AltV:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::AltModifier);
            break;
        case Road::ExitYes:
            prompt.answers.push_front(Answer::Yes);
            QTest::mouseClick(window->Command1, Qt::LeftButton);
            break;
        case Road::EscYes:
            prompt.answers.push_front(Answer::Yes);
            QTest::keyClick(keyboard(), Qt::Key_Escape);
            break;
        case Road::AltXYes:
            prompt.answers.push_front(Answer::Yes);
            QTest::keyClick(keyboard(), Qt::Key_X, Qt::AltModifier);
            break;
        case Road::SaveNew:
            prompt.answers.push_front(Answer::Yes);
            prompt.answers.push_back(Answer::Ok);
            QTest::mouseClick(window->Command8, Qt::LeftButton);
            break;
        case Road::ShapeSaveExit:
            // Edit Shape, the right eye, Save Exit without an edit, then Save.
            prompt.answers.clear();
            editShape(0, {});
            prompt.answers = replies;
            QTest::mouseClick(window->cmdUpdate, Qt::LeftButton);
            break;
        }
        QApplication::processEvents();
        prompt.answers.clear();
        int otherChangeAsked = 0;
        for (const platform::MessageRequest &shown : prompt.shown) {
            if (otherChange && shown.title == QLatin1String("Frame Changed")) {
                ++otherChangeAsked;
                continue;
            }
            const bool asked = road == Road::SaveNew ? shown.title == QLatin1String("Create Duplicate Frame") ||
                                                           shown.title == QLatin1String("Duplicate Frame Created")
                                                     : shown.title == QLatin1String("Save Current Job");
            EXPECT_TRUE(asked) << shown.title.toStdString() << ": " << shown.text.toStdString();
        }
        EXPECT_EQ(otherChangeAsked, otherChange ? 1 : 0);
        const qlonglong saved = app::CurrentRecordId.toLongLong();
        EXPECT_EQ(window->Unloaded(), closesTheWindow(road) && stores);
        if (window->Unloaded()) {
            window.reset();
            open(QString::number(saved));
        }
        return saved;
    }

    // Whether the shape editor opens on the row's right outline without a
    // question (its save drops an outline of fewer points).
    static bool shapeEditorTakes(qlonglong id)
    {
        return mod_Quarn_NewOMAcode::SplitValueList(stored(id, "R-TraceData").toString()).size() >=
               app::MinTracePoints;
    }

    // Edit Shape on one eye (0 right, 1 left): `work` in the shape editor, then Save Exit.
    void editShape(int eye, const std::function<void(frmShapeScannerEditor &)> &work)
    {
        using testsupport::WindowWalk;
        WindowWalk shapeWalk;
        shapeWalk.then(
            QStringLiteral("eye choice shown"), [] { return WindowWalk::modal<frmChooseSide>(); },
            [eye] { WindowWalk::modal<frmChooseSide>()->Command2[eye]->click(); });
        shapeWalk.then(
            QStringLiteral("shape editor shown"), [] { return WindowWalk::modal<frmShapeScannerEditor>(); },
            [work] {
                frmShapeScannerEditor *editor = WindowWalk::modal<frmShapeScannerEditor>();
                if (work)
                    work(*editor);
                editor->Command1->click();
            });
        shapeWalk.start();
        window->SSTab2->setCurrentIndex(0);
        QTest::mouseClick(window->Command9, Qt::LeftButton);
        EXPECT_TRUE(shapeWalk.finished()) << "waiting for " << shapeWalk.waiting().toStdString();
    }

    // Job Export of the open row as the main window runs it: the packet and its file name.
    std::pair<QByteArray, QString> jobExport()
    {
        QByteArray packet;
        QString name;
        window->ExportFrameData = [&](short, int type) {
            db::Recordset row;
            row.open(QStringLiteral("select * from [FrameInventory] where [ID] = ?"),
                     {app::CurrentRecordId.toLongLong()});
            name = inventory::ExportFileName(row, type);
            const QString path = db.file(QStringLiteral("export.job"));
            QFile::remove(path);
            if (mod_Quarn_DB::WriteOMAFile(path, type, app::CurrentRecordId,
                                           mod_Quarn_NewOMAcode::BuildDrillRecords))
                packet = testsupport::readFile(path);
        };
        window->JobExportCommand->click();
        EXPECT_FALSE(packet.isEmpty());
        return {packet, name};
    }

    // Both screens show the stored row (and, with `withExport`, what Job Export
    // writes); `afterEdit`: the last save followed an edit.
    void expectShownAsStored(qlonglong id, bool withExport, bool afterEdit = false)
    {
        const auto [packet, name] = withExport ? jobExport() : std::pair<QByteArray, QString>();
        window->Timer1_Timer(); // the state timer ticks while the window is open
        ShownRow shown(*window, id, packet, name, afterEdit);
        window->SSTab2->setCurrentIndex(0);
        EXPECT_EQ(shown.jobScreen(), QStringList());
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
        window->SSTab2->setCurrentIndex(2);
        EXPECT_EQ(shown.detailScreen(), QStringList());
        window->SSTab2->setCurrentIndex(0);
    }
};

TEST_F(StoredRowsRoundTrip, OpeningWalkingAndSavingChangesNoColumn)
{
    const QList<StoredRow> rows = storedRows();
    ASSERT_GE(rows.size(), 8);
    const struct {
        std::optional<Walk> walk;
        Road road;
        const char *name;
    } ways[] = {{Walk::Tab, Road::Save, "Tab, Save"},
                {Walk::Tab, Road::AltV, "Tab, Alt+V"},
                {Walk::Tab, Road::ExitYes, "Tab, Exit -> Yes"},
                {Walk::Click, Road::Save, "clicks, Save"},
                {Walk::Click, Road::ShapeSaveExit, "clicks, Edit Shape -> Save Exit, Save"},
                {std::nullopt, Road::EscYes, "Esc -> Yes"},
                {std::nullopt, Road::AltXYes, "Alt+X -> Yes"},
                {std::nullopt, Road::SaveNew, "Save New"}};
    // The row is compared with the window here, and with Job Export where it
    // opens (EachScreenShowsTheStoredRowAndWhatJobExportWrites).
    for (const StoredRow &row : rows) {
        if (row.id <= 0)
            continue;
        const QStringList before = rowImage(row.id);
        for (const auto &way : ways) {
            if (way.road == Road::ShapeSaveExit && !shapeEditorTakes(row.id))
                continue;
            SCOPED_TRACE(row.name.toStdString() + ": " + way.name);
            platform::ScopedScriptedPrompt prompt;
            open(QString::number(row.id));
            if (way.walk)
                walk(*way.walk);
            const qlonglong saved = save(way.road, *prompt);
            expectShownAsStored(saved, false);
            // The row as it was; Save New's copy all but its ID.
            for (const qlonglong id : {row.id, saved}) {
                const QStringList after = rowImage(id);
                ASSERT_EQ(after.size(), before.size());
                for (qsizetype i = id == row.id ? 0 : 1; i < before.size(); ++i)
                    EXPECT_TRUE(after[i] == before[i])
                        << "was " << before[i].left(160).toStdString() << " (" << before[i].size() << ")\nnow "
                        << after[i].left(160).toStdString() << " (" << after[i].size() << ")";
            }
            window.reset();
        }
    }
}

// After an edit each road stores what the window shows, the rules' choices
// included, and Job Export sends it: the window (opened again where the road
// closed it), the row and the packet agree. Each road saves a fresh copy of
// the stored row.
TEST_F(StoredRowsRoundTrip, EveryRoadStoresWhatTheWindowShowsAfterAnEdit)
{
    const QList<StoredRow> rows = storedRows();
    for (const StoredRow &row : rows) {
        if (row.id <= 0)
            continue;
        for (const Road road : Roads) {
            if (road == Road::ShapeSaveExit && !shapeEditorTakes(row.id))
                continue;
            SCOPED_TRACE(row.name.toStdString() + ": " + roadName(road));
            const qlonglong id = mod_Quarn_DB::DuplicateFrame(static_cast<int>(row.id));
            ASSERT_GT(id, 0);
            platform::ScopedScriptedPrompt prompt;
            open(QString::number(id));
            window->Timer1_Timer();
            auto *manufacturer = qobject_cast<QLineEdit *>(window->txtFields[records::field::Manufacturer]);
            focus(manufacturer);
            manufacturer->selectAll();
            QTest::keyClicks(manufacturer, QStringLiteral("Edited"));
            const qlonglong saved = save(road, *prompt);
            EXPECT_EQ(stored(saved, "Manufacturer").toString(), QStringLiteral("Edited"));
            expectShownAsStored(saved, true, true);
            window.reset();
        }
    }
}

// Two workstations on one file: the other one (a connection of its own)
// changes the open frame after the edit, before the save. A change of a text
// the window's rules read (an eye's shelf outline, the segments) is asked
// about on every road: Cancel stores nothing, Yes stores the edit and keeps
// the rest as the other workstation stored it. A change elsewhere goes in
// without a question. After the save the window shows the row as stored and
// Job Export sends it.
TEST_F(StoredRowsRoundTrip, AnotherWorkstationsChangeIsAskedAboutOrShownOnEveryRoad)
{
    using platform::Answer;
    const auto with = [](QVariantMap row, const QVariantMap &more) {
        row.insert(more);
        return row;
    };
    const QString shelf = outline(400, 22);
    const QVariantMap plastic{{"JOB", "W1"},
                              {"Type", "Plastic"},
                              {"R-ETYPE", 1},
                              {"L-ETYPE", 1},
                              {"R-TraceData", outline(400, 25)},
                              {"L-TraceData", outline(400, 25)}};
    // Shelf settings the lists show "None" for while an eye has no shelf outline.
    const QVariantMap shelfSettings = with(plastic, {{"R-SHLFP", 3},
                                                     {"R-SHLFC", "4.5"},
                                                     {"R-SHLFM", "0.25"},
                                                     {"R-ShelfToolID", "9"},
                                                     {"L-SHLFP", 5},
                                                     {"L-SHLFM", "-1.5"},
                                                     {"L-ShelfToolID", "9"}});
    const QVariantMap rightShelf{{"R-ShelfData", shelf}}, leftShelf{{"L-ShelfData", shelf}};
    // Segments on both eyes: the frame type shows Custom.
    const QVariantMap segments = with(with(with(shelfSettings, rightShelf), leftShelf),
                                      {{"R-BevelDetail", "R;1;0;9000"}, {"L-BevelDetail", "L;2;0;4500"}});
    // Each row has the rules show only what the other workstation's change is about.
    const struct {
        const char *name;
        QVariantMap row;
        QString theirs; // the other workstation's change
        bool asks;
    } changes[] = {
        {"a right shelf made there", with(shelfSettings, leftShelf), "[R-ShelfData] = '" + shelf + "'", true},
        {"a left shelf made there", with(shelfSettings, rightShelf), "[L-ShelfData] = '" + shelf + "'", true},
        {"the right shelf removed there", with(with(shelfSettings, rightShelf), leftShelf), "[R-ShelfData] = ''",
         true},
        {"the right segments removed there", segments, "[R-BevelDetail] = NULL", true},
        {"the left segments removed there", segments, "[L-BevelDetail] = ''", true},
        {"the name changed there", with(shelfSettings, {{"Style Name", "Nova"}}), "[Style Name] = 'Nova2'", false},
    };
    for (const auto &change : changes) {
        for (const Road road : Roads) {
            SCOPED_TRACE(std::string(change.name) + ": " + roadName(road));
            const qlonglong id = addFrame(change.row);
            platform::ScopedScriptedPrompt prompt;
            open(QString::number(id));
            window->Timer1_Timer();
            auto *manufacturer = qobject_cast<QLineEdit *>(window->txtFields[records::field::Manufacturer]);
            focus(manufacturer);
            QTest::keyClicks(manufacturer, QStringLiteral("Edited"));
            ASSERT_EQ(testsupport::DumpRows(db.databasePath(), QStringLiteral("update FrameInventory set ") +
                                                                   change.theirs + QStringLiteral(" where ID = ") +
                                                                   QString::number(id)),
                      QStringList());
            const QStringList theirs = rowImage(id);
            const int frames = count(QStringLiteral("select ID from FrameInventory"));
            if (change.asks) {
                // Cancel: nothing stored, the edit still on screen.
                save(road, *prompt, Answer::Cancel);
                EXPECT_EQ(rowImage(id), theirs);
                EXPECT_EQ(count(QStringLiteral("select ID from FrameInventory")), frames);
                EXPECT_EQ(window->fieldWidgetText(records::field::Manufacturer), QStringLiteral("Edited"));
                prompt->shown.clear();
            }
            const qlonglong saved = save(road, *prompt, change.asks ? std::optional(Answer::Yes) : std::nullopt);
            EXPECT_EQ(stored(id, "Manufacturer").toString(), QStringLiteral("Edited"));
            if (change.asks) {
                // The edit and nothing else: what the other workstation stored stays.
                const QStringList now = rowImage(id);
                ASSERT_EQ(now.size(), theirs.size());
                for (qsizetype i = 0; i < theirs.size(); ++i)
                    EXPECT_TRUE(now[i] == theirs[i] || now[i].startsWith(QLatin1String("Manufacturer ")))
                        << "theirs " << theirs[i].left(60).toStdString() << "\nnow " << now[i].left(60).toStdString();
            } else {
                EXPECT_EQ(stored(id, "Style Name").toString(), QStringLiteral("Nova2"));
                EXPECT_EQ(window->fieldWidgetText(records::field::StyleName), QStringLiteral("Nova2"));
                EXPECT_TRUE(window->windowTitle().contains(QStringLiteral(" Nova2")))
                    << window->windowTitle().toStdString();
            }
            expectShownAsStored(saved, true, !change.asks);
            window.reset();
        }
    }
}

// The first focus: Manufacturer on a stored row with a UPC, Job # otherwise;
// a limit holds what is typed, not what is stored.
TEST_F(StoredRowsRoundTrip, TheFirstFocusAndTheTypingLimits)
{
    const qlonglong withUpc = addFrame({{"JOB", "W3B"}, {"UPC", "555"}});
    const qlonglong longJob = addFrame({{"JOB", "A-77-12345678"}});
    const struct {
        QString id;
        int focused;
    } cases[] = {{QString::number(withUpc), records::field::Manufacturer},
                 {QString::number(longJob), records::field::Job},
                 {QStringLiteral("-1"), records::field::Job}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        open(c.id);
        EXPECT_EQ(QApplication::focusWidget(), window->txtFields[c.focused]);
        window.reset();
    }
    open(QString::number(longJob));
    auto *job = qobject_cast<QLineEdit *>(window->txtFields[records::field::Job]);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->text(), QStringLiteral("A-77-12345678"));
    job->end(false);
    QTest::keyClicks(job, QStringLiteral("9"));
    EXPECT_EQ(job->text(), QStringLiteral("A-77-12345678")); // no longer than it was
    job->selectAll();
    QTest::keyClicks(job, QStringLiteral("W3B-1234567890"));
    EXPECT_EQ(job->text(), QStringLiteral("W3B-12345678"));
    platform::ScopedScriptedPrompt prompt;
    QTest::mouseClick(window->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(stored(longJob, "JOB").toString(), QStringLiteral("W3B-12345678"));
}

// A job number with letters survives an edit elsewhere and is kept when typed.
TEST_F(StoredRowsRoundTrip, JobNumbersWithLettersSurviveEditsAndTyping)
{
    const qlonglong id = addFrame({{"JOB", "GOODONE"}, {"Manufacturer", "Edger"}});
    open(QString::number(id));
    platform::ScopedScriptedPrompt prompt;
    auto *manufacturer = qobject_cast<QLineEdit *>(window->txtFields[records::field::Manufacturer]);
    focus(manufacturer);
    QTest::keyClicks(manufacturer, QStringLiteral("Renamed"));
    walk(Walk::Tab);
    QTest::mouseClick(window->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(stored(id, "Manufacturer").toString(), QStringLiteral("Renamed"));
    EXPECT_EQ(stored(id, "JOB").toString(), QStringLiteral("GOODONE"));
    // The stored Job # filled nothing: the UPC is shown as stored.
    EXPECT_TRUE(stored(id, "UPC").isNull());
    EXPECT_EQ(window->fieldWidgetText(records::field::UPC), QString());

    auto *job = qobject_cast<QLineEdit *>(window->txtFields[records::field::Job]);
    focus(job);
    job->selectAll();
    QTest::keyClicks(job, QStringLiteral("W3B"));
    focus(manufacturer);
    QTest::keyClick(manufacturer, Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(stored(id, "JOB").toString(), QStringLiteral("W3B"));
    EXPECT_EQ(window->fieldWidgetText(records::field::Job), QStringLiteral("W3B"));
}

// The state timer's rules follow what the user changes: a shelf list picked,
// shelf data or edge-finish segments handed back by the shape editor are
// written, with what the rules then choose.
TEST_F(StoredRowsRoundTrip, TheTimersRulesStillFollowTheUsersEdits)
{
    const QString shelf = outline(400, 22);
    const QVariantMap shelves{{"Type", "Plastic"},   {"R-ETYPE", 1},        {"L-ETYPE", 1},
                              {"R-SHLFP", 6},        {"R-SHLFC", "4.5"},    {"R-SHLFM", "0.25"},
                              {"R-ShelfToolID", "9"}, {"R-ShelfData", shelf}, {"L-SHLFP", 3},
                              {"L-SHLFC", "5.5"},    {"L-SHLFM", "-1.5"},   {"L-ShelfToolID", "9"},
                              {"L-ShelfData", shelf}};
    using Column = std::pair<const char *, const char *>;
    const struct {
        const char *name;
        std::function<void()> edit;
        std::vector<Column> stored;
    } cases[] = {
        {"right placement picked",
         [&] {
             QComboBox *box = window->ComboFields[jobs::RShelfPlacementList];
             const int position = box->findText(QStringLiteral("Base"));
             box->setCurrentIndex(position);
             emit box->activated(position);
         },
         {{"R-SHLFP", "3"}, {"R-SHLFC", "4.5"}, {"L-SHLFP", "3"}}},
        {"right shelf removed",
         [&] { window->model().SetFieldText(records::exchange::RShelfData, QString()); },
         {{"R-SHLFP", "0"}, {"R-SHLFC", "4.5"}, {"R-SHLFM", "NULL"}, {"R-ShelfToolID", "0"}, {"L-SHLFP", "3"}}},
        {"left shelf removed",
         [&] { window->model().SetFieldText(records::exchange::LShelfData, QString()); },
         {{"L-SHLFP", "0"}, {"L-SHLFC", "NULL"}, {"L-SHLFM", "NULL"}, {"L-ShelfToolID", "0"}, {"R-SHLFP", "6"}}},
        {"segments on both eyes",
         [&] {
             window->model().SetFieldText(records::exchange::RBevelDetail, QStringLiteral("R;1;0;9000"));
             window->model().SetFieldText(records::exchange::LBevelDetail, QStringLiteral("L;2;0;4500"));
         },
         {{"Type", "Custom"}, {"R-ETYPE", "5"}, {"L-ETYPE", "5"}, {"R-SHLFP", "0"}, {"L-SHLFP", "3"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qlonglong id = addFrame(shelves);
        open(QString::number(id));
        window->Timer1_Timer();
        c.edit();
        QApplication::processEvents();
        window->Timer1_Timer();
        platform::ScopedScriptedPrompt prompt;
        ASSERT_TRUE(window->cmdUpdate_Click());
        for (const auto &[column, value] : c.stored) {
            const QVariant now = stored(id, QString::fromLatin1(column));
            EXPECT_EQ(now.isNull() ? std::string("NULL") : now.toString().toStdString(), value) << column;
        }
        window.reset();
    }
}

namespace
{
// Clicks the shape editor's button of this caption (the Edge Finish tab's commands).
void clickButton(QWidget &window, const char *caption)
{
    for (QPushButton *button : window.findChildren<QPushButton *>()) {
        if (button->text() == QLatin1String(caption)) {
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << caption;
}
} // namespace

// An eye's shelf settings count while it has a shelf. Without one its lists
// show "None" and Job Export sends none; a shelf made in the shape editor
// brings back what the row holds, and the save after it stores what the
// window shows, the other eye's "None" included.
TEST_F(StoredRowsRoundTrip, AShelfMadeInTheEditorBringsBackTheStoredShelfSettings)
{
    const qlonglong id = addFrame({{"JOB", "S1"},
                                   {"Type", "Plastic"},
                                   {"R-ETYPE", 1},
                                   {"L-ETYPE", 1},
                                   {"R-SHLFP", 3},
                                   {"R-SHLFC", "4.5"},
                                   {"R-SHLFM", "0.25"},
                                   {"R-ShelfToolID", "9"},
                                   {"L-SHLFP", 5},
                                   {"L-SHLFM", "-1.5"},
                                   {"L-ShelfToolID", "9"},
                                   {"R-TraceData", outline(400, 25)},
                                   {"L-TraceData", outline(400, 25)}});
    const QStringList asStored = rowImage(id);
    platform::ScopedScriptedPrompt prompt;
    open(QString::number(id));
    window->Timer1_Timer();
    const auto shows = [this](int list) {
        const QComboBox *box = window->ComboFields[list];
        return (box->currentText() + (box->isEnabled() ? QString() : QStringLiteral(" (off)"))).toStdString();
    };
    for (const int list :
         {jobs::RShelfPlacementList, jobs::RShelfToolList, jobs::LShelfPlacementList, jobs::LShelfToolList})
        EXPECT_EQ(shows(list), "None (off)") << list;
    {
        SCOPED_TRACE("no shelf, saved without an edit");
        expectShownAsStored(id, true);
        EXPECT_EQ(rowImage(id), asStored);
    }

    editShape(0, [&prompt](frmShapeScannerEditor &editor) {
        prompt->answers = {platform::Answer::Yes}; // all shelf data will be replaced
        editor.ShelfWidthtxt->setText(QStringLiteral("2"));
        editor.Timer1_Timer();
        editor.SSTab1->setCurrentIndex(2);
        editor.cmdCreateShelf->click();
    });
    window->Timer1_Timer();
    EXPECT_EQ(shows(jobs::RShelfPlacementList), "Base");
    EXPECT_EQ(window->ComboFields[jobs::RShelfToolList]->currentData().toInt(), 9);
    EXPECT_TRUE(window->ComboFields[jobs::RShelfToolList]->isEnabled());
    EXPECT_EQ(window->fieldWidgetText(jobs::field::RShelfCurve), QStringLiteral("4.5"));
    EXPECT_EQ(window->fieldWidgetText(jobs::field::RShelfModifier), QStringLiteral("0.25"));
    EXPECT_EQ(shows(jobs::LShelfPlacementList), "None (off)");
    {
        SCOPED_TRACE("right shelf made, saved");
        expectShownAsStored(id, true, true);
    }
    for (const auto &[column, value] :
         {std::pair{"R-SHLFP", "3"}, std::pair{"R-SHLFC", "4.5"}, std::pair{"R-SHLFM", "0.25"},
          std::pair{"R-ShelfToolID", "9"}, std::pair{"L-SHLFP", "0"}, std::pair{"L-ShelfToolID", "0"}})
        EXPECT_EQ(stored(id, QString::fromLatin1(column)).toString().toStdString(), value) << column;
}

// The frame type and the edge-type labels follow the segments as each road
// leaves them: segments on both eyes show Custom, which a save after an edit
// stores, and so does an eye the shape editor leaves rimless all round beside
// the other's segments (one rimless segment all round); once one eye has none,
// the type shows what was chosen (the stored type), and Job Export sends what
// the labels say.
TEST_F(StoredRowsRoundTrip, TheFrameTypeFollowsTheSegmentsOnEveryRoad)
{
    const QString segments = QStringLiteral("1;0;9000\n3;9000;18000");
    const struct {
        const char *name;
        std::function<void()> road;
        const char *type, *etype, *labels[2];
    } roads[] = {
        {"Manufacturer typed",
         [this] {
             auto *manufacturer = qobject_cast<QLineEdit *>(window->txtFields[records::field::Manufacturer]);
             focus(manufacturer);
             QTest::keyClicks(manufacturer, QStringLiteral("Acme"));
         },
         "Custom",
         "5",
         {"Custom", "Custom"}},
        {"left segment lengthened in the shape editor",
         [this] {
             editShape(1, [](frmShapeScannerEditor &editor) {
                 clickButton(editor, "Select Next");
                 clickButton(editor, "Increase Length");
             });
         },
         "Custom",
         "5",
         {"Custom", "Custom"}},
        {"left segments deleted in the shape editor",
         [this] {
             editShape(1, [](frmShapeScannerEditor &editor) {
                 for (int i = 0; i < 2; ++i) {
                     clickButton(editor, "Select Next");
                     clickButton(editor, "Delete");
                 }
             });
         },
         "Custom",
         "5",
         {"Custom", "Custom"}},
        {"left segments handed back empty, no type chosen",
         [this] { window->model().SetFieldText(records::exchange::LBevelDetail, QString()); },
         "Plastic",
         "1",
         {"Custom", "Bevel"}},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.name);
        const qlonglong id = addFrame({{"JOB", "C1"},
                                       {"Type", "Plastic"},
                                       {"R-ETYPE", 1},
                                       {"L-ETYPE", 1},
                                       {"R-BevelDetail", segments},
                                       {"L-BevelDetail", segments},
                                       {"R-TraceData", outline(400, 25)},
                                       {"L-TraceData", outline(400, 25)}});
        platform::ScopedScriptedPrompt prompt;
        open(QString::number(id));
        window->Timer1_Timer();
        EXPECT_EQ(window->ComboFields[jobs::FrameTypeList]->currentText(), QStringLiteral("Custom"));
        EXPECT_FALSE(window->ComboFields[jobs::FrameTypeList]->isEnabled());
        road.road();
        window->Timer1_Timer();
        for (int eye = 0; eye < 2; ++eye)
            EXPECT_EQ(window->EdgeTypeLabel[eye]->text(),
                      QStringLiteral("Edge Type: ") + QLatin1String(road.labels[eye]));
        expectShownAsStored(id, true, true);
        EXPECT_EQ(stored(id, "Type").toString(), QLatin1String(road.type));
        EXPECT_EQ(stored(id, "R-ETYPE").toString(), QLatin1String(road.etype));
        EXPECT_EQ(stored(id, "L-ETYPE").toString(), QLatin1String(road.etype));
        window.reset();
    }
}

// Each screen shows what the stored row holds (unknown as unknown) and what
// Job Export writes, when the row opens, after a walk and save, and after
// edits and a save.
TEST_F(StoredRowsRoundTrip, EachScreenShowsTheStoredRowAndWhatJobExportWrites)
{
    const QList<StoredRow> rows = storedRows();
    for (const StoredRow &row : rows) {
        if (row.id <= 0)
            continue;
        SCOPED_TRACE(row.name.toStdString());
        const QStringList before = rowImage(row.id);
        platform::ScopedScriptedPrompt prompt;
        open(QString::number(row.id));
        window->Timer1_Timer();
        {
            SCOPED_TRACE("opened");
            expectShownAsStored(row.id, true);
        }
        walk(Walk::Tab);
        {
            SCOPED_TRACE("walked and saved");
            expectShownAsStored(row.id, true);
        }
        EXPECT_EQ(rowImage(row.id), before);
        // Lens information included and the right Polish ticked (the left follows).
        bool edited = false;
        for (QCheckBox *box : {window->Checkfields[7], window->Checkfields[0]}) {
            box->setFocus(Qt::MouseFocusReason);
            for (; box->checkState() != Qt::Checked; edited = true)
                box->click();
            window->Timer1_Timer();
        }
        {
            SCOPED_TRACE("edited and saved");
            expectShownAsStored(row.id, true, edited);
        }
        EXPECT_EQ(stored(row.id, "IncludeLensInfo").toInt(), 1);
        window.reset();
    }
}

// A fill takes only what the user typed, and is stored with it: a stored
// value fills nothing, so what the window shows is what the row holds.
TEST_F(StoredRowsRoundTrip, FillsTakeTypedTextOnlyAndAreStored)
{
    const qlonglong id = addFrame({{"JOB", "GOODONE"},
                                   {"Type", "Plastic"},
                                   {"R-ETYPE", 1},
                                   {"L-ETYPE", 1},
                                   {"R-BEVP", 3},
                                   {"L-BEVP", 3},
                                   {"R-BEVC", 4.5}});
    platform::ScopedScriptedPrompt prompt;
    open(QString::number(id));
    auto *right = qobject_cast<QLineEdit *>(window->txtFields[jobs::field::RBevelCurve]);
    QLineEdit *left = qobject_cast<QLineEdit *>(window->txtFields[jobs::field::LBevelCurve]);
    ASSERT_TRUE(right && left && !left->isHidden());
    // Leaving the stored twin, and the empty UPC beside a stored Job #.
    focus(right);
    focus(window->txtFields[records::field::UPC]);
    focus(window->txtFields[records::field::Manufacturer]);
    EXPECT_EQ(left->text(), QString());
    EXPECT_EQ(window->fieldWidgetText(records::field::UPC), QStringLiteral("?"));
    QTest::mouseClick(window->cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(stored(id, "L-BEVC").isNull());
    EXPECT_TRUE(stored(id, "UPC").isNull());
    EXPECT_EQ(left->text(), QString());
    EXPECT_EQ(window->fieldWidgetText(records::field::UPC), QString());
    expectShownAsStored(id, false);

    // Typed: the empty twin and the empty UPC take it, and the save stores them.
    focus(right);
    right->selectAll();
    QTest::keyClicks(right, QStringLiteral("5.5"));
    auto *job = qobject_cast<QLineEdit *>(window->txtFields[records::field::Job]);
    focus(job);
    job->selectAll();
    QTest::keyClicks(job, QStringLiteral("777"));
    focus(window->txtFields[records::field::UPC]);
    focus(window->txtFields[records::field::Manufacturer]);
    EXPECT_EQ(left->text(), QStringLiteral("5.5"));
    EXPECT_EQ(window->fieldWidgetText(records::field::UPC), QStringLiteral("777"));
    QTest::mouseClick(window->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(stored(id, "L-BEVC").toDouble(), 5.5);
    EXPECT_EQ(stored(id, "R-BEVC").toDouble(), 5.5);
    EXPECT_EQ(stored(id, "UPC").toString(), QStringLiteral("777"));
    expectShownAsStored(id, true, true);
    window.reset();

    // A stored UPC without a job: Save shows the empty Job # it stores, and
    // Exit still asks.
    const qlonglong upcOnly = addFrame({{"UPC", "000000000000"}, {"Manufacturer", "Acme"}});
    open(QString::number(upcOnly));
    QTest::mouseClick(window->cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(stored(upcOnly, "JOB").isNull());
    EXPECT_EQ(window->fieldWidgetText(records::field::Job), QString());
    prompt->shown.clear();
    prompt->answers = {platform::Answer::No};
    QTest::mouseClick(window->Command1, Qt::LeftButton);
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Save Current Job"));
    EXPECT_TRUE(window->Unloaded());
}

// The frame-eye dialog's OK stores only what the user changed: a multi-line
// box shows CR LF as LF and a no-break space as a blank, which is no change.
TEST_F(StoredRowsRoundTrip, TheFrameEyeDialogKeepsTextsTheUserDidNotTouch)
{
    const QString remarks = QStringLiteral("line one\r\nline") + QChar(QChar::Nbsp) + QStringLiteral("two!");
    // Without a shelf the shelf lists show "None", which the save after the edit stores: stored already.
    const qlonglong id = addFrame({{"JOB", "J1"},
                                   {"UPC", "12\r\n34"},
                                   {"Remarks", remarks},
                                   {"Manufacturer", "Acme"},
                                   {"R-SHLFP", 0},
                                   {"L-SHLFP", 0},
                                   {"R-ShelfToolID", 0},
                                   {"L-ShelfToolID", 0}});
    QStringList expected = rowImage(id);
    platform::ScopedScriptedPrompt prompt;
    open(QString::number(id));
    {
        // As the shape editor's button opens it on the record; the user
        // clicks into Name, types, and presses OK.
        frmEditManFrameEye dialog(window->model(), OnScreenKeyboard{QString(), {}}, window.get());
        dialog.Form_Load();
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto *name = qobject_cast<QLineEdit *>(dialog.txtFields[3]);
        QTest::mouseClick(name, Qt::LeftButton);
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Oval"));
        QTest::mouseClick(dialog.Command1, Qt::LeftButton);
    }
    QTest::mouseClick(window->cmdUpdate, Qt::LeftButton);
    expected.replaceInStrings(QRegularExpression(QStringLiteral("^Style Name .*")),
                              QStringLiteral("Style Name QString [Oval]"));
    EXPECT_EQ(rowImage(id), expected);
}

// Save New copies every column as stored, values no control could hold included.
TEST_F(StoredRowsRoundTrip, SaveNewCopiesEachColumnAsStored)
{
    QList<StoredRow> rows = storedRows();
    const qlonglong odd = addFrame({{"JOB", "ODD"}, {"UPC", "5"}});
    ASSERT_EQ(
        db::Execute(QStringLiteral("update FrameInventory set DBL = 'n/a', [R-BEVP] = 2.5, [R-A] = 'x', "
                                   "[R-Polish] = 'yes', ScannedImage = 'text' where ID = ?"),
                    {odd}),
        1);
    rows.append({QStringLiteral("text in numeric columns"), odd});
    for (const StoredRow &row : rows) {
        if (row.id <= 0)
            continue;
        SCOPED_TRACE(row.name.toStdString());
        QStringList source = rowImage(row.id);
        platform::ScopedScriptedPrompt prompt;
        prompt->answers = {platform::Answer::Yes, platform::Answer::Ok};
        open(QString::number(row.id));
        QTest::mouseClick(window->Command8, Qt::LeftButton);
        const qlonglong copy = app::CurrentRecordId.toLongLong();
        ASSERT_NE(copy, row.id);
        QStringList copied = rowImage(copy);
        ASSERT_EQ(copied.size(), source.size());
        source.removeFirst(); // the ID
        copied.removeFirst();
        for (qsizetype i = 0; i < source.size(); ++i)
            EXPECT_EQ(copied[i].toStdString(), source[i].toStdString());
        window.reset();
    }
}

// Job Export of every stored row read back by the edger import into the same
// row changes no column but those a rule names (roundTripRule). A job file
// that names no key of the row (no manufacturer, style and eye size, no UPC)
// is looked up by nothing: the VCA export, which adds the job number, goes
// instead, and a row without a job number is given one first.
TEST_F(StoredRowsRoundTrip, JobExportReadBackIntoItsRowChangesNoColumn)
{
    const QList<StoredRow> rows = storedRows();
    QStringList changes, byJobNumber, jobGiven, unmatched;
    // The import of the row's export; the ID written, 0 when it added a row (which goes again).
    const auto roundTrip = [&](qlonglong id, int type) -> qlonglong {
        const QString path = db.file(QStringLiteral("round trip.job"));
        QFile::remove(path);
        EXPECT_TRUE(mod_Quarn_DB::WriteOMAFile(path, type, QString::number(id),
                                               mod_Quarn_NewOMAcode::BuildDrillRecords));
        edgerimport::ImportContext context;
        context.OverwriteTraceCheck = true;
        context.CommandLineJobMode = false;
        const importing::FileResult result = edgerimport::ImportThisQuarnJobFile(path, path, context);
        EXPECT_NE(result.outcome, importing::Outcome::Refused) << result.reason.toStdString();
        if (result.outcome != importing::Outcome::Added)
            return result.id;
        db::Execute(QStringLiteral("delete from [VCADrillData] where [FrameID] = ?"), {result.id});
        db::Execute(QStringLiteral("delete from [FrameInventory] where [ID] = ?"), {result.id});
        return 0;
    };
    for (const StoredRow &row : rows) {
        if (row.id <= 0)
            continue;
        SCOPED_TRACE(row.name.toStdString());
        QStringList before = rowImage(row.id);
        qlonglong written = roundTrip(row.id, mod_Quarn_DB::JobFileExport);
        if (written == 0) {
            const QString job = stored(row.id, "JOB").toString();
            if (job.isEmpty() || job == QLatin1String("?")) {
                db::Execute(QStringLiteral("update [FrameInventory] set [JOB] = ? where [ID] = ?"),
                            {QStringLiteral("RT%1").arg(row.id), row.id});
                before = rowImage(row.id);
                jobGiven << row.name;
            } else {
                byJobNumber << row.name;
            }
            written = roundTrip(row.id, mod_Quarn_DB::VcaFileExport);
        }
        if (written == 0) {
            unmatched << row.name;
            continue;
        }
        ASSERT_EQ(written, row.id) << "the import wrote another row";
        const QStringList after = rowImage(row.id);
        ASSERT_EQ(after.size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i)
            if (after[i] != before[i] && !roundTripRule(before, after, i))
                changes << row.name + QStringLiteral(": ") + before[i].left(120) + QStringLiteral(" -> ") +
                               after[i].left(120);
    }
    EXPECT_EQ(changes, QStringList());
    // A stored manufacturer, style and eye size the packet cannot carry as
    // they are (blanks around a style) find no row: the import's look-up.
    EXPECT_EQ(unmatched, QStringList{"limits"});
    std::cout << rows.size() << " rows; by the VCA export's job number: " << byJobNumber.join(", ").toStdString()
              << "; given a job number: " << jobGiven.join(", ").toStdString() << "\n";
}

// A stored tool that is not mounted (a fresh install without Tools.ini, a
// tool cleared in the tool setup dialog, a damaged line) is shown by its
// number and sent as stored, before and after another edit and save.
TEST_F(StoredRowsRoundTrip, AStoredToolThatIsNotMountedIsShownAndSent)
{
    const char *const toolsIni[] = {nullptr, "[Installed Tools]\r\nToolID14=1\r\nToolID18=0\r\n",
                                     "[Installed Tools]\r\nToolID14=1\r\nToolID18=yes\r\n"};
    const QString name = QStringLiteral("Tool 18 (not mounted)");
    for (const char *ini : toolsIni) {
        SCOPED_TRACE(ini ? ini : "no Tools.ini");
        QFile::remove(app::ToolsIniPath);
        if (ini)
            testsupport::writeFile(app::ToolsIniPath, ini);
        const qlonglong id = addFrame({{"JOB", "T18"}, {"Type", "Plastic"}, {"R-ETYPE", 1}, {"L-ETYPE", 1},
                                       {"R-FinishToolID", 18}, {"L-FinishToolID", 18},
                                       {"R-TraceData", outline(400, 25)}, {"L-TraceData", outline(400, 25)}});
        const QStringList before = rowImage(id);
        platform::ScopedScriptedPrompt prompt;
        open(QString::number(id));
        for (int list : {jobs::RFinishToolList, jobs::LFinishToolList})
            EXPECT_EQ(window->ComboFields[list]->currentText(), name) << list;
        QTest::mouseClick(window->cmdUpdate, Qt::LeftButton);
        EXPECT_EQ(rowImage(id), before);
        EXPECT_TRUE(jobExport().first.contains("\r\n_QVX_FINISH_TOOL=18;18\r\n"));
        EXPECT_EQ(rowImage(id), before);

        focus(window->txtFields[records::field::Manufacturer]);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Acme"));
        QTest::mouseClick(window->cmdUpdate, Qt::LeftButton);
        EXPECT_EQ(stored(id, "Manufacturer").toString(), "Acme");
        EXPECT_EQ(stored(id, "R-FinishToolID").toInt(), 18);
        EXPECT_EQ(stored(id, "L-FinishToolID").toInt(), 18);
        for (int list : {jobs::RFinishToolList, jobs::LFinishToolList})
            EXPECT_EQ(window->ComboFields[list]->currentText(), name) << list;
        EXPECT_TRUE(jobExport().first.contains("\r\n_QVX_FINISH_TOOL=18;18\r\n"));
        window.reset();
    }
}

// The tool-name columns, which the main list shows, name the tool the row
// stores: a tool chosen in the record window is stored with its name.
TEST_F(StoredRowsRoundTrip, AChosenToolIsStoredWithItsName)
{
    testsupport::writeFile(app::ToolsIniPath, "[Installed Tools]\r\nToolID14=1\r\nToolID18=1\r\n");
    mod_Quarn_ToolInfo::LoadToolTable();
    const QString path = db.file(QStringLiteral("tool14.vca"));
    testsupport::writeFile(path, "REQ=FIL\r\nJOB=T14\r\nFTYP=1\r\nETYP=1\r\n_QVX_FINISH_TOOL=14;14\r\n"
                                 "TRCFMT=1;8;E;R;F\r\nR=2500;2450;2300;2450;2500;2450;2300;2450\r\n");
    const qlonglong id = import(path);
    ASSERT_GT(id, 0);
    EXPECT_EQ(stored(id, "R-FinishTool").toString(), mod_Quarn_ToolInfo::GetToolDisplayName(14));
    platform::ScopedScriptedPrompt prompt;
    open(QString::number(id));
    QComboBox *box = window->ComboFields[jobs::RFinishToolList];
    const int position = box->findData(18);
    ASSERT_GE(position, 0);
    box->setCurrentIndex(position);
    emit box->activated(position);
    QApplication::processEvents();
    QTest::mouseClick(window->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(stored(id, "R-FinishToolID").toInt(), 18);
    EXPECT_EQ(stored(id, "R-FinishTool").toString(), mod_Quarn_ToolInfo::GetToolDisplayName(18));
    // The left eye was not touched: its tool and name stay.
    EXPECT_EQ(stored(id, "L-FinishToolID").toInt(), 14);
    EXPECT_EQ(stored(id, "L-FinishTool").toString(), mod_Quarn_ToolInfo::GetToolDisplayName(14));
}
