// Feeds arbitrary text to the script engine: scanner, parser and compiler, then a run of at most
// a tenth of a second when it compiles.
#include "FuzzCheck.h"
#include "platform/script/Call.h"
#include "platform/script/Engine.h"

#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace
{

using namespace std::chrono_literals;

void CheckCompileError(const Script::Engine &engine, const QStringList &lines)
{
    FuzzCheck(!engine.Messages().empty(), "a failed compilation has a message");
    const Script::Message &error = engine.Messages().back();
    FuzzCheck(error.kind == Script::MessageKind::Error, "the last message of a failed compilation is an error");
    FuzzCheck(error.pos.line >= 1 && error.pos.line <= lines.size(), "the error's line is in the text");
    FuzzCheck(error.pos.column >= 1 && error.pos.column <= lines[error.pos.line - 1].size() + 1,
              "the error's column is on its line");
}

// Runs the compiled script; a watchdog keeps asking it to stop once its time is up.
void RunBounded(Script::Engine &engine)
{
    std::atomic<bool> finished = false;
    std::thread watchdog([&] {
        const auto deadline = std::chrono::steady_clock::now() + 100ms;
        while (!finished) {
            std::this_thread::sleep_for(1ms);
            if (std::chrono::steady_clock::now() >= deadline)
                engine.Stop();
        }
    });
    const bool ended = engine.Execute();
    finished = true;
    watchdog.join();
    FuzzCheck(ended || !engine.ErrorText().isEmpty(), "a failed run says why");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Script::Engine engine;
    static const bool hooked = [] {
        engine.SetCompileHook([](Script::Engine &compiling) {
            compiling.AddRoutine(QStringLiteral("procedure ShowMessage(const S: string);"), [](Script::Call &) {});
        });
        return true;
    }();
    (void)hooked;
    const QStringList lines =
        QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)).split(QLatin1Char('\n'));
    if (!engine.Compile(lines)) {
        CheckCompileError(engine, lines);
        return 0;
    }
    RunBounded(engine);
    return 0;
}
