// Seconds as the story screens show them: "%02d" minutes, ":", "%02d" seconds,
// with no hour field. Pure.
#pragma once

#include <string>

class ACTimeTool {
public:
    ACTimeTool() = delete;
    // Fractions are dropped; a time that is not finite or does not fit 64 bits reads as 0.
    static std::string stringWithTime(double seconds);
};
