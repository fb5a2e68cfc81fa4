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
    // Cancelled, saying what the stop could not take back (a paper print's pages sent).
    static ReportOutcome cancelled(const QString& text) { return {State::Cancelled, text}; }
    static ReportOutcome failed(const QString& text) { return {State::Failed, text}; }

    // Failed with the message of a caught exception in the user's words: the program's own
    // message, or what a runtime error says; a failure without words of its own (an empty
    // message, the library's bad_alloc or logic errors) is told by its kind, never by the
    // name of a class or function.
    static ReportOutcome failedBy(const std::exception_ptr& failure);

    bool isDone() const { return state == State::Done; }
    bool isCancelled() const { return state == State::Cancelled; }
    bool isFailed() const { return state == State::Failed; }
};
