/*
 * Compiles and runs user scripts on a script engine, declaring host routines, constants and types
 * in a compile hook. Compilation happens on the calling thread. RunScript executes on a worker
 * thread while a local event loop keeps the UI alive and RunInputGuard holds back user input.
 * Routines that touch the UI are sent back to the object's thread through OnUiThread, which blocks
 * the worker and carries any exception back to it. messages_ collects the engine's lines and a
 * final status line for each compile or run.
 */
#include "KSScript.h"

#include "Color.h"
#include "MacroRecorder.h"
#include "platform/core/Paths.h"

#include "platform/script/Call.h"
#include "platform/script/Error.h"
#include "platform/shell/DialogService.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QThread>

#include <cstdio>

Q_LOGGING_CATEGORY(lcScript, "kestrin.script")

namespace
{

using Script::Call;
using Script::TypeKind;

// Converts call arguments by kind; every kind not listed, integer kinds included, goes through
// Integer and is narrowed to int.
QVariantList Arguments(const Call &call)
{
    QVariantList arguments;
    for (int i = 0; i < call.Count(); ++i) {
        switch (call.Kind(i)) {
        case TypeKind::Boolean:
            arguments << call.Boolean(i);
            break;
        case TypeKind::Float:
            arguments << call.Double(i);
            break;
        case TypeKind::String:
        case TypeKind::Char:
            arguments << call.String(i);
            break;
        default:
            arguments << int(call.Integer(i));
            break;
        }
    }
    return arguments;
}

// While a script runs: user input waits, except Esc, which stops the script. Painting, timers
// and the calls the script hands over go on.
class RunInputGuard : public QObject
{
  public:
    // Filters every object in the application for the guard's lifetime. pumping_ is a reference,
    // so changes made by ProcessMessages are seen at once.
    RunInputGuard(TKSScript &script, const bool &pumping) : script_(script), pumping_(pumping)
    {
        qApp->installEventFilter(this);
    }
    ~RunInputGuard() override { qApp->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // While the script asks for a message pump, all events pass, so the pumped events are
        // handled.
        if (pumping_)
            return false;
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            event->accept(); // no shortcut fires during the run
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
                script_.Stop();
            // Every key press is swallowed, and Esc in addition calls Stop.
            return true;
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Close:
            return true;
        default:
            return false;
        }
    }

  private:
    TKSScript &script_;
    const bool &pumping_;
};

// Each row gives a type name and the definition handed to the engine.
constexpr const char *KTypes[][2] = {
    {"TAlignment", "(taLeftJustify, taRightJustify, taCenter)"},
};

constexpr const char *KProgramTypes[][2] = {
    {"HResult", "LongInt"},
    {"TGUID", "record D1: LongWord; D2: Word; D3: Word; D4: array[0..7] of Byte; end;"},
    {"TCLSID", "TGUID"},
    {"TIID", "TGUID"},
    {"TPoint", "record x,y: Longint; end;"},
    {"TScrollBarKind", "(sbHorizontal, sbVertical)"},
    {"TScrollBarInc", "SmallInt"},
    {"TFormBorderStyle", "(bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin)"},
    {"TBorderStyle", "TFormBorderStyle"},
    {"TWindowState", "(wsNormal, wsMinimized, wsMaximized)"},
    {"TFormStyle", "(fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop)"},
    {"TPosition",
     "(poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter, "
     "poMainFormCenter, poOwnerFormCenter)"},
    {"TPrintScale", "(poNone, poProportional, poPrintToFit)"},
    {"TCloseAction", "(caNone, caHide, caFree, caMinimize)"},
    {"TBorderIcon", "(biSystemMenu, biMinimize, biMaximize, biHelp)"},
    {"TBorderIcons", "set of TBorderIcon"},
    {"THELPCONTEXT", "Longint"},
    {"TRect", "record Left, Top, Right, Bottom: Integer; end;"},
    {"TEditCharCase", "(ecNormal, ecUpperCase, ecLowerCase)"},
    {"TScrollStyle", "(ssNone, ssHorizontal, ssVertical, ssBoth)"},
    {"TComboBoxStyle", "(csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable)"},
    {"TCheckBoxState", "(cbUnchecked, cbChecked, cbGrayed)"},
    {"TListBoxStyle", "(lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable)"},
    {"TScrollCode",
     "(scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll)"},
    {"TEOwnerDrawState", "(odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odHotLight, "
                         "odInactive, odNoAccel, odNoFocusRect, odReserved1, odReserved2, odComboBoxEdit)"},
    {"TTextLayout", "( tlTop, tlCenter, tlBottom )"},
    {"TOwnerDrawState", "set of TEOwnerDrawState"},
    {"TSHORTCUT", "WORD"},
    {"TSavePreferences", "(spRegistre,spPortable,spNone)"},
};

