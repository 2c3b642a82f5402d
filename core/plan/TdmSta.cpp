/*
 * Holds one plan file's data for the plan windows. OpenLogPlan checks the path, reads everything
 * through a read-only connection and keeps that connection for QueryDaily. FilterStatistics
 * narrows the kept rows into sta_ without touching the file, and works on whatever rows are kept.
 * PostPhysical validates a profile and writes it through a separate, short-lived read-write
 * connection. RequireOpen makes QueryDaily and PostPhysical throw until OpenLogPlan has succeeded.
 */
#include "core/plan/TdmSta.h"
#include "core/app/FileNameText.h"
#include "core/plan/PlanDateText.h"
#include "core/plan/PlanFileAccess.h"
#include "core/plan/PlanRows.h"
#include "core/plan/TSqlite.h"
#include "core/app/TrelvixError.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace trelvix {

TdmSta::TdmSta(std::filesystem::path workingFolder) : folder_(std::move(workingFolder)) {}

TdmSta::TdmSta(std::filesystem::path folder, std::string fileName)
    : folder_(std::move(folder)), fileName_(std::move(fileName)) {}

TdmSta::~TdmSta() = default;

void TdmSta::OpenLogPlan() {
    // Closing first means that a failed open leaves nothing from an earlier file behind.
    CloseLogPlan();
    const std::filesystem::path file = FileName();
    RequireExistingPlanFile(file);

    // Read-only: the plan is only read. The profile save opens the file for
    // writing just for that one row.
    auto db = std::make_unique<TSqliteDb>(file, TSqliteDb::ReadOnly);
    // Members are set only after the whole read succeeds. If the read throws, the object stays
    // closed and db closes its connection.
    TPlanContent content = ReadPlanContent(*db);

    db_ = std::move(db);
    physicalRowId_ = content.Physical.RowId;
    physical_ = content.Physical.Profile;
    logPlan_ = std::move(content.Rows);
    // sta_ starts as every row, unfiltered, until FilterStatistics runs.
    sta_ = logPlan_;
}

void TdmSta::CloseLogPlan() {
    db_.reset();
    logPlan_.clear();
    sta_.clear();
    daily_.clear();
}

void TdmSta::RequireOpen() const {
    if (!db_)
        throw ETrelvixError(TErrorKind::Database, "The plan file " + FileNameText(FileName()) + " is not open");
}

int TdmSta::FilterStatistics(TDateTime start, TDateTime end) {
    // Only the dates reach the filter: 00:00 of each day.
    const TDateTime from = std::floor(start), to = std::floor(end);
    sta_.clear();
    for (const TPlanEntry& e : logPlan_)
        if (e.StartTime >= from && e.EndTime <= to) sta_.push_back(e);
    // The sort is stable, so entries with equal start times keep their file order.
    std::stable_sort(sta_.begin(), sta_.end(),
                     [](const TPlanEntry& a, const TPlanEntry& b) { return a.StartTime < b.StartTime; });
    return static_cast<int>(sta_.size());
}

int TdmSta::QueryDaily(TDateTime day) {
    RequireOpen();
    daily_.clear();
    // The bounds are the day's 00:00 and 23:59:59.999, both inclusive under BETWEEN.
    const TDateTime date = std::floor(day);
    // julianday() compares the instants, whatever ISO form a row was written in.
    daily_ = ReadPlanRows(*db_, " WHERE julianday(STARTTIME) BETWEEN julianday(?1) AND julianday(?2)",
                          {IsoDateTime(date), IsoDateTime(date + EncodeTime(23, 59, 59, 999))});
    return static_cast<int>(daily_.size());
}

bool TdmSta::tblPhysicalBeforePost(const TPhysicalProfile& edited) {
    using L = TPhysicalLimits;
    // Written so that a value that is no number (NaN) fails as well.
    return edited.BodyWeight >= L::MinBodyWeight && edited.BodyWeight <= L::MaxBodyWeight &&
           edited.Age >= L::MinAge && edited.Age <= L::MaxAge && edited.BikeWeight >= L::MinBikeWeight &&
           edited.BikeWeight <= L::MaxBikeWeight;
}

bool TdmSta::PostPhysical(const TPhysicalProfile& edited) {
    RequireOpen();
    if (!tblPhysicalBeforePost(edited)) return false;
    {
        // The writer lives only in this block, so its connection closes before the kept profile
        // changes. If the write throws, physical_ keeps the values that were read.
        RequireWritablePlanFile(FileName());
        TSqliteDb writer(FileName(), TSqliteDb::ReadWrite);
        WritePhysicalRow(writer, physicalRowId_, edited);
    }
    physical_ = edited;
    // The callback runs only when it is set, and only after the row was written.
    if (tblPhysicalAfterPost) tblPhysicalAfterPost();
    return true;
}

}  // namespace trelvix
