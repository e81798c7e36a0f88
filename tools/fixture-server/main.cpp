// fixture-server <port> <fixtures dir> <signing key> <app id> <version> <channel> [state file]
//                [password private key] [--now <unix seconds>] [--sign-up-code <code>]
// Serves the sample family on 127.0.0.1, with the control paths under "/__admin/"
// (docs/fixture-server.md), and prints "port <n>" once it listens. Every verification code it
// sends goes to its error output, where a person running it reads the "SMS"; `--sign-up-code` is
// the code numbers it does not know sign up with.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "FixtureServer.h"

namespace {
volatile std::sig_atomic_t gStop = 0;
void onSignal(int) {
    gStop = 1;
}

int usage() {
    std::cerr << "usage: fixture-server <port> <fixtures dir> <signing key> <app id> <version> <channel> "
                 "[state file] [password private key] [--now <unix seconds>] [--sign-up-code <code>]\n";
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    fixture::ServerSettings settings;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--now") {
            if (i + 1 >= argc) return usage();
            char* end = nullptr;
            const long long now = std::strtoll(argv[++i], &end, 10);
            if (!end || *end != '\0' || now <= 0) {
                std::cerr << "fixture-server: --now takes Unix seconds\n";
                return 2;
            }
            settings.now = now;
        } else if (arg == "--sign-up-code") {
            if (i + 1 >= argc) return usage();
            settings.signUpCode = argv[++i];
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() < 6) return usage();
    settings.port = static_cast<std::uint16_t>(std::atoi(positional[0].c_str()));
    settings.fixturesDir = positional[1];
    settings.signKey = positional[2];
    settings.appId = positional[3];
    settings.version = positional[4];
    settings.channel = positional[5];
    if (positional.size() > 6) settings.stateFile = positional[6];
    if (positional.size() > 7) settings.passwordKeyFile = positional[7];
    settings.adminPaths = true;
    // This loopback development server has no SMS to send: the code is shown where the person
    // who started it reads. No real server may ever do this.
    settings.codeSent = [](const std::string& mobile, const std::string& code) {
        const std::string line = "fixture-server: SMS to " + mobile + ": verification code " + code + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
    };
    std::string error;
    auto server = fixture::FixtureServer::start(settings, &error);
    if (!server) {
        std::cerr << "fixture-server: " << error << "\n";
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    if (!settings.signUpCode.empty())
        std::cerr << "fixture-server: a number it does not know signs up with the code "
                  << settings.signUpCode << "\n";
    std::cout << "port " << server->port() << std::endl;
    while (!gStop) ::pause();
    server->stop();
    return 0;
}
