// How a step of a run came out: done, "exit" typed, or the end of the run with why. The message that ends a run
// gets the ending of the phase it failed in; reportEnd is the one place that says it.
#pragma once

#include <exception>
#include <new>
#include <string>
#include <string_view>

struct WorkingFiles;

// What a failure stops, which its message's ending says.
enum class Phase {
    StartUp,    // "; the run ends here." (the working folder, the tool's files, a file that can't be opened)
    File,       // "; the file is not processed and the run ends here."
    Placements, // "; no placement file is changed and the run ends here."
    InPlace,    // "; no file is changed and the run ends here." (a run in place, before its files are in place)
};

struct Outcome {
    enum class Kind {
        Done,
        ExitAsked,
        Ends,
    };
    Kind kind = Kind::Done;
    std::string message{}; // the whole last line; empty when the step said why itself
    bool logged = false;   // the message is recorded in the log too

    static Outcome done() { return {}; }
    static Outcome exitAsked() { return {Kind::ExitAsked}; }
    // The run ends because of `what` ("Could not write a.ide: No space left on device"), with the phase's ending.
    static Outcome failure(Phase phase, const std::string& what);
    // The same, recorded in the log too.
    static Outcome loggedFailure(Phase phase, const std::string& what);
    // The run ends with a message whole in itself, or with none when the step said why already.
    static Outcome endsWith(std::string message) { return {Kind::Ends, std::move(message)}; }
    static Outcome outOfMemory();
    // Any other exception that reached the run (a limit of the standard library that a file's content passed): the
    // file in hand, when there is one, is named with the reason, and the run ends like any failure, in the log too.
    static Outcome unexpected(const std::string& fileInHand, const std::string& reason);

    bool isDone() const { return kind == Kind::Done; }
    bool ends() const { return kind == Kind::Ends; }
};

// What an exception that ended a step was: out of memory, or any other with its reason ("an unknown error" for one
// that says none).
struct CaughtException {
    bool outOfMemory = false;
    std::string reason{};
};

// The one way exceptions are caught: runs `step`, and hands an exception it throws to `onException`, whose result
// is then the step's.
template <typename Step, typename OnException>
auto withExceptionsHandled(Step step, OnException onException) -> decltype(step())
{
    try {
        return step();
    } catch (const std::bad_alloc&) {
        return onException(CaughtException{true});
    } catch (const std::exception& e) {
        return onException(CaughtException{false, e.what()});
    } catch (...) {
        return onException(CaughtException{false, "an unknown error"});
    }
}

// Runs `step`, whose exceptions end the run: out of memory, or any other with the file in hand when it came.
template <typename Step> Outcome withExceptionsCaught(const std::string& fileInHand, Step step)
{
    return withExceptionsHandled(step, [&](const CaughtException& caught) {
        return caught.outOfMemory ? Outcome::outOfMemory() : Outcome::unexpected(fileInHand, caught.reason);
    });
}

// Says on standard error the exception that ended a mode that only reads (the ID report, the check): `outOfMemory`,
// or "Could not DOING: REASON."; its status, 1.
int saidException(const CaughtException& caught, std::string_view doing, std::string_view outOfMemory);

// Runs `step` of a mode that only reads for its status; an exception ends it as saidException says.
template <typename Step> int statusWithExceptionsSaid(std::string_view doing, std::string_view outOfMemory, Step step)
{
    return withExceptionsHandled(
        step, [&](const CaughtException& caught) { return saidException(caught, doing, outOfMemory); });
}

// The end of a failure's message in each phase, from "; " on.
std::string_view endingOf(Phase phase);

// The one place where a run's end is said: the log's failure first if it had one, then every file written in
// place that the run leaves unfinished, then why it ends as its last line. Names in the message may hold any
// byte: the console shows control bytes escaped.
void reportEnd(WorkingFiles& files, const Outcome& outcome);
