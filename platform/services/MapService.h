// The map service: started once at launch with its access key. shared() is
// the installed backend. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace services {

class MapService {
public:
    virtual ~MapService() = default;

    static std::shared_ptr<MapService> shared();
    static void install(std::shared_ptr<MapService> backend);

    // The key is a secret: never logged.
    virtual void start(const std::string& apiKey) = 0;
    virtual bool isStarted() const = 0;
};

class LoggingMapService final : public MapService {
public:
    void start(const std::string& apiKey) override;
    bool isStarted() const override { return started_; }

private:
    bool started_ = false;
};

class ScriptedMapService final : public MapService {
public:
    static std::shared_ptr<ScriptedMapService> installed();
    void start(const std::string& apiKey) override { keys_.push_back(apiKey); }
    bool isStarted() const override { return !keys_.empty(); }
    const std::vector<std::string>& startedKeys() const { return keys_; }

private:
    std::vector<std::string> keys_;
};

}  // namespace services