constexpr const char *KGraphicsTypes[][2] = {
    {"TFontStyle", "(fsBold, fsItalic, fsUnderline, fsStrikeOut)"},
    {"TFontStyles", "set of TFontStyle"},
    {"TFontPitch", "(fpDefault, fpVariable, fpFixed)"},
    {"TPenStyle", "(psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame)"},
    {"TPenMode", "(pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, "
                 "pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor)"},
    {"TBrushStyle",
     "(bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross)"},
    {"TColor", "Integer"},
    {"HBITMAP", "Integer"},
    {"HPALETTE", "Integer"},
};

// Each name serves both as the script constant's name and as the identifier looked up by
// IdentToColor.
constexpr const char *KSystemColors[] = {
    "clScrollBar",    "clBackground",     "clActiveCaption", "clInactiveCaption", "clMenu",
    "clWindow",       "clWindowFrame",    "clMenuText",      "clWindowText",      "clCaptionText",
    "clActiveBorder", "clInactiveBorder", "clAppWorkSpace",  "clHighlight",       "clHighlightText",
    "clBtnFace",      "clBtnShadow",      "clGrayText",      "clBtnText",         "clInactiveCaptionText",
    "clBtnHighlight", "cl3DDkShadow",     "cl3DLight",       "clInfoText",        "clInfoBk",
};

constexpr const char *KNamedColors[] = {
    "clBlack",  "clMaroon", "clGreen", "clOlive",  "clNavy", "clPurple",  "clTeal", "clGray",
    "clSilver", "clRed",    "clLime",  "clYellow", "clBlue", "clFuchsia", "clAqua",
};

void AddTypes(Script::Engine &engine, const auto &table)
{
    // A type the engine refuses is logged, and declaration carries on with the rest.
    for (const auto &[name, definition] : table)
        if (!engine.AddType(QLatin1String(name), QLatin1String(definition)))
            qCWarning(lcScript) << "The engine refused the type" << name;
}

void AddInteger(Script::Engine &engine, const QString &name, const QString &typeName, qint64 value)
{
    if (!engine.AddConstant(name, typeName, value))
        qCWarning(lcScript) << "The engine refused the constant" << name;
}

void AddColor(Script::Engine &engine, const QString &name, const char *valueOf)
{
    // If IdentToColor does not set value, the constant is declared as 0.
    TColor value = 0;
    IdentToColor(QLatin1String(valueOf), value);
    AddInteger(engine, name, QStringLiteral("Integer"), qint32(value));
}

bool IsHeadless()
{
    // The offscreen platform has no display to show dialogs on.
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

} // namespace

TKSScript::TKSScript(QObject *parent) : TScriptRegistrar(parent)
{
    MacroNested = false;
    // The engine gets Declare as its compile hook, so declarations are made on the engine it
    // passes.
    engine_.SetCompileHook([this](Script::Engine &engine) { Declare(engine); });
}

TKSScript::~TKSScript()
{
    // Stops a run that may still be executing when the object is destroyed.
    engine_.Stop();
}

