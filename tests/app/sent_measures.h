#pragma once
// Whether a packet's measures are those of the outlines it sends.

#include "base/number_text.h"
#include "trace/vca_trace.h"

#include <QByteArray>
#include <QStringList>

#include <utility>

namespace testsupport
{

// Where the packet sends measures (HBOX=, VBOX=, CIRC=, FED=, FEDAX=) that
// are not those of the outline it sends beside them, as the import measures
// that outline: one entry per record and eye ("?", a row never measured,
// aside).
inline QStringList MeasuresNotOfTheOutlineSent(const QByteArray &packet)
{
    clsVCATrace sent;
    sent.ProcessTrace(packet);
    QStringList out;
    for (int eye = 0; eye < 2; ++eye) {
        const std::pair<const char *, double> measures[] = {{"HBOX=", sent.A(eye)},
                                                            {"VBOX=", sent.B(eye)},
                                                            {"CIRC=", sent.c(eye)},
                                                            {"FED=", sent.ED(eye)},
                                                            {"FEDAX=", sent.EDA(eye)}};
        for (const auto &[label, measured] : measures) {
            const QString value = sent.VCALabelValue(QString::fromLatin1(label), eye);
            if (value != QLatin1String("?") && numtext::leadingNumber(value) != measured)
                out << QString::fromLatin1(label) + QString::number(eye) + QStringLiteral(": sent ") + value +
                           QStringLiteral(", measured ") + QString::number(measured);
        }
    }
    return out;
}

} // namespace testsupport
