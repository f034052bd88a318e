#include "records/record_model.h"

#include "base/app_globals.h"
#include "base/cp1252.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "db/frame_rows.h"
#include "drill/drill_store.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"
#include "records/field_input.h"
#include "trace/packet_types.h"

#include <QBuffer>
#include <QDir>

namespace records
{

using modTranslate::Translate;

namespace
{
QString col(const char *name) { return QString::fromLatin1(name); }

constexpr const char *EdgeCodeColumns[2] = {"R-EType", "L-EType"};

// The column's kind in the open recordset; Text when the recordset lacks it.
db::FieldKind kindOf(const db::Recordset &rs, const QString &column)
{
    const int index = rs.fieldIndex(column);
    return index >= 0 ? rs.field(index).kind : db::FieldKind::Text;
}

// A check column as its box shows it: NULL in the third state, any non-zero value checked.
Qt::CheckState shownCheck(const QVariant &value)
{
    if (!value.isValid())
        return Qt::PartiallyChecked;
    return numtext::leadingNumber(value.toString()) != 0 ? Qt::Checked : Qt::Unchecked;
}

// A stored measure as its box shows it: with the box's decimals where they
// keep the value, otherwise as stored.
QString shownMeasure(const QString &stored, Measure measure)
{
    const std::optional<double> value = numtext::parseNumber(stored);
    if (!value)
        return stored;
    const QString formatted = numtext::format(*value, QString::fromLatin1(MeasurePattern(measure)));
    return numtext::parseNumber(formatted) == value ? formatted : stored;
}

// Whether two pictures hold the same pixels, whatever their formats.
bool samePixels(const QImage &a, const QImage &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.size() != b.size())
        return false;
    if (a.format() == b.format())
        return a == b;
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

// The texts the window's rules read to choose list entries: an eye's shelf
// outline, the edge-finish segments of both eyes.
constexpr struct {
    int text;
    jobs::RowRule rule;
} RuleInputs[] = {{field::RShelfData, jobs::RowRule::RightShelf},
                  {field::LShelfData, jobs::RowRule::LeftShelf},
                  {field::RBevelDetail, jobs::RowRule::FrameTypeLock},
                  {field::LBevelDetail, jobs::RowRule::FrameTypeLock}};

QStringList ruleInputColumns()
{
    QStringList columns;
    for (const auto &input : RuleInputs)
        columns << col(TextFields()[input.text].column);
    return columns;
}

// The rules whose texts differ between two readings of the row.
QVector<jobs::RowRule> changedRules(const QVariantList &before, const db::Recordset &now)
{
    QVector<jobs::RowRule> rules;
    const QStringList columns = ruleInputColumns();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (now.value(columns[i]) != before.value(i) && !rules.contains(RuleInputs[i].rule))
            rules << RuleInputs[i].rule;
    }
    return rules;
}

QByteArray storedBytes(const QVariant &value)
{
    if (!value.isValid())
        return {};
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return cp1252::encode(value.toString());
}
} // namespace

