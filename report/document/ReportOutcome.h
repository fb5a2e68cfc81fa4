#pragma once
// The answer of an operation that runs a build, a print or an export: done, cancelled by
// the user, or failed with a message the caller may show. Nothing is shown by the report
// itself; the caller decides (through UiService) what the user sees.

#include <QString>
#include <exception>

struct ReportOutcome {
    enum class State { Done, Cancelled, Failed };
    State state = State::Done;
    QString message;

    static ReportOutcome done() { return {}; }
    static ReportOutcome cancelled() { return {State::Cancelled, {}}; }
    static ReportOutcome failed(const QString& text) { return {State::Failed, text}; }

    // Failed with the message of a caught exception (the framework's message, else what()).
    static ReportOutcome failedBy(const std::exception_ptr& failure);

    bool isDone() const { return state == State::Done; }
    bool isCancelled() const { return state == State::Cancelled; }
    bool isFailed() const { return state == State::Failed; }
};
