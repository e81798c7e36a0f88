// Which screen a reminder row opens, decided from the row alone: the task's kind
// ("TaskId", compared as whole text) and the values that task needs. Values that come
// from the server and become a route or a screen's field are checked here: a child's
// id must be a whole number, a ranking period 1 to 4 with a date. A row that names no
// task, or lacks what its task needs, opens nothing. Pure; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/Json.h"

enum class RemindTarget {
    None,
    InvitationHub,      // tasks 1 and 2, with the relation handed over in user defaults
    RecordSend,         // task 3: the height-and-weight composer for the row's child
    BabyHome,           // tasks 4, 7, 8, 10: the route "babyHome/<id>"
    AcceptInvitation,   // task 5: the other member's page
    FamilyInformation,  // task 6: the other member's page
    DatedRanking,       // task 9
};

struct RemindAction {
    RemindTarget target = RemindTarget::None;
    std::string relationId;          // InvitationHub: "retationId"
    std::string relationName;        // InvitationHub: "retationName"
    std::string route;               // BabyHome
    std::optional<std::string> fid;  // the relative's pages
    std::int64_t rankingIndex = 0;   // DatedRanking: 0 day .. 3 all time
    std::string date;                // DatedRanking
};

RemindAction remindActionForRow(const json::Value& row);
