// Later starts and the window already running, on a session bus of the test's own.
#include "KestrinRun.h"
#include "framework/IniPreferencesMan.h"
#include "framework/SingleInstance.h"
#include "support/MediaFacts.h"
#include "support/QStringPrinter.h"
#include "support/TestMedia.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

// A private session bus, ended with the test.
class PrivateBus
{
  public:
    PrivateBus()
    {
        daemon_.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
        if (!daemon_.waitForStarted(5000) || !daemon_.waitForReadyRead(5000))
            return;
        address_ = QString::fromLatin1(daemon_.readLine()).trimmed();
        connection_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, "test"));
    }
    ~PrivateBus()
    {
        connection_.reset();
        QDBusConnection::disconnectFromBus("test");
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
    const QString &Address() const { return address_; }
    bool Connected() const { return connection_ && connection_->isConnected(); }

    // The process that holds the window's name; 0 when none does.
    qint64 ServiceOwner() const
    {
        const QDBusReply<uint> pid = connection_->interface()->servicePid(TSingleInstance::ServiceName);
        return pid.isValid() ? pid.value() : 0;
    }
    // Whether process `pid` has connected to the bus.
    bool HasConnectionOf(qint64 pid) const
    {
        for (const QString &name : connection_->interface()->registeredServiceNames().value())
            if (name.startsWith(':') && connection_->interface()->servicePid(name).value() == pid)
                return true;
        return false;
    }

  private:
    QProcess daemon_;
    QString address_;
    std::unique_ptr<QDBusConnection> connection_;
};

bool WaitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}

// A copy of the program in a folder of its own, with its portable preferences `ini` beside it.
class Installed
{
  public:
    explicit Installed(const QByteArray &ini = {})
    {
        EXPECT_TRUE(QFile::copy(KESTRIN_EXECUTABLE, Program()));
        QFile file(folder_.filePath("Kestrin.ini"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }
    QString Program() const { return folder_.filePath("kestrin"); }
    QString Folder() const { return folder_.path(); }

    // The value `name` of the main window's section in the preferences it saved.
    QString Stored(const QString &name) const
    {
        QFile file(folder_.filePath("Kestrin.ini"));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        const QStringList lines = TIniPreferencesMan::DecodeLines(file.readAll());
        for (qsizetype i = lines.indexOf("[ShowForm]") + 1;
             i > 0 && i < lines.size() && !lines[i].startsWith('['); ++i)
            if (lines[i].startsWith(name + '='))
                return lines[i].mid(name.size() + 1);
        return QString();
    }

  private:
    QTemporaryDir folder_;
};

void Start(QProcess &run, const QString &program, const QStringList &arguments, const QString &busAddress,
           const QString &folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("SDL_AUDIODRIVER", "dummy");
    environment.insert("XDG_CONFIG_HOME", folder + "/config");
    environment.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
    AsOnADesktop(environment);
    run.setProcessEnvironment(environment);
    run.start(program, arguments);
    ASSERT_TRUE(run.waitForStarted(5000));
}

// Whether process `pid` holds `file` open, as a window does the video it shows.
bool HoldsOpen(qint64 pid, const QString &file)
{
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo &link : descriptors.entryInfoList(QDir::Files | QDir::System))
        if (link.symLinkTarget() == file)
            return true;
    return false;
}

// Closes a window as kill does (its preferences are saved) and waits for its end.
void Close(QProcess &run)
{
    run.terminate();
    EXPECT_TRUE(run.waitForFinished(20000));
}

class OneWindow : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(bus.Connected()) << "dbus-daemon must be installed"; }
    PrivateBus bus;
};

} // namespace

