/*
 * Compiles script text into a Program and runs it, guarding both against re-entry with the atomic
 * running_ flag. Compile exposes the Compiler to the host's hook only while the hook runs, so
 * AddRoutine, AddConstant and AddType succeed only then. Execute runs the compiled main block on a
 * fresh copy of the globals and turns each kind of thrown failure into errorText_.
 */
#include "Engine.h"

#include "CompileError.h"
#include "Compiler.h"
#include "Error.h"
#include "Lexer.h"
#include "Parser.h"
#include "Program.h"

namespace Script
{

namespace
{

const QString kAlreadyRunning = QStringLiteral("Script engine already running");

} // namespace

Engine::Engine() = default;

Engine::~Engine() = default;

QStringList Engine::MessageLines() const
{
    QStringList lines;
    for (const Message &message : messages_)
        lines.append(message.Line());
    return lines;
}

bool Engine::Compile(const QStringList &lines)
{
    // A host routine could call Compile mid-run; refusing keeps program_, whose main block is
    // executing, alive.
    if (running_.load()) {
        messages_ = {{MessageKind::Error, false, {}, kAlreadyRunning}};
        return false;
    }
    messages_.clear();
    // Dropped before compiling, so a failed compile leaves IsCompiled false.
    program_.reset();
    auto program = std::make_unique<Program>();
    Compiler compiler(*program);
    try {
        if (hook_) {
            compiler_ = &compiler;
            struct Forget {
                Compiler *&compiler;
                // Resets compiler_ even when the hook throws, so later Add calls return false
                // instead of reaching a destroyed Compiler.
                ~Forget() { compiler = nullptr; }
            } forget{compiler_};
            hook_(*this);
        }
        Lexer lexer(lines.join(QLatin1Char('\n')));
        Parser parser(lexer);
        compiler.CompileScript(parser.ParseScript());
    } catch (const CompileError &error) {
        // Hints gathered before the error are kept, with the error appended last.
        messages_ = compiler.Hints();
        messages_.push_back({MessageKind::Error, true, error.pos, error.text});
        return false;
    }
    messages_ = compiler.Hints();
    program_ = std::move(program);
    return true;
}

bool Engine::Execute()
{
    if (running_.load()) {
        errorText_ = kAlreadyRunning;
        return false;
    }
    errorText_.clear();
    errorLine_ = 0;
    if (!program_) {
        errorText_ = QStringLiteral("No compiled script to run");
        return false;
    }
    stopRequested_.store(false);
    running_.store(true);
    struct Finish {
        std::atomic<bool> &running;
        // Clears running_ on every exit path, including exceptions the catches below do not take.
        ~Finish() { running.store(false); }
    } finish{running_};
    Runtime runtime(stopRequested_);
    // Copied per run, so each run starts from the declared initial values.
    std::vector<Value> globals = program_->globals;
    Frame frame{globals.data(), globals.data(), &runtime};
    try {
        program_->main->Exec(frame);
        errorText_.clear(); // a refused run from inside this one may have set it
        return true;
    } catch (const Error &error) {
        errorText_ = error.message;
        errorLine_ = error.line;
    } catch (const Stopped &) {
        errorText_ = QStringLiteral("Script stopped");
    } catch (const std::bad_alloc &) {
        errorText_ = QStringLiteral("Out of memory");
    } catch (const std::exception &error) {
        errorText_ = QString::fromUtf8(error.what());
    }
    return false;
}

bool Engine::AddRoutine(const QString &declaration, NativeFunction function)
{
    // compiler_ is null outside the compile hook, so the declaration is refused.
    return compiler_ && compiler_->DeclareRoutine(declaration, std::move(function));
}

bool Engine::AddConstant(const QString &name, const QString &typeName, const QVariant &value)
{
    return compiler_ && compiler_->DeclareConstant(name, typeName, value);
}

bool Engine::AddType(const QString &name, const QString &definition)
{
    return compiler_ && compiler_->DeclareType(name, definition);
}

} // namespace Script
