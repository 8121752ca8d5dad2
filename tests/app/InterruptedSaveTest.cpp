// Every file the program writes survives an interrupted or failed save: killed at any moment of a
// save, the program leaves the old file or the new one, whole; a save that fails says why and
// leaves the old file as it was.
#include "KestrinRun.h"
#include "SavingWriters.h"
#include "support/MediaFacts.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestFiles.h"
#include "support/TestMedia.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

// Whether descriptor `fd` of process `pid` was opened for writing (its flags in /proc).
bool OpenForWriting(qint64 pid, const char *fd)
{
    QFile info(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid).arg(QLatin1String(fd)));
    if (!info.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : info.readAll().split('\n'))
        if (line.startsWith("flags:"))
            return (line.mid(6).trimmed().toUInt(nullptr, 8) & (O_WRONLY | O_RDWR)) != 0;
    return false;
}

// Whether process `pid` holds a file of `folder` open for writing: the temporary file of a save
// under way (or the file itself, were it written in place). Nothing else writes there.
bool SavingInto(qint64 pid, const QString &folder)
{
    const QByteArray fds = QStringLiteral("/proc/%1/fd").arg(pid).toLocal8Bit();
    const QByteArray prefix = QFile::encodeName(folder) + '/';
    DIR *dir = ::opendir(fds.constData());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent *entry = ::readdir(dir)) {
        char target[4096];
        const ssize_t size = ::readlinkat(::dirfd(dir), entry->d_name, target, sizeof target);
        if (size > 0 && QByteArray(target, size).startsWith(prefix) && OpenForWriting(pid, entry->d_name)) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// A process that saves one file again and again, and what that file may hold after a kill.
struct KillCase {
    QString name;
    QString program;
    QStringList arguments;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString target;         // in a folder where nothing else is opened
    QByteArray old;         // the target's content when the process starts
    QSet<QByteArray> whole; // every content a save leaves, `old` among them
};

// The save-loop helper over one of the program's writers: the same code the program saves
// with, run in a loop because the program itself saves these files only now and then.
KillCase WriterCase(const SavingWriter &writer, const QString &folder)
{
    KillCase c;
    c.name = QString::fromLatin1(writer.name);
    c.program = QStringLiteral(SAVE_LOOP_EXECUTABLE);
    const QString saves = folder + "/saves";
    QDir().mkpath(saves);
    c.target = saves + '/' + QString::fromLatin1(writer.fileName);
    c.arguments = QStringList{c.name, c.target};
    // Each variant saved over the other too: a writer that reads the old file first (the
    // settings) must give the same bytes as from scratch. The helper starts with variant 1.
    QString message;
    for (const int variant : {1, 0, 1, 0}) {
        EXPECT_TRUE(writer.save(c.target, variant, message)) << message.toStdString();
        c.whole.insert(ReadBytes(c.target));
    }
    EXPECT_EQ(c.whole.size(), 2);
    c.old = ReadBytes(c.target);
    return c;
}

// The program itself, grabbing successive frames of a clip under one image name, overwriting.
// What each grab writes is known from the same job run before with numbered names.
KillCase GrabCase(const QString &folder)
{
    constexpr int Grabs = 8;
    // Switches apply in order: the save folder before the grabs.
    const auto job = [](const QString &saveFolder, const QStringList &eachGrab) {
        QStringList arguments{"/o=" + TestMedia::Path(MediaFacts::Mpeg2Ps.file),
                              "/savfold=" + saveFolder + '/',
                              "/root=T",
                              "/an",
                              "/dig=3",
                              "/ci=False",
                              "/n=1"};
        for (int i = 0; i < Grabs; ++i)
            arguments << eachGrab << "/g"
                      << "/naf";
        return arguments << "/quit";
    };
    const QString reference = folder + "/reference";
    QDir().mkpath(reference);
    EXPECT_TRUE(RunKestrin(job(reference, {}), folder + "/config", 60000).Clean());
    const auto grab = [&](int number) {
        return ReadBytes(reference + QStringLiteral("/T_%1.bmp").arg(number, 3, 10, QChar('0')));
    };
    KillCase c;
    c.name = QStringLiteral("grab job");
    c.program = QStringLiteral(KESTRIN_EXECUTABLE);
    for (int i = 1; i <= Grabs; ++i)
        c.whole.insert(grab(i));
    EXPECT_EQ(c.whole.size(), Grabs) << "every grab differs, so that a mix of two shows";
    c.whole.remove(QByteArray()); // a missing grab is never whole
    const QString saves = folder + "/saves";
    QDir().mkpath(saves);
    c.arguments = job(saves, {"/n=1"});
    c.environment = KestrinEnvironment(folder + "/config");
    c.target = saves + "/T_001.bmp";
    c.old = grab(Grabs);
    return c;
}

// Waits for the process to be inside a save; false when it ends or takes more than 30 s.
bool WaitForSave(QProcess &process, const QString &folder)
{
    if (!process.waitForStarted(10000))
        return false;
    QElapsedTimer waited;
    waited.start();
    while (!SavingInto(process.processId(), folder)) {
        if (process.state() != QProcess::Running || waited.elapsed() > 30000)
            return false;
        ::usleep(50);
    }
    return true;
}

// The time, in nanoseconds, until the save the process is in ends.
qint64 TimeSave(const QProcess &process, const QString &folder)
{
    QElapsedTimer saving;
    saving.start();
    while (SavingInto(process.processId(), folder))
        ::usleep(50);
    return saving.nsecsElapsed();
}

// Runs `c` `kills` times, killing it at moments spread over one save and a little beyond, and
// checks the file after each kill. A short save is easily missed on a busy machine, so the runs
// go on (up to four rounds of moments) until a third of `kills` landed inside a save. Returns how
// many did.
int KillDuringSaves(const KillCase &c, int kills)
{
    const QString folder = QFileInfo(c.target).absolutePath();
    qint64 saveNs = 0;
    int insideSaves = 0;
    for (int k = 0; k < 4 * kills && (k < kills || insideSaves * 3 < kills); ++k) {
        WriteBytes(c.target, c.old);
        QProcess process;
        process.setProcessEnvironment(c.environment);
        process.start(c.program, c.arguments);
        bool saving = WaitForSave(process, folder);
        if (saving && k == 0) {
            // The first run times three saves; the later kills are spread over the shortest (the
            // disk's sync time varies), and this run is killed as its fourth save begins.
            saveNs = TimeSave(process, folder);
            for (int timed = 1; timed < 3 && WaitForSave(process, folder); ++timed)
                saveNs = std::min(saveNs, TimeSave(process, folder));
            saving = WaitForSave(process, folder);
        }
        if (!saving) {
            ADD_FAILURE() << "no save began, run " << k;
            process.kill();
            process.waitForFinished(10000);
            continue;
        }
        QElapsedTimer saved;
        saved.start();
        const qint64 delayNs = saveNs * 6 / 5 * (k % kills) / (kills - 1);
        while (saved.nsecsElapsed() < delayNs) {
        }
        insideSaves += SavingInto(process.processId(), folder);
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished(10000);
        const QByteArray found = ReadBytes(c.target);
        EXPECT_TRUE(c.whole.contains(found))
            << "killed " << delayNs / 1000 << " us into a save of " << saveNs / 1000
            << " us: " << found.size() << " bytes that are neither the old file nor a new one";
    }
    return insideSaves;
}

} // namespace

