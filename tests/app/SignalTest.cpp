// The program playing a clip with sound, ended by a signal as a user's Ctrl+C or kill would.
#include "KestrinRun.h"
#include "framework/IniPreferencesMan.h"
#include "support/MediaFacts.h"
#include "support/TestMedia.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <utility>

namespace
{

struct Played {
    bool finished = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QByteArray sound; // what SDL's disk driver wrote: 16-bit stereo at 48 kHz for the DV clip
    QStringList ini;
};

// Runs the program on its own portable preferences, playing the PAL DV clip (a 440 Hz tone) at
// `volume` through SDL's disk driver, and sends `signal` once a second of sound was written.
Played PlayAndSignal(int volume, int signal)
{
    Played played;
    QTemporaryDir folder;
    EXPECT_TRUE(folder.isValid());
    const QString program = folder.filePath("kestrin");
    EXPECT_TRUE(QFile::copy(KESTRIN_EXECUTABLE, program));
    QFile ini(folder.filePath("Kestrin.ini"));
    EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    const QString soundFile = folder.filePath("sound.raw");

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_CONFIG_HOME", folder.filePath("config"));
    environment.insert("SDL_AUDIODRIVER", "disk");
    environment.insert("SDL_DISKAUDIOFILE", soundFile);
    AsOnADesktop(environment);
    run.setProcessEnvironment(environment);
    run.start(program,
              {"/o=" + TestMedia::Path(MediaFacts::DvPal.file), "+p", QString("/vol=%1").arg(volume)});
    EXPECT_TRUE(run.waitForStarted(5000));
    QElapsedTimer waited;
    waited.start();
    while (QFileInfo(soundFile).size() < 48000 * 4 && waited.elapsed() < 15000)
        QThread::msleep(50);
    EXPECT_GE(QFileInfo(soundFile).size(), 48000 * 4) << "a second of sound within 15 s";
    ::kill(pid_t(run.processId()), signal);
    played.finished = run.waitForFinished(10000);
    if (!played.finished) {
        run.kill();
        run.waitForFinished(5000);
    }
    played.status = run.exitStatus();
    played.exitCode = run.exitCode();
    QFile sound(soundFile);
    if (sound.open(QIODevice::ReadOnly))
        played.sound = sound.readAll();
    if (ini.open(QIODevice::ReadOnly))
        played.ini = TIniPreferencesMan::DecodeLines(ini.readAll());
    return played;
}

struct Tone {
    int crossings = 0; // sign changes of the left channel over half a second of sound
    int peak = 0;
};

Tone MeasureTone(const QByteArray &sound)
{
    std::vector<int16_t> samples(size_t(sound.size()) / sizeof(int16_t));
    std::memcpy(samples.data(), sound.constData(), samples.size() * sizeof(int16_t));
    size_t first = 0;
    while (first < samples.size() && samples[first] == 0)
        first += 2;
    Tone tone;
    const size_t end = std::min(samples.size(), first + 2 * 24000);
    for (size_t i = first; i < end; i += 2) {
        tone.peak = std::max(tone.peak, std::abs(int(samples[i])));
        if (i + 2 < end && (samples[i] < 0) != (samples[i + 2] < 0))
            ++tone.crossings;
    }
    return tone;
}

} // namespace

// SIGINT and SIGTERM during playback end the program as its close box does: a clean exit with
// the preferences written. The sound really played, at the volume set: 7000 is an attenuation of
// 3.87 dB (ln(7001) * 1085.73 rounds to 9613), a gain of 0.64 against full volume.
TEST(Signals, EndPlaybackKeepingThePreferences)
{
    const struct {
        int volume;
        int signal;
    } cases[] = {{10000, SIGTERM}, {7000, SIGINT}};
    int peaks[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].volume);
        const Played played = PlayAndSignal(cases[i].volume, cases[i].signal);
        ASSERT_TRUE(played.finished) << "the signal ended the program";
        EXPECT_EQ(played.status, QProcess::NormalExit);
        EXPECT_EQ(played.exitCode, 0);
        EXPECT_TRUE(played.ini.contains(QString("Volume=%1").arg(cases[i].volume)));
        EXPECT_TRUE(played.ini.contains("OpenFile=" + TestMedia::Path(MediaFacts::DvPal.file)));
        const Tone tone = MeasureTone(played.sound);
        EXPECT_NEAR(tone.crossings, 440, 10) << "440 Hz over half a second";
        peaks[i] = tone.peak;
    }
    ASSERT_GT(peaks[0], 1000);
    EXPECT_NEAR(double(peaks[1]) / peaks[0], 0.6405, 0.01);
}

