// fixture-server <port> <fixtures dir> <signing key> <app id> <version> <channel> [state file]
//                [password private key]
// Serves the fixtures on 127.0.0.1 and prints "port <n>" once it listens.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "FixtureServer.h"

namespace {
volatile std::sig_atomic_t gStop = 0;
void onSignal(int) {
    gStop = 1;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 7) {
        std::cerr << "usage: fixture-server <port> <fixtures dir> <signing key> <app id> <version> <channel> "
                     "[state file] [password private key]\n";
        return 2;
    }
    fixture::ServerSettings settings;
    settings.port = static_cast<std::uint16_t>(std::atoi(argv[1]));
    settings.fixturesDir = argv[2];
    settings.signKey = argv[3];
    settings.appId = argv[4];
    settings.version = argv[5];
    settings.channel = argv[6];
    if (argc > 7) settings.stateFile = argv[7];
    if (argc > 8) settings.passwordKeyFile = argv[8];
    std::string error;
    auto server = fixture::FixtureServer::start(settings, &error);
    if (!server) {
        std::cerr << "fixture-server: " << error << "\n";
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::cout << "port " << server->port() << std::endl;
    while (!gStop) ::pause();
    server->stop();
    return 0;
}