// A relative name, as a file manager in the file's folder passes it, and the open switch: the
// window opens both in turn, the later starts end at once.
TEST_F(OneWindow, LaterStartsWithFilesHandThemToTheRunningWindowAndEnd)
{
    Installed first;
    QProcess window;
    Start(window, first.Program(), {}, bus.Address(), first.Folder());
    ASSERT_TRUE(WaitFor([&] { return bus.ServiceOwner() == window.processId(); }, 20000));

    const QFileInfo mpeg(TestMedia::Path(MediaFacts::Mpeg2Ps.file));
    const QString h264 = TestMedia::Path(MediaFacts::H264Aac.file);
    const std::pair<QStringList, QString> starts[] = {{{mpeg.fileName()}, mpeg.absoluteFilePath()},
                                                      {{"/o=" + h264}, h264}};
    for (const auto &[arguments, file] : starts) {
        QProcess later;
        later.setWorkingDirectory(mpeg.path());
        Start(later, KESTRIN_EXECUTABLE, arguments, bus.Address(), first.Folder());
        ASSERT_TRUE(later.waitForFinished(10000)) << arguments.join(' ').toStdString();
        EXPECT_EQ(later.exitCode(), 0);
        // The window opens the file after it answered.
        EXPECT_TRUE(WaitFor([&] { return HoldsOpen(window.processId(), file); }, 20000))
            << file.toStdString();
    }
    EXPECT_EQ(window.state(), QProcess::Running);
    Close(window);
    EXPECT_EQ(first.Stored("RecentFilename1"), h264);
    EXPECT_EQ(first.Stored("RecentFilename2"), mpeg.absoluteFilePath());
}

// A grab job is not handed over: it runs in a program of its own and the window opens nothing.
TEST_F(OneWindow, AJobRunsInAProgramOfItsOwn)
{
    Installed first;
    QProcess window;
    Start(window, first.Program(), {}, bus.Address(), first.Folder());
    ASSERT_TRUE(WaitFor([&] { return bus.ServiceOwner() == window.processId(); }, 20000));

    QTemporaryDir images;
    QProcess job;
    const QStringList grab = {TestMedia::Path(MediaFacts::Mpeg2Ps.file), "/savfold=" + images.path() + "/",
                              "/n=1", "/g", "/quit"};
    Start(job, KESTRIN_EXECUTABLE, grab, bus.Address(), images.path());
    ASSERT_TRUE(job.waitForFinished(60000));
    EXPECT_EQ(job.exitCode(), 0);
    EXPECT_EQ(QDir(images.path()).entryList({"*.bmp"}, QDir::Files).size(), 1);
    Close(window);
    EXPECT_EQ(first.Stored("OpenFile"), QString());
}

// With the setting off, the running window takes nothing: the later start opens the file in a
// window of its own, which then serves the starts after it.
TEST_F(OneWindow, WithTheSettingOffALaterStartOpensItsOwnWindow)
{
    Installed first("[ShowForm]\r\nOneWindow=False\r\n");
    QProcess window;
    Start(window, first.Program(), {}, bus.Address(), first.Folder());
    // The window joins the bus just before it loads its preferences, on the same turn.
    ASSERT_TRUE(WaitFor([&] { return bus.HasConnectionOf(window.processId()); }, 20000));
    QThread::msleep(1000);
    ASSERT_EQ(bus.ServiceOwner(), 0);

    Installed second;
    const QString clip = TestMedia::Path(MediaFacts::Mpeg2Ps.file);
    QProcess later;
    Start(later, second.Program(), {clip}, bus.Address(), second.Folder());
    EXPECT_TRUE(WaitFor([&] { return bus.ServiceOwner() == later.processId(); }, 20000));
    EXPECT_TRUE(WaitFor([&] { return HoldsOpen(later.processId(), clip); }, 20000));
    EXPECT_FALSE(HoldsOpen(window.processId(), clip));
    Close(later);
    Close(window);
    EXPECT_EQ(second.Stored("OpenFile"), clip);
    EXPECT_EQ(first.Stored("OpenFile"), QString());
    EXPECT_EQ(first.Stored("OneWindow"), "False");
}

// No session bus at all (the address names no socket): the start opens its own window at once.
TEST(OneWindowWithoutBus, AStartWithAFileOpensItsOwnWindow)
{
    Installed only;
    const QString clip = TestMedia::Path(MediaFacts::Mpeg2Ps.file);
    QProcess window;
    Start(window, only.Program(), {clip}, "unix:path=" + only.Folder() + "/no-bus", only.Folder());
    EXPECT_TRUE(WaitFor([&] { return HoldsOpen(window.processId(), clip); }, 20000));
    Close(window);
    EXPECT_EQ(only.Stored("OpenFile"), clip);
}
