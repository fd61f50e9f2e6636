#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "data/LevelDataSet.h"
#include "data/LevelLinks.h"
#include "data/store/DataConnection.h"
#include "data/store/RowSet.h"
#include "support/Messenger.h"

namespace orvel {

// The data module's messages to the user.
namespace datamessage {
inline const QString kNoConnection =
    QStringLiteral("Невозможно установить связь с данными OrvelPro !");
inline const QString kOrvelProRunning = QStringLiteral(
    "Для работы с отчетами Orvel Reports\r\nПрограмма OrvelPro должна быть закрыта.");
inline const QString kUnreadable = QStringLiteral("Ошибка чтения данных OrvelPro !");
inline const QString kLevelUnreadable = QStringLiteral("Ошибка доступа к данным: %1");
inline const QString kTemplateFailed =
    QStringLiteral("Ошибка построения шаблона отчета !\r\nподробности: файл errorlog.txt");
inline const QString kQueryFailed = QStringLiteral(
    "Ошибка выполнения запроса !\r\nПостроение отчета аварийно завершено.\r\nподробности: файл "
    "errorlog.txt");
}  // namespace datamessage

// One query of the data module: its text, whether it is open, and its rows.
struct QueryData {
    QString sql;
    bool open = false;
    RowSet rows;

    void clear() { *this = QueryData(); }
};

// One level table of a run: read by key, following the level above.
struct TableData {
    QString tableName;
    QString indexFieldNames;  // "declid" or "declid;number"
    QString masterFields;
    bool linked = false;  // has a master source
    bool open = false;

    void clear() { *this = TableData(); }
};

// What the designer's sample fetch reads from the three grid views.
struct TemplateLayout {
    std::vector<int> masterColumnIds;  // level-1 column tags (catalogue ids) in column order
    int masterTable = 0;               // the level-1 view's tag
    int detailTable = 0;               // the level-2 view's tag
    QStringList detailFieldNames;      // the level-2 columns' field names in column order
    int subDetailTable = 0;
    QStringList subDetailFieldNames;
};

// Hooks for the window around a fetch: the wait cursor, detaching and reattaching the grid views
// from their data, refreshing the status texts. Any of them may be empty.
struct FetchHooks {
    std::function<void()> begin;  // wait cursor on, views detached
    std::function<void()> end;    // views back, cursor normal, status texts refreshed
};

// The data module: every connection to the declaration database, the queries and tables of the
// three report levels, and the level-link state. Reads only. Messages go through the messenger;
// failures of data access are written to the error log.
class Tdm {
public:
    explicit Tdm(Messenger& messenger) : messenger_(messenger) {}
    Tdm(const Tdm&) = delete;
    Tdm& operator=(const Tdm&) = delete;

    void setFetchHooks(FetchHooks hooks) { hooks_ = std::move(hooks); }

    // Finds OrvelPro's data folder and closes and empties every query, table and level. True when
    // the folder exists.
    bool ConnectData();
    // 0 readable, 1 OrvelPro holds the data, 2 unreadable; failures are logged.
    int ProbeData();
    // ConnectData and ProbeData, telling the user why the data cannot be used.
    bool CheckData();

    // Whether the table (0 decl, 1 to 7 the detail tables) has rows; false on any failure.
    bool HasRecords(int table);
    // HasRecords for every table of the report in order; tells the user of the first that fails.
    bool CheckLevelsReadable(const std::vector<int>& tableIdList);
    // The designer's sample condition: for table 0 the newest `limit` declarations; for a detail
    // table the one declaration with most rows up to `limit` in it, else the one with fewest
    // rows; "(declid <= limit)" when there is nothing to choose from or on any failure.
    QString DeclLimitCondition(int limit, int table);

    // Level-link state of the grid views.
    void SetupLevelLinks(int reportKind, const std::vector<int>& tableIdList);
    const LevelLinks& levelLinks() const { return links_; }
    void setLevelLinks(const LevelLinks& links) { links_ = links; }
    QString LevelKeyFields() const { return orvel::LevelKeyFields(tableIdList_); }
    bool IsDetailLinked() const { return orvel::IsDetailLinked(links_); }
    bool IsSubDetailLinked() const { return orvel::IsSubDetailLinked(links_); }
    bool HasSubDetailLevel() const { return orvel::HasSubDetailLevel(tableIdList_); }
    // The lower levels show the designer's sample queries (true) or the run's tables (false).
    void SetDetailSources(bool designer);
    // Both tables lose their master, name, index and master fields.
    void UnlinkDetailTables();

    // The designer's sample of all three levels. An empty level-1 selection does nothing and
    // succeeds. On failure the error log gets the texts, and unless silent the user a message.
    bool OpenTemplateQuery(const TemplateLayout& layout, bool silent);
    // The run: the master query, then the lower levels as tables linked by key. The master's row
    // count, 0 when empty (the tables stay closed) or when CheckData failed, -1 on failure (told
    // and logged).
    int OpenReportQuery(const QString& sql, int reportKind, int detailTable, int subDetailTable);

    // The queries and tables (for the grid views and tests).
    const QueryData& qReport() const { return qReport_; }
    const QueryData& qDetail() const { return qDetail_; }
    const QueryData& qSubDetail() const { return qSubDetail_; }
    const TableData& tblDetail() const { return tblDetail_; }
    const TableData& tblSubDetail() const { return tblSubDetail_; }
    bool detailShowsQuery() const { return detailShowsQuery_; }
    bool subDetailShowsQuery() const { return subDetailShowsQuery_; }

    // The three levels as the print side reads them: "rdsMaster", "rdsDetail", "rdsSubDetail".
    LevelDataSet& master() { return rdsMaster_; }
    LevelDataSet& detail() { return rdsDetail_; }
    LevelDataSet& subDetail() { return rdsSubDetail_; }
    // By name; nullptr for any other name.
    LevelDataSet* dataSet(const QString& name);

    DataConnection& connection() { return connection_; }
    DeclarationStore* store() const { return connection_.store(); }

private:
    // Runs a service query on qTemp, which is emptied again afterwards.
    QueryOutcome runTemp(const QString& sql);
    bool openQuery(QueryData& query, const QString& sql, QString* error);
    bool openTable(LevelDataSet& level, TableData& table, const LevelDataSet& master,
                   QString* error);
    void closeAll();
    void bindLevels();
    void begin();
    void end();

    Messenger& messenger_;
    FetchHooks hooks_;
    DataConnection connection_;

    QueryData qReport_;
    QueryData qTemp_;
    QueryData qDetail_;
    QueryData qSubDetail_;
    TableData tblDetail_;
    TableData tblSubDetail_;
    bool detailShowsQuery_ = true;
    bool subDetailShowsQuery_ = true;

    int reportKind_ = 0;
    std::vector<int> tableIdList_;
    LevelLinks links_;

    LevelDataSet rdsMaster_{kMasterDataSetName};
    LevelDataSet rdsDetail_{kDetailDataSetName};
    LevelDataSet rdsSubDetail_{kSubDetailDataSetName};
};

}  // namespace orvel