bool TKSScript::DeclareRoutine(const QString &declaration, Routine routine)
{
    // Arguments are converted on the script thread, and the routine then runs on the UI thread
    // with that list.
    return engine_.AddRoutine(declaration, [this, routine = std::move(routine)](Call &call) {
        const QVariantList arguments = Arguments(call);
        OnUiThread([&] { routine(arguments); });
    });
}

void TKSScript::Declare(Script::Engine &engine)
{
    DeclareHostRoutines(engine);
    DeclareConstantsAndTypes(engine);
    DeclareGraphics(engine);
    if (OnCompile)
        OnCompile(*this);
}

void TKSScript::DeclareHostRoutines(Script::Engine &engine)
{
    DeclareFileRoutines(engine);
    engine.AddRoutine(QStringLiteral("procedure showmessage(z:string);"),
                      [this](Call &call) { ShowMessage(call.String(0)); });
    // A stop (Esc, a signal, a time limit) ends the sleep too, within a slice, and the run there.
    engine.AddRoutine(QStringLiteral("procedure sleep(milli:Cardinal);"), [&engine](Call &call) {
        // For example, sleep(25) sleeps 10, 10 and then 5 ms, checking for a stop before each
        // slice. The remaining time is recomputed from the elapsed clock, so overruns are
        // absorbed.
        constexpr qint64 SliceMs = 10;
        QElapsedTimer slept;
        slept.start();
        for (qint64 left = call.Integer(0); left > 0; left = call.Integer(0) - slept.elapsed()) {
            if (engine.StopRequested())
                throw Script::Stopped();
            QThread::msleep(std::min(left, SliceMs));
        }
    });
    engine.AddRoutine(QStringLiteral("procedure processmessages;"), [this](Call &) { ProcessMessages(); });
    engine.AddRoutine(QStringLiteral("procedure forcedirectories(dir:widestring);"), [](Call &call) {
        const QString dir = call.String(0);
        // An empty path is rejected up front and reported like a failed mkpath.
        if (dir.isEmpty() || !QDir().mkpath(dir))
            throw Script::Error(QStringLiteral("Unable to create directory"));
    });
    engine.AddRoutine(
        QStringLiteral("function changefileext(fichier:widestring;ext:widestring):widestring;"),
        [](Call &call) { call.ReturnString(Paths::ChangeFileExt(call.String(0), call.String(1))); });
    engine.AddRoutine(QStringLiteral("function deletefiletorecyclebin(fichier:widestring):Boolean;"),
                      [](Call &call) { call.ReturnBoolean(QFile::moveToTrash(call.String(0))); });
    engine.AddRoutine(QStringLiteral("procedure renamefile(oldfile,newname:widestring);"),
                      [](Call &call) { QFile::rename(call.String(0), call.String(1)); });
    engine.AddRoutine(QStringLiteral("function extractfilename(fichier:widestring):widestring;"),
                      [](Call &call) { call.ReturnString(Paths::ExtractFileName(call.String(0))); });
    engine.AddRoutine(QStringLiteral("function extractfilepath(fichier:widestring):widestring;"),
                      [](Call &call) { call.ReturnString(Paths::ExtractFilePath(call.String(0))); });
    engine.AddRoutine(QStringLiteral("function extractfileext(fichier:widestring):widestring;"),
                      [](Call &call) { call.ReturnString(Paths::ExtractFileExt(call.String(0))); });
}

void TKSScript::DeclareFileRoutines(Script::Engine &engine)
{
    engine.AddRoutine(
        QStringLiteral("function findfirst(dossier:widestring;masque:widestring):widestring;"),
        [this](Call &call) { call.ReturnString(search_.First(call.String(0), call.String(1))); });
    engine.AddRoutine(QStringLiteral("function findnext:widestring;"),
                      [this](Call &call) { call.ReturnString(search_.Next()); });
    engine.AddRoutine(QStringLiteral("procedure findclose;"), [this](Call &) { search_.Close(); });
}

