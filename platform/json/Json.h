// placeholder, replaced by the json module
#pragma once
#include <nlohmann/json.hpp>
namespace json { using Value = nlohmann::json; }
