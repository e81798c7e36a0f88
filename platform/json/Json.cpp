#include "json/Json.h"
