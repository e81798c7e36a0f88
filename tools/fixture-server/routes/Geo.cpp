// Areas for the profile's city and places near a point for a record.
#include <cmath>

#include "Answers.h"

namespace fixture {
namespace {

json areas(Call& c, std::int64_t parent) {
    json list = json::array();
    for (const auto& a :
         c.state.db().rows("SELECT id, name FROM areas WHERE parent_id = ? ORDER BY id", {parent}))
        list.push_back({{"Id", intOf(a, "id")}, {"Name", textOf(a, "name")}});
    return ok(list);
}

json geocoding(Call& c) {
    const double lat = std::atof(c.param("lat").c_str()), lng = std::atof(c.param("lng").c_str());
    json places = json::array();
    // Nearest first; without a point, all of them in their order.
    for (const auto& p : c.state.db().rows("SELECT name, address, lat, lng FROM places ORDER BY (lat - ?) * "
                                           "(lat - ?) + (lng - ?) * (lng - ?), id",
                                           {lat, lat, lng, lng})) {
        // An empty address and a latitude off the globe stand for a place the map service
        // knows without them: the answer leaves the key out.
        json place{{"Name", textOf(p, "name")}, {"Lng", p["lng"]}};
        if (!textOf(p, "address").empty()) place["Addr"] = textOf(p, "address");
        if (std::fabs(p["lat"].get<double>()) <= 90) place["Lat"] = p["lat"];
        places.push_back(std::move(place));
    }
    return ok(places);
}

}  // namespace

void addGeoRoutes(RouteTable& t) {
    t["Geo/Geography/getProvinceList"] = {[](Call& c) { return areas(c, 0); }};
    t["Geo/Geography/getCityList"] = {[](Call& c) { return areas(c, c.number("provid", -1)); }};
    t["Geo/Lbs/geocoding"] = {geocoding};
}

}  // namespace fixture