QByteArray BmpBytes(const QImage &picture)
{
    if (picture.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return bytes;
}

RecordModel::RecordModel()
{
    jobs.setRow(&m_row);
    adoPrimaryRs.setOptimisticLocking(true);
    adoPrimaryRs.setWatchedColumns(ruleInputColumns());
    ResetControls();
}

void RecordModel::ResetControls()
{
    for (int i = 0; i < TextFieldCount; ++i) {
        jobs.txtFields[i].text = QString::fromLatin1(TextFields()[i].designText);
        jobs.txtFields[i].typed = false;
        m_shownText[i] = jobs.txtFields[i].text;
    }
    for (auto &eye : measures)
        eye = {QString(), QString()};
    m_shownMeasures = measures;
    for (auto &eye : codeBoxes)
        eye = {QString(), QString()};
    jobs.Checkfields.fill(Qt::Unchecked);
    m_loadedChecks.fill(QVariant());
    m_picture = QImage();
    m_loadedPicture = QImage();
    m_loadedImage.clear();
    m_pictureReplaced = false;
    m_drillChanges.clear();
}

bool RecordModel::hasRow() const
{
    return adoPrimaryRs.isOpen() && adoPrimaryRs.position() >= 0 &&
           adoPrimaryRs.position() < adoPrimaryRs.recordCount();
}

void RecordModel::showRow()
{
    if (!hasRow())
        return;
    for (int i = 0; i < TextFieldCount; ++i) {
        jobs.txtFields[i].text = adoPrimaryRs.text(col(TextFields()[i].column));
        jobs.txtFields[i].typed = false;
        m_shownText[i] = jobs.txtFields[i].text;
    }
    showStoredMeasures();
    for (int b = 0; b < CodeBoxCount; ++b) {
        for (int eye = 0; eye < 2; ++eye)
            codeBoxes[b][eye] = adoPrimaryRs.text(col(CodeBoxColumn(static_cast<CodeBox>(b), eye)));
    }
    for (int i = 0; i < CheckFieldCount; ++i) {
        const char *column = CheckColumn(i);
        if (!column)
            continue;
        const QVariant value = adoPrimaryRs.value(col(column));
        m_loadedChecks[i] = value;
        jobs.Checkfields[i] = shownCheck(value);
    }
}

void RecordModel::showNumbersInBoxForm()
{
    for (int i = 0; i < TextFieldCount; ++i) {
        jobs::TextField &box = jobs.txtFields[i];
        if (box.typed || box.text != m_shownText[i])
            continue;
        box.text = jobs.InBoxForm(i, box.text);
        m_shownText[i] = box.text;
    }
}

QString RecordModel::CodeBoxText(CodeBox box, int eye) const
{
    const QLatin1String column(CodeBoxColumn(box, eye));
    for (const ComboColumn &combo : ComboColumns()) {
        if (column != QLatin1String(combo.column))
            continue;
        const std::optional<qint32> code = jobs.ComboFields(combo.combo).chosenCode();
        if (code && jobs.ListChanged(combo.combo))
            return numtext::shortest(*code);
    }
    return codeBoxes[static_cast<int>(box)][eye == 1 ? 1 : 0];
}

void RecordModel::showStoredMeasures()
{
    for (int m = 0; m < MeasureCount; ++m) {
        for (int eye = 0; eye < 2; ++eye) {
            const Measure measure = static_cast<Measure>(m);
            m_shownMeasures[m][eye] = adoPrimaryRs.text(col(MeasureColumn(measure, eye)));
            measures[m][eye] = shownMeasure(m_shownMeasures[m][eye], measure);
        }
    }
}

bool RecordModel::outlineAsStored(int eye) const
{
    const bool left = eye == 1;
    return !m_newRow && !jobs.txtFields[left ? field::LTraceData : field::RTraceData].typed &&
           !jobs.txtFields[left ? field::LTraceAngles : field::RTraceAngles].typed;
}

void RecordModel::openRow(const QString &id)
{
    const std::optional<qint64> number = numtext::parseWholeNumber(id.trimmed());
    const QVariant key = number ? QVariant(static_cast<qlonglong>(*number)) : QVariant(id);
    adoPrimaryRs.open(QStringLiteral("select * from [FrameInventory] where [ID] = ? order by [ID]"), {key});
    adoPrimaryRs.moveFirst();
}

void RecordModel::OpenFrameRecord()
{
    adoPrimaryRs.close();
    m_newRow = false;
    ResetControls();
    openRow(app::CurrentRecordId);
    noteHolesAsRead(QString());
    showRow();
    jobs.LoadJobSettings();
    showNumbersInBoxForm();
    ReadImage();
}

void RecordModel::ReloadRecord()
{
    if (!m_newRow && hasRow())
        app::CurrentRecordId = adoPrimaryRs.text(QStringLiteral("ID"));
    OpenFrameRecord();
    jobs.UpdateCaption();
    RefreshBoth();
}

std::optional<bool> RecordModel::rowStored() const
{
    db::Recordset probe;
    if (!probe.open(QStringLiteral("select [ID] from [FrameInventory] where [ID] = ?"),
                    {adoPrimaryRs.value(QStringLiteral("ID"))}))
        return std::nullopt;
    return !probe.isEmpty();
}

bool RecordModel::StoredRowGone() const
{
    return !m_newRow && hasRow() && rowStored() == false;
}

void RecordModel::AddNewRecord()
{
    if (!adoPrimaryRs.isOpen())
        return;
    adoPrimaryRs.addNew();
    m_newRow = true;
    jobs.ForgetLoadedChoices();
    m_drillChanges.clear();
    showRow();
}

void RecordModel::KeepNewRowChoicesAsShown()
{
    for (int i = 0; i < jobs::ComboCount; ++i)
        m_newRowChoices[i] = jobs.OwnChoice(i);
    m_newRowChecks = jobs.Checkfields;
}

// ---- Saving ----

bool RecordModel::writeText(const char *column, const QString &now, const QString &shown)
{
    if (now == shown)
        return true;
    const QString name = col(column);
    if (now.isEmpty())
        return adoPrimaryRs.setValue(name, kindOf(adoPrimaryRs, name) == db::FieldKind::Text
                                               ? QVariant(QStringLiteral(""))
                                               : QVariant());
    return adoPrimaryRs.setValue(name, now);
}

bool RecordModel::applyToRow(int &refusedField)
{
    // What the window's rules show (the frame type locked on Custom, an eye
    // without a shelf at "None") is stored by a save after an edit: the
    // controls go first without it, and again with it when they change the row.
    jobs.StoreRuleChoices(m_newRow);
    if (!applyControls(refusedField))
        return false;
    if (m_newRow || (!adoPrimaryRs.changesPending() && m_drillChanges.empty()))
        return true;
    jobs.StoreRuleChoices(true);
    return applyControls(refusedField);
}

bool RecordModel::applyControls(int &refusedField)
{
    refusedField = -1;
    // The row as read (or a new row), then every control applied to it.
    adoPrimaryRs.cancelUpdate();
    if (m_newRow && adoPrimaryRs.isOpen())
        adoPrimaryRs.addNew();
    else if (m_copyAsNew)
        adoPrimaryRs.addCopy();
    if (!hasRow())
        return false;
    bool ok = SaveScannedImage();
    // A copy is a frame of its own: only a job's row stored anew keeps the job's mark.
    if (m_copyAsNew && !m_copyIsJobRow) {
        const QString data2 = adoPrimaryRs.text(QStringLiteral("Data2"));
        if (mod_Quarn_DB::HoldsJobRowMark(data2))
            ok = adoPrimaryRs.setValue(QStringLiteral("Data2"), mod_Quarn_DB::WithoutJobRowMark(data2)) && ok;
    }
    jobs.CleanDataBeforeSaving();
    // A stored row keeps every text the user did not type, unless its box was
    // hidden by the user's choice (then it is emptied).
    for (int i = 0; i < TextFieldCount; ++i) {
        const jobs::TextField &box = jobs.txtFields[i];
        if (i == field::ID || !(m_newRow || box.typed || jobs.HiddenSinceLoaded(i)))
            continue;
        if (!writeText(TextFields()[i].column, box.text, m_shownText[i])) {
            ok = false;
            if (refusedField < 0)
                refusedField = i;
        }
    }
    // The measures follow the outline: a stored row's stay until its outline changes.
    for (int eye = 0; eye < 2; ++eye) {
        if (outlineAsStored(eye))
            continue;
        for (int m = 0; m < MeasureCount; ++m)
            ok = writeText(MeasureColumn(static_cast<Measure>(m), eye), measures[m][eye], m_shownMeasures[m][eye]) &&
                 ok;
    }
    for (int i = 0; i < CheckFieldCount; ++i) {
        const char *column = CheckColumn(i);
        if (!column)
            continue;
        const Qt::CheckState now = jobs.Checkfields[i];
        if (!m_newRow && now == shownCheck(m_loadedChecks[i]))
            continue;
        // The third state is a stored NULL: it stays unknown.
        ok = adoPrimaryRs.setValue(col(column), now == Qt::PartiallyChecked
                                                    ? QVariant()
                                                    : QVariant(now == Qt::Checked ? 1 : 0)) &&
             ok;
    }
    // A list writes its column once its choice changed: a stored code no entry
    // carries ("Unknown", "?") stays until the user picks another entry.
    const jobs::ComboList &frameType = jobs.ComboFields(jobs::FrameTypeList);
    const bool frameTypeChanged = frameType.chosenCode() && jobs.ListChanged(jobs::FrameTypeList);
    if (frameTypeChanged)
        ok = adoPrimaryRs.setValue(QStringLiteral("Type"), frameType.text()) && ok;
    // An eye whose segments went takes the code of the type the window shows for it.
    const std::array<QString, 2> edgeCodes{EdgeCode(0), EdgeCode(1)};
    for (int eye = 0; eye < 2 && !frameTypeChanged; ++eye) {
        const QString column = col(EdgeCodeColumns[eye]);
        const std::optional<double> code = numtext::parseNumber(edgeCodes[eye]);
        if (code && edgeCodes[eye] != adoPrimaryRs.text(column))
            ok = adoPrimaryRs.setValue(column, *code) && ok;
    }
    for (const ComboColumn &combo : ComboColumns()) {
        const std::optional<qint32> code = jobs.ComboFields(combo.combo).chosenCode();
        if (code && jobs.ListChanged(combo.combo))
            ok = adoPrimaryRs.setValue(col(combo.column), *code) && ok;
    }
    return ok;
}

void RecordModel::takeAsShown()
{
    // The controls show the row as stored: a text the row keeps as it was
    // (a placeholder, a hidden value box) shows what it holds.
    const bool wasNew = m_newRow;
    m_newRow = false;
    showRow();
    showNumbersInBoxForm();
    jobs.KeepChoicesAsLoaded();
    if (m_pictureReplaced || wasNew) {
        m_loadedImage = storedBytes(adoPrimaryRs.value(QStringLiteral("ScannedImage")));
        m_loadedPicture = m_picture;
        m_pictureReplaced = false;
    }
    m_drillChanges.clear();
}

mod_ConvertDrillPoints::DrillRowsWrite RecordModel::storeDrillChanges()
{
    using mod_ConvertDrillPoints::DrillRowsWrite;
    if (m_drillChanges.empty())
        return DrillRowsWrite::Stored;
    const std::optional<qint32> id = mod_ConvertDrillPoints::FrameIdOf(adoPrimaryRs.text(QStringLiteral("ID")));
    if (!id)
        return DrillRowsWrite::Failed;
    for (const auto &[side, change] : m_drillChanges)
        if (const DrillRowsWrite written =
                mod_ConvertDrillPoints::StoreDrillRows(*id, side, change.rows, change.keepStored);
            written != DrillRowsWrite::Stored)
            return written;
    return DrillRowsWrite::Stored;
}

void RecordModel::noteHolesAsRead(const QString &side)
{
    const std::optional<qint32> id =
        hasRow() && !m_newRow ? mod_ConvertDrillPoints::FrameIdOf(adoPrimaryRs.text(QStringLiteral("ID")))
                              : std::nullopt;
    for (const QString &eye : {QStringLiteral("R"), QStringLiteral("L")}) {
        if (!side.isEmpty() && side != eye)
            continue;
        if (id)
            m_holesAsRead[eye] = mod_ConvertDrillPoints::DrillRowsFingerprint(*id, eye);
        else
            m_holesAsRead.erase(eye);
    }
}

std::optional<bool> RecordModel::handedHolesChangedElsewhere() const
{
    const std::optional<qint32> id =
        mod_ConvertDrillPoints::FrameIdOf(adoPrimaryRs.text(QStringLiteral("ID")));
    bool changed = false;
    for (const auto &[side, change] : m_drillChanges) {
        for (const QString &eye : {QStringLiteral("R"), QStringLiteral("L")}) {
            const auto read = m_holesAsRead.find(eye);
            if ((!side.isEmpty() && side != eye) || !id || read == m_holesAsRead.end())
                continue;
            const QByteArray now = mod_ConvertDrillPoints::DrillRowsFingerprint(*id, eye);
            if (now.isEmpty())
                return std::nullopt;
            changed = changed || now != read->second;
        }
    }
    return changed;
}

bool RecordModel::SaveRecord() { return saveRow(false); }

bool RecordModel::saveRow(bool dropStaleHoleRows)
{
    // A save stores what leaving the box being edited would show.
    CopyTypedTwins(jobs);
    // A failed save leaves the texts as they were before it.
    const std::array<jobs::TextField, TextFieldCount> before = jobs.txtFields;
    const auto undo = [&] {
        adoPrimaryRs.cancelUpdate();
        jobs.txtFields = before;
    };
    m_editsDropped = false;
    storeRow(dropStaleHoleRows);
    bool overOtherChange = false;
    if (m_saveFailure == SaveFailure::Changed) {
        RowChangedElsewhere = true;
        undo();
        const platform::Answer answer = askAboutOtherChange();
        if (answer == platform::Answer::No) {
            m_editsDropped = true;
            ReloadRecord();
        }
        if (answer != platform::Answer::Yes)
            return false;
        overOtherChange = true;
        // The edits go onto the row as it is stored now, whatever it holds.
        // What a rule showed for texts the other workstation changed is not
        // stored: its lists keep what that workstation stored.
        QVariantList readInputs;
        for (const QString &column : ruleInputColumns())
            readInputs << adoPrimaryRs.value(column);
        openRow(adoPrimaryRs.text(QStringLiteral("ID")));
        if (hasRow()) {
            noteHolesAsRead(QString());
            jobs.SetStaleRules(changedRules(readInputs, adoPrimaryRs));
            adoPrimaryRs.setOptimisticLocking(false);
            storeRow(dropStaleHoleRows);
            adoPrimaryRs.setOptimisticLocking(true);
            jobs.SetStaleRules({});
        } else {
            m_saveFailure = adoPrimaryRs.isOpen() ? SaveFailure::Gone : SaveFailure::Other;
        }
    }
    // A job's row is the job's own: one another workstation deleted is
    // stored anew, as Save New stores it.
    bool storedAnew = false;
    if (m_saveFailure == SaveFailure::Gone && app::CommandLineJobMode && !m_copyAsNew && hasRow()) {
        undo();
        m_copyAsNew = m_copyIsJobRow = storedAnew = true;
        storeRow(true);
        m_copyAsNew = m_copyIsJobRow = false;
    }
    if (m_saveFailure != SaveFailure::None) {
        undo();
        reportSaveFailure();
        return false;
    }
    takeAsShown();
    app::CurrentRecordId = adoPrimaryRs.text(QStringLiteral("ID"));
    // The columns the save left may hold another workstation's change: the
    // window shows the row as stored, as an export sends it, and the drill
    // rows as stored, another workstation's included.
    noteHolesAsRead(QString());
    // A row that cannot be read back counts as changed.
    const bool changedElsewhere = adoPrimaryRs.rereadRow() != false;
    RowChangedElsewhere = RowChangedElsewhere || changedElsewhere;
    if (overOtherChange || changedElsewhere || storedAnew)
        ReloadRecord();
    else
        RefreshBoth();
    return true;
}

void RecordModel::storeRow(bool dropStaleHoleRows)
{
    // Each try starts from the row and the texts as they were: the try given
    // up wrote nothing that its rollback did not take back.
    const std::array<jobs::TextField, TextFieldCount> texts = jobs.txtFields;
    mod_Quarn_DB::JobRowStoreTries tries;
    for (;;) {
        storeRowOnce(dropStaleHoleRows);
        if (m_saveFailure != SaveFailure::SettingsHeld)
            return;
        if (!tries.again(m_jobRecord)) {
            // Told with what kept the store from being made: the wait's cause.
            m_jobRecord = tries.givenUp();
            m_saveFailure = m_jobRecord.cause == platform::SettingsSave::Held ? SaveFailure::SettingsHeld
                                                                              : SaveFailure::SettingsDisk;
            return;
        }
        adoPrimaryRs.cancelUpdate();
        jobs.txtFields = texts;
    }
}

void RecordModel::storeRowOnce(bool dropStaleHoleRows)
{
    m_saveFailure = SaveFailure::None;
    m_failedField = -1;
    // The ID the row was read with (a copy stored under a new ID takes its drill rows).
    const QString readId = hasRow() ? adoPrimaryRs.text(QStringLiteral("ID")) : QString();
    int refusedField = -1;
    if (!applyToRow(refusedField)) {
        m_saveFailure = refusedField >= 0 ? SaveFailure::Field : SaveFailure::Other;
        m_failedField = refusedField;
        return;
    }
    bool missedRow = false;
    bool holesChanged = false;
    bool frameGone = false;
    {
        db::Transaction transaction;
        bool stored = transaction.isActive();
        int engineCode = stored ? 0 : transaction.lastErrorCode();
        const bool writesRow = adoPrimaryRs.changesPending();
        // A job's row another workstation changed since the job's last commit
        // (its import's too, before the window read the row) counts as
        // changed elsewhere, as a change after the read does.
        const bool jobRow = app::CommandLineJobMode && !m_newRow && !m_copyAsNew &&
                            mod_Quarn_DB::HoldsJobRowMark(adoPrimaryRs.text(QStringLiteral("Data2")));
        bool changedBefore = false;
        if (stored && jobRow && !RowChangedElsewhere) {
            const std::optional<qint32> id =
                mod_ConvertDrillPoints::FrameIdOf(adoPrimaryRs.text(QStringLiteral("ID")));
            changedBefore = !id || !mod_Quarn_DB::JobRowStillAsLeft(*id);
        }
        if (stored && !adoPrimaryRs.update()) {
            stored = false;
            engineCode = adoPrimaryRs.lastErrorCode();
            missedRow = adoPrimaryRs.updateMissedRow();
        }
        // An update with nothing to write touches no row: a save stores only
        // a row that is still there (a job whose row is gone is stored anew).
        if (stored && !writesRow && !m_newRow && !m_copyAsNew) {
            const std::optional<bool> there = rowStored();
            frameGone = there == false;
            stored = there == true;
        }
        // The ID a new row takes may still carry the hole rows of a frame
        // deleted before it: they go in the same transaction or the row does not.
        if (stored && dropStaleHoleRows)
            stored = mod_Quarn_DB::DeleteFrameHoleData(adoPrimaryRs.text(QStringLiteral("ID")));
        if (stored && m_copyAsNew) {
            const std::optional<qint32> from = mod_ConvertDrillPoints::FrameIdOf(readId);
            const std::optional<qint32> to =
                mod_ConvertDrillPoints::FrameIdOf(adoPrimaryRs.text(QStringLiteral("ID")));
            stored = from && to && (*from == *to || mod_Quarn_DB::CopyDrillData(*from, *to));
        }
        // The drill rows of an eye another workstation changed are not replaced unasked.
        if (stored && !m_newRow && !m_copyAsNew) {
            const std::optional<bool> changed = handedHolesChangedElsewhere();
            holesChanged = changed.value_or(false);
            stored = changed.has_value() && !holesChanged;
        }
        // The hole rows are written only while their frame row exists.
        if (stored) {
            const mod_ConvertDrillPoints::DrillRowsWrite holes = storeDrillChanges();
            frameGone = holes == mod_ConvertDrillPoints::DrillRowsWrite::FrameGone;
            stored = holes == mod_ConvertDrillPoints::DrillRowsWrite::Stored;
        }
        // A job's row: the job records what the commit leaves before it is
        // made; a row that cannot be read back counts as changed elsewhere.
        bool changedWithin = false;
        if (stored && app::CommandLineJobMode &&
            mod_Quarn_DB::HoldsJobRowMark(adoPrimaryRs.text(QStringLiteral("Data2")))) {
            const std::optional<qint32> id =
                mod_ConvertDrillPoints::FrameIdOf(adoPrimaryRs.text(QStringLiteral("ID")));
            changedWithin = adoPrimaryRs.rereadRow() != false || changedBefore;
            stored = id.has_value();
            if (stored) {
                m_jobRecord = mod_Quarn_DB::JobRowCommitRecorded(*id, RowChangedElsewhere || changedWithin);
                if (m_jobRecord.cause != platform::SettingsSave::Saved) {
                    m_saveFailure = m_jobRecord.cause == platform::SettingsSave::Held ? SaveFailure::SettingsHeld
                                                                                      : SaveFailure::SettingsDisk;
                    return;
                }
            }
        }
        if (stored && !transaction.commit()) {
            stored = false;
            engineCode = transaction.lastErrorCode();
        }
        if (stored) {
            RowChangedElsewhere = RowChangedElsewhere || changedWithin;
            return;
        }
        // A step that failed inside (a hole row read or written) has the engine's code.
        if (engineCode == 0)
            engineCode = transaction.failedStatementCode();
        m_saveFailure = db::IsLockedOut(engineCode) ? SaveFailure::Busy
                        : db::IsDiskFault(engineCode) ? SaveFailure::Disk
                                                      : SaveFailure::Other;
    }
    if (frameGone)
        m_saveFailure = SaveFailure::Gone;
    else if (missedRow || holesChanged)
        m_saveFailure = StoredRowGone() ? SaveFailure::Gone : SaveFailure::Changed;
}

platform::Answer RecordModel::askAboutOtherChange() const
{
    platform::MessageRequest request;
    request.text = OtherWorkstationText(false) + QStringLiteral("\n\n") +
                   Translate(QStringLiteral("Do you want to store your changes over the other workstation's?")) +
                   QStringLiteral("\n\n") +
                   Translate(QStringLiteral("Yes: store your changes; the fields you did not change keep what "
                                            "the other workstation stored.")) +
                   QStringLiteral("\n") +
                   Translate(QStringLiteral("No: show the frame as it is stored now; your changes are dropped.")) +
                   QStringLiteral("\n") +
                   Translate(QStringLiteral("Cancel: keep your changes on screen without saving."));
    request.title = Translate(QStringLiteral("Frame Changed"));
    request.buttons = platform::Buttons::YesNoCancel;
    request.icon = platform::Icon::Exclamation;
    request.defaultButton = platform::Answer::Cancel;
    return platform::prompt().message(request);
}

QString RecordModel::OtherWorkstationText(bool deleted)
{
    return Translate(deleted ? QStringLiteral("This frame was deleted at another workstation since you opened it.")
                             : QStringLiteral("This frame was changed at another workstation since you opened it."));
}

QString RecordModel::FieldLabel(int index)
{
    int eye = -1;
    QString label = Translate(QString::fromLatin1(FieldCaption(index, &eye)));
    if (eye >= 0)
        label += QStringLiteral(" (") + Translate(eye == 0 ? QStringLiteral("Right") : QStringLiteral("Left")) +
                 QLatin1Char(')');
    return label;
}

void RecordModel::reportSaveFailure() const
{
    // A job saved from the shape editor: the work is still there.
    const auto retry = [this](const QString &text) {
        if (m_retryCommand.isEmpty())
            return text;
        return text + QStringLiteral("\n\n") +
               Translate(QStringLiteral("Your changes are still in the shape editor: press \"%1\" again, or "
                                        "\"Discard Changes and Exit\" to leave the job file as it was sent."))
                   .arg(m_retryCommand);
    };
    // Said once: the shape editor's retry names where the changes are.
    const auto stillOnScreen = [this] {
        return m_retryCommand.isEmpty()
                   ? QStringLiteral(" ") + Translate(QStringLiteral("Your changes are still on screen."))
                   : QString();
    };
    if (m_saveFailure == SaveFailure::Gone || m_saveFailure == SaveFailure::Changed) {
        const bool gone = m_saveFailure == SaveFailure::Gone;
        QString text = OtherWorkstationText(gone) + QStringLiteral("\n\n") +
                       Translate(QStringLiteral("Your changes have not been saved."));
        if (gone && !app::CommandLineJobMode)
            text += QLatin1Char(' ') + Translate(QStringLiteral("\"Save New\" stores what you see as a new frame."));
        platform::messageBox(retry(text), platform::Buttons::Ok,
                             Translate(gone ? QStringLiteral("Frame Deleted") : QStringLiteral("Frame Changed")),
                             platform::Icon::Exclamation);
        return;
    }
    if (m_saveFailure == SaveFailure::Busy) {
        platform::messageBox(
            retry(Translate(QStringLiteral(
                      "Unable to save! The database is busy: another workstation is saving.")) +
                  QStringLiteral("\n\n") + Translate(QStringLiteral("Please try again in a moment."))),
            platform::Buttons::Ok, Translate(QStringLiteral("Database Busy")), platform::Icon::Exclamation);
        return;
    }
    // The settings' failure is told here: the editor's own writes kept in
    // the same close are not told again.
    if (m_saveFailure == SaveFailure::SettingsHeld || m_saveFailure == SaveFailure::SettingsDisk)
        platform::SettingsFailureTold();
    // The job's own file failed (the lock of its list of rows): named with its cause.
    if ((m_saveFailure == SaveFailure::SettingsHeld || m_saveFailure == SaveFailure::SettingsDisk) &&
        !m_jobRecord.notRecorded.isEmpty()) {
        const platform::SettingsSave cause = m_jobRecord.cause;
        platform::messageBox(
            retry(Translate(QStringLiteral("Unable to save! The job could not be recorded in the program "
                                           "settings:")) +
                  QStringLiteral("\n\n") + m_jobRecord.notRecorded + QStringLiteral("\n\n") +
                  Translate(cause == platform::SettingsSave::Held
                                ? QStringLiteral("Nothing was saved. Save again in a moment.")
                                : QStringLiteral("Nothing was saved.")) +
                  stillOnScreen()),
            platform::Buttons::Ok,
            Translate(cause == platform::SettingsSave::Held      ? QStringLiteral("Settings Busy")
                      : cause == platform::SettingsSave::Refused ? QStringLiteral("Disk Error")
                                                                 : QStringLiteral("Settings Not Saved")),
            cause == platform::SettingsSave::Refused ? platform::Icon::Critical : platform::Icon::Exclamation);
        return;
    }
    if (m_saveFailure == SaveFailure::SettingsHeld) {
        platform::messageBox(
            retry(Translate(QStringLiteral("Unable to save! The job could not be recorded in the program "
                                           "settings: another program is saving settings in that file:")) +
                  QStringLiteral("\n\n") + QDir::toNativeSeparators(platform::SettingsFile()) +
                  QStringLiteral("\n\n") +
                  Translate(QStringLiteral("Nothing was saved. Save again in a moment.")) + stillOnScreen()),
            platform::Buttons::Ok, Translate(QStringLiteral("Settings Busy")), platform::Icon::Exclamation);
        return;
    }
    // A settings file the disk took no part in refusing (read-only, no access,
    // no free descriptor) is named with its own cause.
    if (m_saveFailure == SaveFailure::SettingsDisk && m_jobRecord.cause != platform::SettingsSave::Refused &&
        m_jobRecord.cause != platform::SettingsSave::Saved) {
        platform::messageBox(
            retry(Translate(QStringLiteral("Unable to save! The job could not be recorded in the program "
                                           "settings:")) +
                  QLatin1Char(' ') + Translate(platform::SettingsNotSavedCause(m_jobRecord.cause)) +
                  QStringLiteral(":\n\n") + QDir::toNativeSeparators(platform::SettingsFile()) +
                  QStringLiteral("\n\n") + Translate(QStringLiteral("Nothing was saved.")) + stillOnScreen()),
            platform::Buttons::Ok, Translate(QStringLiteral("Settings Not Saved")), platform::Icon::Exclamation);
        return;
    }
    if (m_saveFailure == SaveFailure::Disk || m_saveFailure == SaveFailure::SettingsDisk) {
        const bool database = m_saveFailure == SaveFailure::Disk;
        platform::messageBox(
            retry(Translate(
                      database ? QStringLiteral("Unable to save! The disk that holds the database is full or "
                                                "could not be written:")
                               : QStringLiteral("Unable to save! The job could not be recorded in the "
                                                "program settings: the disk that holds them is full or "
                                                "could not be written:")) +
                  QStringLiteral("\n\n") +
                  QDir::toNativeSeparators(database ? app::DatabasePath : platform::SettingsFile()) +
                  QStringLiteral("\n\n") +
                  Translate(QStringLiteral("Nothing was saved. Make room on that disk (or have it checked), "
                                           "then save again.")) +
                  stillOnScreen()),
            platform::Buttons::Ok, Translate(QStringLiteral("Disk Error")), platform::Icon::Critical);
        return;
    }
    QString text = Translate(QStringLiteral("Unable to save! Required data is missing or invalid."));
    if (m_failedField >= 0)
        text += QStringLiteral("\n\n") + FieldLabel(m_failedField);
    platform::messageBox(retry(text), platform::Buttons::Ok, Translate(QStringLiteral("Missing Data")),
                         platform::Icon::Critical);
}

bool RecordModel::SaveCommand()
{
    const bool stored = saveRow(m_newRow);
    if (stored) {
        app::CurrentRecordId = adoPrimaryRs.text(QStringLiteral("ID"));
        adoPrimaryRs.moveFirst();
    }
    jobs.HideToolImages();
    return stored;
}

bool RecordModel::SaveAsNewRow()
{
    m_copyAsNew = true;
    const bool stored = saveRow(true);
    m_copyAsNew = false;
    // The window shows the new row as stored; the one read is gone.
    if (stored)
        ReloadRecord();
    jobs.HideToolImages();
    return stored;
}

RecordModel::ExitChoice RecordModel::Exit()
{
    jobs::TextField &job = jobs.txtFields[field::Job];
    const jobs::TextField &upc = jobs.txtFields[field::UPC];
    // Read as a save stores it: the "?" an empty box shows once visited names
    // no job, a "?" the row holds does.
    const auto noText = [this](int index) { return FieldText(index).isEmpty(); };
    // Only a typed UPC fills Job #; a stored one still makes the question worth asking.
    if (noText(field::Job) && upc.typed) {
        job.text = upc.text;
        job.typed = true;
    }
    if (noText(field::Job) && noText(field::UPC) && !hasUnsavedEdits())
        return ExitChoice::Close;
    switch (platform::messageBox(Translate(QStringLiteral("Do you want to save changes?")),
                                 platform::Buttons::YesNoCancel, Translate(QStringLiteral("Save Current Job")),
                                 platform::Icon::Question)) {
    case platform::Answer::Yes:
        return ExitChoice::Save;
    case platform::Answer::No:
        return ExitChoice::Close;
    default:
        return ExitChoice::Stay;
    }
}

bool RecordModel::hasUnsavedEdits() const
{
    if (!m_drillChanges.empty() || m_pictureReplaced)
        return true;
    for (int i = 0; i < TextFieldCount; ++i) {
        if (i != field::ID && jobs.txtFields[i].typed && FieldText(i) != m_shownText[i])
            return true;
    }
    if (m_newRow) {
        for (int i = 0; i < jobs::ComboCount; ++i) {
            if (jobs.OwnChoice(i) != m_newRowChoices[i])
                return true;
        }
        return jobs.Checkfields != m_newRowChecks;
    }
    // A stored row's lists and ticks as the user left them.
    for (int i = 0; i < jobs::ComboCount; ++i) {
        if (jobs.OwnChoiceChanged(i))
            return true;
    }
    for (int i = 0; i < CheckFieldCount; ++i) {
        if (CheckColumn(i) && jobs.Checkfields[i] != shownCheck(m_loadedChecks[i]))
            return true;
    }
    return false;
}

JobSave RecordModel::StoreJob(const QString &command)
{
    m_retryCommand = command;
    m_jobStored = SaveCommand();
    m_retryCommand.clear();
    JobSaveFailed = !m_jobStored;
    if (m_jobStored)
        return JobSave::Stored;
    return m_editsDropped ? JobSave::Dropped : JobSave::Kept;
}

bool RecordModel::CommandLineRun()
{
    ShapeDeclined = false;
    JobSaveFailed = false;
    RowChangedElsewhere = false;
    m_jobStored = false;
    if (jobs.txtFields[field::RTraceData].text.size() >= 10) {
        s_editAction = QStringLiteral("EDIT");
        if (OpenEyeChoice)
            OpenEyeChoice(*this);
    } else {
        const platform::Answer answer = platform::messageBox(
            Translate(QStringLiteral("There is currently no shape information associated with this frame,")) +
                Translate(QStringLiteral("do you want to created your own shape?")),
            platform::Buttons::YesNoCancel, Translate(QStringLiteral("Edit Shape")), platform::Icon::Question);
        if (answer != platform::Answer::Yes) {
            // Nothing was edited: nothing is saved and the job stays as sent.
            ShapeDeclined = true;
            app::ShapeEditorResult = 3;
            return false;
        }
        s_editAction = QStringLiteral("NEW");
        if (OpenEyeChoice)
            OpenEyeChoice(*this);
    }
    if (app::ShapeEditorResult == 3)
        return false;
    if (!m_jobStored)
        JobSaveFailed = !SaveCommand();
    return !JobSaveFailed;
}

// ---- The stored picture ----

void RecordModel::ReadImage()
{
    m_pictureReplaced = false;
    m_loadedImage.clear();
    const QByteArray bytes = storedBytes(adoPrimaryRs.value(QStringLiteral("ScannedImage")));
    QImage picture;
    if (bytes.size() >= 1000 && picture.loadFromData(bytes))
        m_picture = picture;
    else
        m_picture = QImage();
    m_loadedPicture = m_picture;
    // Bytes no decoder reads stay stored: the record still carries them.
    if (bytes.size() >= 1000)
        m_loadedImage = bytes;
}

bool RecordModel::SaveScannedImage()
{
    const QString column = QStringLiteral("ScannedImage");
    // A stored row's picture is written only when another took its place:
    // the stored bytes stay as they are (NULL, short, undecodable or a
    // picture another program wrote).
    if (!m_pictureReplaced && !m_newRow)
        return true;
    if (m_picture.isNull() || m_picture.width() < 100) {
        m_picture = QImage();
        return adoPrimaryRs.setValue(column, QByteArray("", 0));
    }
    return adoPrimaryRs.setValue(column, BmpBytes(m_picture));
}

// ---- RecordEditorLink ----

void RecordModel::RestoreDrillRows(const QString &side, const std::optional<DrillRowsChange> &change)
{
    if (change)
        m_drillChanges[side] = *change;
    else
        m_drillChanges.erase(side);
}

void RecordModel::ChangeDrillRows(const QString &side, const QVector<VCADrillDataRow> &rows, bool keepStored)
{
    const auto it = m_drillChanges.find(side);
    if (keepStored && it != m_drillChanges.end())
        it->second.rows += rows;
    else
        m_drillChanges[side] = DrillRowsChange{keepStored, rows};
}

void RecordModel::DropDrillChanges(const QString &side)
{
    if (side.isEmpty())
        m_drillChanges.clear();
    else
        m_drillChanges.erase(side);
    noteHolesAsRead(side);
}

std::optional<DrillRowsChange> RecordModel::PendingDrillRows(const QString &side) const
{
    const auto it = m_drillChanges.find(side);
    if (it == m_drillChanges.end())
        return std::nullopt;
    return it->second;
}

QString RecordModel::FieldText(int index) const
{
    if (index < 0 || index >= TextFieldCount)
        return QString();
    const jobs::TextField &box = jobs.txtFields[index];
    // The "?" of an empty box reads as the empty text a save stores; a stored "?" is read as it is.
    if (box.text == QLatin1String("?") && (box.typed || m_shownText[index] != box.text))
        return QString();
    return box.text;
}

void RecordModel::SetFieldText(int index, const QString &text)
{
    if (index >= 0 && index < TextFieldCount) {
        jobs.txtFields[index].text = text;
        jobs.txtFields[index].typed = true;
    }
}

QString RecordModel::MeasureText(Measure measure, int eye) const
{
    return measures[static_cast<int>(measure)][eye == 1 ? 1 : 0];
}

void RecordModel::SetMeasureText(Measure measure, int eye, const QString &text)
{
    // A stored outline keeps the measures stored with it.
    if (outlineAsStored(eye))
        return;
    measures[static_cast<int>(measure)][eye == 1 ? 1 : 0] = text;
}

int RecordModel::FrameTypeIndex() const { return jobs.ComboFields(jobs::FrameTypeList).listIndex; }

QString RecordModel::FrameTypeText() const { return jobs.ComboFields(jobs::FrameTypeList).text(); }

QString RecordModel::EdgeCode(int eye) const
{
    eye = eye == 1 ? 1 : 0;
    const std::optional<qint32> frameType = jobs.ComboFields(jobs::FrameTypeList).chosenCode();
    const bool storedRow = hasRow() && !m_newRow;
    if (frameType && (jobs.ListChanged(jobs::FrameTypeList) || !storedRow))
        return numtext::shortest(*frameType);
    if (!storedRow)
        return {};
    const QString stored = adoPrimaryRs.text(col(EdgeCodeColumns[eye]));
    const int detail = eye == 0 ? jobs::field::RBevelDetail : jobs::field::LBevelDetail;
    const QString segments = jobs.txtFields[detail].text;
    if (segments == m_shownText[detail] || mod_Quarn_DB::EyeHasSegments(segments))
        return stored;
    return mod_Quarn_DB::EdgeCodeWithoutSegments(eye, frameType, stored, eye == 1 ? EdgeCode(0) : QString());
}

void RecordModel::SetFrameTypeIndex(int position)
{
    if (position == FrameTypeIndex())
        jobs.ComboFields_Click(jobs::FrameTypeList);
    else
        jobs.SetListIndex(jobs::FrameTypeList, position);
}

qsizetype RecordModel::ScannedImageLength() const
{
    if (!m_pictureReplaced)
        return m_loadedImage.size();
    return m_picture.isNull() || m_picture.width() < 100 ? 0 : BmpBytes(m_picture).size();
}

void RecordModel::ClearScannedImage()
{
    m_picture = QImage();
    // Stored bytes no decoder reads go too; a row without a picture stays as it is.
    m_pictureReplaced = !m_loadedPicture.isNull() || !m_loadedImage.isEmpty();
}

void RecordModel::SetScannedPicture(const QImage &picture)
{
    m_picture = picture;
    // The picture handed back as it was loaded keeps the stored bytes.
    m_pictureReplaced = !samePixels(picture, m_loadedPicture);
}

void RecordModel::RefreshBoth()
{
    if (redrawBoth)
        redrawBoth();
}

} // namespace records
