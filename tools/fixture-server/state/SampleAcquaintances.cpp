/*
 * Inserts a run of members with consecutive ids from 1013 on, each followed by a recommendation of
 * that member to 1001. Phone number, password, code and picture all derive from the id.
 */
#include "state/SampleAcquaintances.h"

namespace fixture {

void seedSampleAcquaintances(Db& db, const std::string& photoBase) {
    const char* nicks[] = {"赵阿姨", "钱叔叔", "孙奶奶", "李爷爷", "周老师", "吴妈妈",
                           "郑爸爸", "冯姐姐", "陈哥哥", "褚阿姨", "卫叔叔", "蒋奶奶"};
    std::int64_t id = 1013;
    for (const char* nick : nicks) {
        // The ids 1013 to 1024 leave two digits here, which makes an eleven-digit number: 1013
        // gives "13800000013".
        const std::string mobile = "138000000" + std::to_string(id - 1000);
        db.run(
            "INSERT INTO members(id, mobile, password, code, nick, gender, avatar, cover, city, hx_user, "
            "hx_password) VALUES(?, ?, ?, ?, ?, '0', ?, ?, '杭州', ?, ?)",
            {id, mobile, "test-pass-" + std::to_string(id - 1000), std::to_string(id), nick,
             photoBase + std::to_string(1 + id % 3) + ".jpg", photoBase + "2.jpg", "hx" + std::to_string(id),
             "hx-test-" + std::to_string(id - 1000)});
        db.run("INSERT INTO recommendations(member_id, person_id, reason) VALUES(1001, ?, '通讯录中的朋友')",
               {id});
        ++id;
    }
}

}  // namespace fixture