TEST(InterruptedSave, AKillAtAnyMomentOfASaveLeavesTheOldOrTheNewFileWhole)
{
    constexpr int Kills = 8;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<KillCase> cases;
    for (const SavingWriter &writer : SavingWriters())
        cases.push_back(WriterCase(writer, dir.filePath(writer.name)));
    cases.push_back(GrabCase(dir.filePath("grab")));
    for (const KillCase &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ASSERT_FALSE(c.old.isEmpty());
        ASSERT_TRUE(c.whole.contains(c.old));
        const int insideSaves = KillDuringSaves(c, Kills);
        EXPECT_GE(insideSaves * 3, Kills) << "too few kills landed inside a save to tell";
    }
}

namespace
{

// Warnings logged while it lives.
class LoggedWarnings
{
  public:
    LoggedWarnings()
    {
        text_.clear();
        previous_ = qInstallMessageHandler(Collect);
    }
    ~LoggedWarnings() { qInstallMessageHandler(previous_); }
    static QString Text() { return text_; }

  private:
    static void Collect(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtWarningMsg)
            text_ += message + '\n';
    }
    static inline QString text_;
    QtMessageHandler previous_;
};

// Files may grow to `bytes` at most while it lives: a write past that is cut short and fails
// ("File too large", instead of stopping the process), as on a disk that runs full.
class FileSizeLimit
{
  public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, previous_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

  private:
    rlimit previous_{};
    void (*previousHandler_)(int);
};

enum class Failure { ReadOnlyFolder, MissingFolder, FullDisk };

struct FailureCase {
    Failure failure;
    const char *name;
    const char *reason; // the system's words the report must carry
};

} // namespace

TEST(InterruptedSave, AFailedSaveSaysWhyAndLeavesTheOldFileAsItWas)
{
    const FailureCase failures[] = {
        {Failure::ReadOnlyFolder, "read-only folder", "Permission denied"},
        {Failure::MissingFolder, "missing folder", "No such file or directory"},
        {Failure::FullDisk, "write cut short", "File too large"},
    };
    for (const SavingWriter &writer : SavingWriters()) {
        for (const FailureCase &f : failures) {
            // The registry store makes its missing folder (RegistryStoreTest).
            if (f.failure == Failure::MissingFolder && QLatin1String(writer.name) == "registry")
                continue;
            SCOPED_TRACE(std::string(writer.name) + ", " + f.name);
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            ReadOnlyFolder::OpenToOthers(dir.path());
            const QString folder = f.failure == Failure::MissingFolder ? dir.filePath("missing") : dir.path();
            const QString path = folder + '/' + QString::fromLatin1(writer.fileName);
            QString message;
            if (f.failure != Failure::MissingFolder) {
                ASSERT_TRUE(writer.save(path, 0, message)) << message.toStdString();
            }
            const QByteArray old = ReadBytes(path);
            const QStringList files = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

            bool saved = true;
            const LoggedWarnings warnings;
            {
                std::optional<ReadOnlyFolder> readOnly;
                std::optional<FileSizeLimit> limit;
                if (f.failure == Failure::ReadOnlyFolder)
                    readOnly.emplace(folder);
                if (f.failure == Failure::FullDisk)
                    limit.emplace(old.size() / 4);
                saved = writer.save(path, 1, message);
            }
            EXPECT_FALSE(saved);
            const QString report = message + '\n' + LoggedWarnings::Text();
            EXPECT_TRUE(report.contains(path) && report.contains(QLatin1String(f.reason)))
                << report.toStdString();
            const QByteArray after = ReadBytes(path);
            EXPECT_TRUE(after == old) << after.size() << " bytes where the old file had " << old.size();
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), files)
                << "nothing is left beside the file";
        }
    }
}
