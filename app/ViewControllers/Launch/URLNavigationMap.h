// The one place that names the router's scheme and registers every route of the
// application with what it opens and how. Registered once at start-up, before any
// screen opens a route. Main thread only.
#pragma once

class URLNavigationMap {
public:
    static void registerRoutes();
};
