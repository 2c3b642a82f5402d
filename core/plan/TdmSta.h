#pragma once
// The plan data module: the one connection to LogPlan.mdb in the working
// folder, the profile row, the plan rows read at opening, the month filter
// over them and the daily query. Its connection only reads: the profile row
// is written through PostPhysical, training entries through the plan file
// functions (PlanFile.h), each opening the file for writing for that change
// alone, after which the plan window opens the module again.
#include "core/plan/TPlanEntry.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace trelvix {

class TSqliteDb;

inline constexpr const char* PlanFileName = "LogPlan.mdb";

class TdmSta {
public:
    // DataModuleCreate: the plan file lies in the working folder its creator
    // took at start-up, so later changes of the current directory do not move it.
    explicit TdmSta(std::filesystem::path workingFolder);
    // A plan file of another name (trelvix-tool works on any file).
    TdmSta(std::filesystem::path folder, std::string fileName);
    ~TdmSta();
    TdmSta(const TdmSta&) = delete;
    TdmSta& operator=(const TdmSta&) = delete;

    std::filesystem::path FileName() const { return folder_ / fileName_; }

    // Opens the file (closing an open connection first) and reads the
    // profile row and the plan rows. Throws ETrelvixError(Database) naming
    // the file and what is wrong; the module is then closed.
    void OpenLogPlan();
    void CloseLogPlan();
    bool Connected() const { return db_ != nullptr; }

    // tblLogPlan: every plan row present when the file was opened.
    const std::vector<TPlanEntry>& tblLogPlan() const { return logPlan_; }

    // Restricts tblSta to the rows that start at or after 00:00 of start's
    // date and end at or before 00:00 of end's date (the times of day are
    // dropped), sorted by STARTTIME; returns the count.
    int FilterStatistics(TDateTime start, TDateTime end);
    const std::vector<TPlanEntry>& tblSta() const { return sta_; }

    // Reads from the file the rows that start on `day`, 00:00:00 to 23:59:59
    // inclusive, in the file's order; returns the count.
    int QueryDaily(TDateTime day);
    const std::vector<TPlanEntry>& qryDaily() const { return daily_; }

    // tblPhysical's current row: the first in the order of DEFAULT_ORDER.
    const TPhysicalProfile& tblPhysical() const { return physical_; }
    // The profile check: body weight, age and bike weight each within the
    // ranges of TPhysicalLimits.
    static bool tblPhysicalBeforePost(const TPhysicalProfile& edited);
    // Saves the edited profile. A refused check writes nothing and returns
    // false; a saved row runs tblPhysicalAfterPost and returns true.
    bool PostPhysical(const TPhysicalProfile& edited);
    // Run after a profile row was saved (the profile dialog closes itself).
    std::function<void()> tblPhysicalAfterPost;

private:
    void RequireOpen() const;

    std::filesystem::path folder_;
    std::string fileName_ = PlanFileName;
    std::unique_ptr<TSqliteDb> db_;
    int64_t physicalRowId_ = 0;
    TPhysicalProfile physical_;
    std::vector<TPlanEntry> logPlan_;
    std::vector<TPlanEntry> sta_;
    std::vector<TPlanEntry> daily_;
};

}  // namespace trelvix
