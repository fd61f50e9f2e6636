/*
 * Implements the data module: connection checks, service queries that probe tables and pick the
 * designer's sample, and the two fetch paths. Every service query runs on qTemp_, which is emptied
 * before and after. The fetches fill qReport_, qDetail_ and qSubDetail_, or open the lower levels
 * as tables. bindLevels then points the three LevelDataSets at whichever source is open, so it
 * must run after any change to the queries, tables or show-query flags. The begin and end hooks
 * bracket each fetch. Failures reach the user through the messenger and the error log through
 * WriteErrorLog or WriteQueryErrorLog.
 */
#include "DataModule.h"

#include <algorithm>
#include <optional>

#include "data/DetailTables.h"
#include "data/QueryBuilder.h"
#include "support/ErrorLog.h"

namespace orvel {

namespace {

// The declaration table has no detail record; its caption is the one the field list shows.
const QString kDeclCaption = QStringLiteral("Декларация");

// The report kind for which OpenReportQuery opens the lower levels as tables and SetDetailSources
// may switch the sub-detail source.
constexpr int kDetailedReport = 2;
// How many declarations the designer's sample is drawn from, passed as the limit to
// DeclLimitCondition.
constexpr int kSampleDeclarations = 5;

// The service queries, padded over several lines like the level templates.
const QString kNewestDeclarations = QStringLiteral(
    "SELECT declid from decl      \r\n"
    "WHERE declid >              \r\n"
    "(SELECT max(declid) - %1 from decl)");
// %1 is a detail table and %2 the limit. Ordering by the count in descending order puts first the
// declaration with the most rows not above the limit. With a limit of 5 and counts 3, 5 and 9,
// only 3 and 5 remain, and the declaration with 5 rows comes first.
const QString kDeclarationsWithFewRows = QStringLiteral(
    "SELECT declid, count(declid) \r\n"
    "FROM %1                     \r\n"
    "GROUP BY declid             \r\n"
    "HAVING (count(declid)<=%2)  \r\n"
    "ORDER BY 2 DESC");
// Used when every declaration has more rows than the limit. The ascending order puts the
// declaration with the fewest rows first.
const QString kDeclarationsByRowCount = QStringLiteral(
    "SELECT declid, count(declid) \r\n"
    "FROM %1                     \r\n"
    "GROUP BY declid             \r\n"
    "ORDER BY 2");

// "declid;number" gives ["declid", "number"]. An empty string gives an empty list, and doubled
// separators add no empty keys.
QStringList Keys(const QString& keys) {
    return keys.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

}  // namespace

// --- Connection -------------------------------------------------------------------------------

void Tdm::closeAll() {
    qReport_.clear();
    qDetail_.clear();
    qSubDetail_.clear();
    qTemp_.clear();
    tblDetail_.open = false;
    tblSubDetail_.open = false;
    // Emptying the queries and flags alone would leave the levels pointing at old rows; bindLevels
    // closes every level whose source is now closed.
    bindLevels();
}

bool Tdm::ConnectData() {
    // Closes everything before switching folders, so no level keeps rows from the previous
    // connection.
    closeAll();
    return connection_.ConnectData();
}

int Tdm::ProbeData() {
    // Cleared on both sides, so the probe neither sees nor leaves service-query rows.
    qTemp_.clear();
    const int code = connection_.ProbeData();
    qTemp_.clear();
    return code;
}

// Only a failed connection is logged here; per the header, ProbeData logs its own failures. Code 1
// and any other non-zero code get different messages.
bool Tdm::CheckData() {
    if (!ConnectData()) {
        messenger_.error(datamessage::kNoConnection);
        WriteErrorLog(datamessage::kNoConnection);
        return false;
    }
    switch (ProbeData()) {
        case 0:
            return true;
        case 1:
            messenger_.error(datamessage::kOrvelProRunning);
            return false;
        default:
            messenger_.error(datamessage::kUnreadable);
            return false;
    }
}

QueryOutcome Tdm::runTemp(const QString& sql) {
    qTemp_.clear();
    qTemp_.sql = sql;
    QueryOutcome outcome;
    // Without a connected store, the method returns a Failed outcome with a message instead of
    // querying.
    if (DeclarationStore* s = store()) {
        outcome = s->query(sql);
    } else {
        outcome.status = StoreStatus::Failed;
        outcome.message = QStringLiteral("No data folder is connected");
    }
    qTemp_.clear();
    return outcome;
}

// An unknown id has no table name and returns false without running a query. The count is read by
// its alias "cnt"; a missing column, a null value or zero all mean no rows.
bool Tdm::HasRecords(int table) {
    const QString name = TableNameOf(table);
    if (name.isEmpty())
        return false;
    const QueryOutcome outcome = runTemp(QStringLiteral("SELECT count(*) as cnt FROM ") + name);
    if (!outcome.ok() || outcome.rows.rowCount() < 1)
        return false;
    const int cnt = outcome.rows.columnIndex(QStringLiteral("cnt"));
    return cnt >= 0 && !outcome.rows.isNull(0, cnt) && outcome.rows.integer(0, cnt) > 0;
}

// Stops at the first table without rows and names it by its detail caption, by kDeclCaption for
// table 0, or by the bare number for an unknown id. An empty list returns true.
bool Tdm::CheckLevelsReadable(const std::vector<int>& tableIdList) {
    for (int table : tableIdList) {
        if (HasRecords(table))
            continue;
        const TDetailInfo* info = FindDetailTable(table);
        const QString caption = info         ? info->Caption
                                : table == 0 ? kDeclCaption
                                             : QString::number(table);
        messenger_.show(caption::kAttention, datamessage::kLevelUnreadable.arg(caption),
                        MessageIcon::Error);
        return false;
    }
    return true;
}

QString Tdm::DeclLimitCondition(int limit, int table) {
    // With a limit of 5, the fallback is "(declid <= 5)".
    const QString fallback = QStringLiteral("(declid <= %1)").arg(limit);
    if (table == 0) {
        // The newest declarations: the smallest key among them bounds the sample from below.
        const QueryOutcome outcome = runTemp(kNewestDeclarations.arg(limit));
        if (!outcome.ok() || outcome.rows.rowCount() < 1)
            return fallback;
        std::optional<qint64> lowest;
        for (int row = 0; row < outcome.rows.rowCount(); ++row) {
            // Null ids are skipped. If every id is null, `lowest` stays empty and the fallback is
            // used.
            if (outcome.rows.isNull(row, 0))
                continue;
            const qint64 id = outcome.rows.integer(row, 0);
            lowest = lowest ? std::min(*lowest, id) : id;
        }
        return lowest ? QStringLiteral(" (declid >= %1) ").arg(*lowest) : fallback;
    }
    const TDetailInfo* info = FindDetailTable(table);
    // An unknown detail id has no table to count in, so the fallback is used.
    if (!info)
        return fallback;
    // One declaration: the one with most rows up to the limit, else the one with fewest rows.
    QueryOutcome outcome = runTemp(kDeclarationsWithFewRows.arg(info->TableName).arg(limit));
    if (!outcome.ok())
        return fallback;
    // No declaration has at most `limit` rows, so the query is repeated without the limit and the
    // smallest declaration is taken.
    if (outcome.rows.rowCount() < 1) {
        outcome = runTemp(kDeclarationsByRowCount.arg(info->TableName));
        if (!outcome.ok())
            return fallback;
    }
    if (outcome.rows.rowCount() < 1 || outcome.rows.isNull(0, 0))
        return fallback;
    // The first row is the chosen declaration, so its declid narrows every level to that one
    // declaration.
    return QStringLiteral(" (declid = %1) ").arg(outcome.rows.integer(0, 0));
}

// --- Level links ------------------------------------------------------------------------------

void Tdm::SetupLevelLinks(int reportKind, const std::vector<int>& tableIdList) {
    // The kind and table list are kept for SetDetailSources, LevelKeyFields and HasSubDetailLevel.
    // The new links only take effect once the levels are bound again.
    reportKind_ = reportKind;
    tableIdList_ = tableIdList;
    links_ = orvel::SetupLevelLinks(reportKind, tableIdList);
    bindLevels();
}

void Tdm::SetDetailSources(bool designer) {
    detailShowsQuery_ = designer;
    // The sub-detail flag follows only for a detailed report that has a sub-detail level;
    // otherwise it keeps its value.
    if (reportKind_ == kDetailedReport && HasSubDetailLevel())
        subDetailShowsQuery_ = designer;
    bindLevels();
}

void Tdm::UnlinkDetailTables() {
    // With the tables cleared, bindLevels closes each lower level unless it is showing a designer
    // query.
    tblDetail_.clear();
    tblSubDetail_.clear();
    bindLevels();
}

LevelDataSet* Tdm::dataSet(const QString& name) {
    if (name == kMasterDataSetName)
        return &rdsMaster_;
    if (name == kDetailDataSetName)
        return &rdsDetail_;
    if (name == kSubDetailDataSetName)
        return &rdsSubDetail_;
    return nullptr;
}

bool Tdm::openTable(LevelDataSet& level, TableData& table, const LevelDataSet& master,
                    QString* error) {
    // The master is passed only for a linked table. The index and master keys are split at ';'.
    // The result is stored in table.open, so a table that fails to reopen is marked closed.
    table.open = level.openTable(store(), table.tableName, Keys(table.indexFieldNames),
                                 table.linked ? &master : nullptr, Keys(table.masterFields));
    // `error` may be null, as it is when bindLevels calls this method.
    if (!table.open && error)
        *error = level.errorMessage();
    return table.open;
}

// Each level prefers its designer query when its flag is set, then an open table, and is otherwise
// closed. The master is bound before the detail and the detail before the sub-detail, because a
// linked lower level follows the level above it.
void Tdm::bindLevels() {
    if (qReport_.open)
        rdsMaster_.openRows(&qReport_.rows);
    else
        rdsMaster_.close();

    // A designer level follows its master by the link keys when it is linked.
    auto bindQuery = [](LevelDataSet& level, const QueryData& query, const LevelDataSet& master,
                        const LevelLink& link, bool linked) {
        if (!query.open)
            level.close();
        else if (linked)
            level.openLinkedRows(&query.rows, &master, Keys(link.masterKeyFieldNames),
                                 Keys(link.detailKeyFieldNames));
        else
            level.openRows(&query.rows);
    };
    if (detailShowsQuery_)
        bindQuery(rdsDetail_, qDetail_, rdsMaster_, links_.detail, IsDetailLinked());
    else if (tblDetail_.open)
        openTable(rdsDetail_, tblDetail_, rdsMaster_, nullptr);
    else
        rdsDetail_.close();

    if (subDetailShowsQuery_)
        bindQuery(rdsSubDetail_, qSubDetail_, rdsDetail_, links_.subDetail, IsSubDetailLinked());
    else if (tblSubDetail_.open)
        openTable(rdsSubDetail_, tblSubDetail_, rdsDetail_, nullptr);
    else
        rdsSubDetail_.close();
}

// --- Fetches ----------------------------------------------------------------------------------

void Tdm::begin() {
    // Either hook may be empty, and then it is skipped.
    if (hooks_.begin)
        hooks_.begin();
}

void Tdm::end() {
    if (hooks_.end)
        hooks_.end();
}

bool Tdm::openQuery(QueryData& query, const QString& sql, QString* error) {
    // The query is cleared but keeps its SQL text, so after a failure it is closed while its text
    // is still there for the error log. `error` must point to a string, because it is written
    // without a null check.
    query.clear();
    query.sql = sql;
    DeclarationStore* s = store();
    if (!s) {
        *error = QStringLiteral("No data folder is connected");
        return false;
    }
    QueryOutcome outcome = s->query(sql);
    if (!outcome.ok()) {
        *error = outcome.message;
        return false;
    }
    query.rows = std::move(outcome.rows);
    query.open = true;
    return true;
}

// When the level-1 selection yields no SQL, the method succeeds at once without calling the hooks
// or touching the data.
bool Tdm::OpenTemplateQuery(const TemplateLayout& layout, bool silent) {
    const QString masterSql = BuildMasterSql(layout.masterColumnIds);
    if (masterSql.isEmpty())
        return true;
    begin();
    bool ok = false;
    QString error;
    bool failed = false;
    if (CheckData()) {
        int sampleTable = layout.masterTable;
        // The sample is chosen from the deepest linked level, so that level holds rows.
        if (IsSubDetailLinked())
            sampleTable = layout.subDetailTable;
        else if (IsDetailLinked())
            sampleTable = layout.detailTable;
        const int lineLimit = SampleLineLimit(IsSubDetailLinked());
        // One condition is shared by all three queries, so every level shows the same
        // declarations.
        const QString condition = DeclLimitCondition(kSampleDeclarations, sampleTable);

        ok = openQuery(qReport_, ComposeSampleSql(masterSql, condition, lineLimit), &error);
        // Each lower query runs only when the level above it succeeded, the level is linked, and
        // it has columns to select.
        if (ok && IsDetailLinked() && !layout.detailFieldNames.isEmpty()) {
            ok = openQuery(
                qDetail_,
                BuildDetailSql(layout.detailTable, condition, layout.detailFieldNames, lineLimit),
                &error);
            if (ok && IsSubDetailLinked() && !layout.subDetailFieldNames.isEmpty()) {
                ok = openQuery(qSubDetail_,
                               BuildDetailSql(layout.subDetailTable, condition,
                                              layout.subDetailFieldNames, lineLimit),
                               &error);
            }
        }
        // `failed` is set only after CheckData passed. A CheckData failure returns false without a
        // log entry or a template message, because CheckData has already told the user.
        failed = !ok;
    }
    // The levels are bound even on failure, so they show whatever did open rather than stale rows.
    bindLevels();
    end();
    if (failed) {
        // The log gets the master and detail SQL texts, joined by a line break.
        WriteQueryErrorLog(qReport_.sql + kCrLf + qDetail_.sql, error);
        if (!silent)
            messenger_.show(caption::kAttention, datamessage::kTemplateFailed, MessageIcon::Error);
    }
    return ok;
}

int Tdm::OpenReportQuery(const QString& sql, int reportKind, int detailTable, int subDetailTable) {
    begin();
    // A CheckData failure returns 0, the same as an empty result, with the user already told by
    // CheckData.
    if (!CheckData()) {
        end();
        return 0;
    }
    UnlinkDetailTables();

    QString error;
    int count = -1;
    if (openQuery(qReport_, sql, &error)) {
        count = qReport_.rows.rowCount();
        // The master is bound before any table opens, because the detail table follows rdsMaster_.
        bindLevels();
        // The lower levels open as tables only for a detailed report with at least one master row;
        // otherwise they stay closed.
        if (count > 0 && reportKind == kDetailedReport) {
            const TDetailInfo* detailInfo =
                detailTable > 0 ? FindDetailTable(detailTable) : nullptr;
            // With the flag cleared, later calls to bindLevels reopen this table instead of
            // showing the designer query.
            detailShowsQuery_ = false;
            // The fields are the table name, the index keys, the master keys, linked and not yet
            // open. A detail id of 0 or an unknown id gives an empty table name.
            tblDetail_ = {detailInfo ? detailInfo->TableName : QString(), kDetailLinkKeys,
                          kDetailLinkKeys, true, false};
            bool ok = openTable(rdsDetail_, tblDetail_, rdsMaster_, &error);
            if (ok && subDetailTable > 0) {
                const TDetailInfo* subInfo = FindDetailTable(subDetailTable);
                subDetailShowsQuery_ = false;
                tblSubDetail_ = {subInfo ? subInfo->TableName : QString(), kSubDetailLinkKeys,
                                 kSubDetailLinkKeys, true, false};
                ok = openTable(rdsSubDetail_, tblSubDetail_, rdsDetail_, &error);
            }
            // A failure in either table turns the whole run into -1, even though the master rows
            // were read.
            if (!ok)
                count = -1;
        }
    }
    end();
    if (count < 0) {
        // Only the master SQL is logged, including when it was a table that failed.
        WriteQueryErrorLog(qReport_.sql, error);
        messenger_.show(caption::kAttention, datamessage::kQueryFailed, MessageIcon::Error);
    }
    return count;
}

}  // namespace orvel
