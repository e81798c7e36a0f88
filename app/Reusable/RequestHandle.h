// What perform hands back at once: cancels the exchange (the failure closure then
// receives the cancellation error, code -999) and describes the request.
#pragma once

#include <memory>
#include <string>

#include "net/Session.h"

class RequestHandle {
public:
    virtual ~RequestHandle() = default;
    virtual void cancel() = 0;
    virtual std::string description() const = 0;
    virtual std::string debugDescription() const = 0;
};

// The HTTP client's task as the handle.
class TaskRequestHandle : public RequestHandle {
public:
    explicit TaskRequestHandle(std::shared_ptr<net::Task> task) : task_(std::move(task)) {}
    void cancel() override {
        if (task_) task_->cancel();
    }
    std::string description() const override {
        return task_ ? task_->originalRequest().method + " " + task_->originalRequest().url : std::string();
    }
    std::string debugDescription() const override {
        return task_ ? "task " + std::to_string(task_->taskIdentifier()) + " " + description()
                     : std::string();
    }
    const std::shared_ptr<net::Task>& task() const { return task_; }

private:
    std::shared_ptr<net::Task> task_;
};