void TKSScript::DeclareConstantsAndTypes(Script::Engine &engine)
{
    // These three colours are declared here, apart from the graphics colour list.
    for (const char *name : {"clMoneyGreen", "clSkyBlue", "clCream"})
        AddColor(engine, QLatin1String(name), name);
    AddTypes(engine, KTypes);
    // Fixed day lengths: 86400 seconds and 86400000 milliseconds.
    AddInteger(engine, QStringLiteral("SecsPerDay"), QStringLiteral("Longint"), 86400);
    AddInteger(engine, QStringLiteral("MSecPerDay"), QStringLiteral("Longint"), 86400000);
    AddTypes(engine, KProgramTypes);
}

void TKSScript::DeclareGraphics(Script::Engine &engine)
{
    for (const char *name : KSystemColors)
        AddColor(engine, QLatin1String(name), name);
    for (const char *name : KNamedColors)
        AddColor(engine, QLatin1String(name), name);
    // clLtGray and clDkGray take the values of clSilver and clGray.
    AddColor(engine, QStringLiteral("clLtGray"), "clSilver");
    AddColor(engine, QStringLiteral("clDkGray"), "clGray");
    for (const char *name : {"clWhite", "clNone", "clDefault"})
        AddColor(engine, QLatin1String(name), name);
    AddTypes(engine, KGraphicsTypes);
}

bool TKSScript::CompileScript()
{
    messages_.clear();
    // messages_ is cleared first, so it holds only this compilation's engine lines plus one status
    // line.
    compiled_ = engine_.Compile(Text);
    messages_ << engine_.MessageLines();
    messages_ << (compiled_ ? QStringLiteral("*** Compilation succeeded ***")
                            : QStringLiteral("### Compilation Failed"));
    return compiled_;
}

bool TKSScript::RunScript()
{
    messages_.clear();
    // Running without a successful compile reports this instead of executing.
    if (!compiled_) {
        messages_ << QStringLiteral("### Compilation not Ready");
        return false;
    }
    const bool ran = ExecuteOffThread();
    // An error with a positive line number is reported with that line; otherwise only the error
    // text is given.
    if (ran)
        messages_ << QStringLiteral("*** Succesfully Executed ***");
    else if (engine_.ErrorLine() > 0)
        messages_ << QStringLiteral("### Error while executing: %1 (line %2)")
                         .arg(engine_.ErrorText())
                         .arg(engine_.ErrorLine());
    else
        messages_ << QStringLiteral("### Error while executing: ") + engine_.ErrorText();
    return ran;
}

bool TKSScript::ExecuteOffThread()
{
    bool ran = false;
    QEventLoop waiting;
    // The guard is installed before the thread starts, so no input slips in during the run.
    RunInputGuard guard(*this, pumping_);
    std::unique_ptr<QThread> run(QThread::create([&] { ran = engine_.Execute(); }));
    // The connection is queued, so a thread that finishes before exec starts still posts a quit
    // that the loop picks up, and exec cannot wait forever.
    connect(run.get(), &QThread::finished, &waiting, &QEventLoop::quit, Qt::QueuedConnection);
    run->start();
    waiting.exec();
    // Waiting for the thread lets it end fully before unique_ptr deletes it, and makes the
    // lambda's write to ran visible here.
    run->wait();
    return ran;
}

void TKSScript::OnUiThread(const std::function<void()> &work)
{
    // On the object's own thread the work runs directly, because a blocking queued call to one's
    // own thread would deadlock.
    if (QThread::currentThread() == thread()) {
        work();
        return;
    }
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        this,
        [&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

// Without a display the text goes to standard output, where a job run from a shell expects it.
void TKSScript::ShowMessage(const QString &text)
{
    OnUiThread([&] {
        if (IsHeadless()) {
            std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
            std::fflush(stdout);
        } else {
            DialogService::Current().Inform(QCoreApplication::applicationName(), text);
        }
    });
}

void TKSScript::ProcessMessages()
{
    OnUiThread([this] {
        // The flag lets RunInputGuard pass every event while processEvents runs, and is reset
        // afterwards.
        pumping_ = true;
        QCoreApplication::processEvents();
        pumping_ = false;
    });
}