// A terminate while the program is still starting (building its window, opening the video) ends
// it within a few seconds: a signal that came while the window started up used to close it
// before the event loop ran, and the program then idled on with no window. Before its handlers
// exist the signal's default action ends it; that is the only way it may end by a signal.
TEST(Signals, EndTheProgramWhileItStarts)
{
    for (const int delayMs : {150, 225, 300, 375, 450, 525, 600, 750, 900}) {
        SCOPED_TRACE(delayMs);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QProcess process;
        ASSERT_TRUE(StartKestrinWindow(process, {"/o=" + TestMedia::Path(MediaFacts::DvPalType1.file), "+p"},
                                       folder.filePath("config")));
        QThread::msleep(delayMs);
        process.terminate();
        const KestrinRun run = FinishKestrin(process, 5000);
        ASSERT_TRUE(run.finished) << "still running 5 s after the terminate";
        if (run.status == QProcess::CrashExit) {
            EXPECT_EQ(run.exitCode, SIGTERM) << "ended by another signal";
        } else {
            // Closed as its close box closes it, or ended by the signal's deadline.
            EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 128 + SIGTERM) << run.err.toStdString();
        }
    }
}

// A signal ends the program within a second whatever holds it, with 128 + the signal: a script in
// an endless loop or a long sleep, headless or in the window.
TEST(Signals, EndTheProgramWithinASecondWhateverHoldsIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString loop = folder.filePath("loop.pas");
    const QString asleep = folder.filePath("asleep.pas");
    for (const auto &[path, text] : {std::pair{loop, "begin while True do ; end."},
                                     std::pair{asleep, "begin Sleep(600000); end."}}) {
        QFile script(path);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(text);
    }
    const struct {
        const char *held;
        QStringList arguments;
        bool desktop;
        int signal;
    } cases[] = {
        {"an endless script", {"--script", loop, "/exec", "/quit"}, false, SIGINT},
        {"a script asleep", {"--script", asleep, "/exec", "/quit"}, false, SIGTERM},
        {"an endless script in the window", {"--script", loop, "/exec"}, true, SIGHUP},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.held);
        QProcess process;
        const QString config = folder.filePath(QString("config-%1").arg(c.signal));
        ASSERT_TRUE(c.desktop ? StartKestrinWindow(process, c.arguments, config)
                              : StartKestrin(process, c.arguments, config));
        QThread::msleep(2000);
        ASSERT_EQ(process.state(), QProcess::Running) << "held, as the case needs";
        QElapsedTimer ending;
        ending.start();
        ::kill(pid_t(process.processId()), c.signal);
        const KestrinRun run = FinishKestrin(process, 10000);
        ASSERT_TRUE(run.finished);
        EXPECT_LT(ending.elapsed(), 3000) << "a second, and the time a loaded machine takes to reap it";
        EXPECT_EQ(run.status, QProcess::NormalExit);
        EXPECT_EQ(run.exitCode, 128 + c.signal) << run.err.toStdString();
    }
}

// A command line that quits is a job even on a desktop: it never asks where to keep the
// preferences, and ends by itself with its image saved.
TEST(Signals, AJobOnAFreshDesktopNeverAsksWhereToKeepThePreferences)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString out = folder.filePath("out") + "/";
    ASSERT_TRUE(QDir().mkpath(out));
    QProcess process;
    ASSERT_TRUE(StartKestrinWindow(process,
                                   {"/o=" + TestMedia::Path(MediaFacts::H264Aac.file), "/savfold=" + out, "/n=1",
                                    "/g", "/quit"},
                                   folder.filePath("config")));
    const KestrinRun run = FinishKestrin(process, 30000);
    EXPECT_TRUE(run.Clean()) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("the preferences are not saved")) << run.err.toStdString();
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 1);
}
