// The program's main job from the command line, run as a user would: open a video, go to
// positions, grab, quit.
#include "KestrinRun.h"
#include "support/FfmpegFrames.h"
#include "support/MediaFacts.h"
#include "support/TestFiles.h"
#include "support/TestMedia.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

// Runs kestrin with `arguments` and a settings folder of its own; true when it ended by itself
// with exit code 0.
bool RunJob(const QStringList &arguments, const QString &configFolder)
{
    return RunKestrin(arguments, configFolder, 60000).Clean();
}

// "H:MM:SS:FF" of frame `frame` at `fps` whole frames per second (the clips' 29.97 fps is counted
// in 30 frames to the second, as position texts do).
QString Position(int frame, int fps)
{
    return QString::asprintf("%d:%02d:%02d:%02d", frame / fps / 3600, frame / fps / 60 % 60, frame / fps % 60,
                             frame % fps);
}

// The first luminance quantisation value of a JPEG file: 16 scaled by the quality.
int FirstLuminanceQuantiser(const QByteArray &jpeg)
{
    const qsizetype table = jpeg.indexOf("\xFF\xDB");
    return table < 0 || table + 5 >= jpeg.size() ? -1 : uchar(jpeg[table + 5]);
}

} // namespace

// The issue's job on every clip with video: two grabs at typed positions, numbered, each the
// frame at its position as FFmpeg decodes it, scaled to the display aspect.
TEST(CommandLineJob, GrabsTheFramesAtTheTypedPositions)
{
    for (const MediaFacts::ClipFacts &clip : MediaFacts::AllClips) {
        if (!clip.video)
            continue;
        SCOPED_TRACE(clip.file);
        QTemporaryDir dir;
        const QString out = dir.filePath("out") + "/";
        ASSERT_TRUE(QDir().mkpath(out));
        const int fps =
            (clip.video->frameRate.num + clip.video->frameRate.den - 1) / clip.video->frameRate.den;
        const int frames[] = {clip.video->frames / 3 + 2, clip.video->frames * 2 / 3 - 1};
        const QString path = TestMedia::Path(clip.file);
        ASSERT_TRUE(RunJob({"/o=" + path, "/savfold=" + out, "/root=T", "/an", "/dig=3", "/n=1",
                            "/StrPos=" + Position(frames[0], fps), "/g",
                            "/StrPos=" + Position(frames[1], fps), "/g", "/quit"},
                           dir.filePath("config")));
        const auto &v = *clip.video;
        const double display = double(v.displayAspect.num) / v.displayAspect.den;
        const QSize expected = display * v.height >= v.width ? QSize(v.width, int(v.width / display + 0.5))
                                                             : QSize(int(v.height * display + 0.5), v.height);
        for (int i = 0; i < 2; ++i) {
            const QImage saved(out + QString("T_00%1.bmp").arg(i + 1));
            ASSERT_FALSE(saved.isNull()) << i;
            EXPECT_EQ(saved.size(), expected);
            const auto reference = FfmpegFrames(path, frames[i] - 1, 3, saved.size());
            ASSERT_EQ(reference.size(), 3u);
            const double here = MeanDifference(saved, reference[1]);
            EXPECT_LT(here, 6.0) << "frame " << frames[i];
            EXPECT_LT(here, MeanDifference(saved, reference[0])) << "frame " << frames[i];
            EXPECT_LT(here, MeanDifference(saved, reference[2])) << "frame " << frames[i];
        }
    }
}

// JPEG grabs decode and carry the quality asked for.
TEST(CommandLineJob, JpegGrabsCarryTheQuality)
{
    for (const int quality : {30, 90}) {
        QTemporaryDir dir;
        const QString out = dir.filePath("out") + "/";
        ASSERT_TRUE(QDir().mkpath(out));
        ASSERT_TRUE(RunJob({"/o=" + TestMedia::Path(MediaFacts::H264Aac.file), "/savfold=" + out, "/root=J",
                            "/an", "/n=1", "/ej", QString("/qual=%1").arg(quality), "/g", "/quit"},
                           dir.filePath("config")));
        const QByteArray jpeg = ReadBytes(out + "J_001.jpg");
        ASSERT_FALSE(jpeg.isEmpty()) << quality;
        EXPECT_FALSE(QImage::fromData(jpeg, "JPEG").isNull());
        const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
        EXPECT_EQ(FirstLuminanceQuantiser(jpeg), std::clamp((16 * scale + 50) / 100, 1, 255)) << quality;
    }
}

// A bare path, as a desktop passes a file to open, opens that file: the grab is its frame.
TEST(CommandLineJob, ABarePathOpensTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString clip = TestMedia::Path(MediaFacts::Mpeg2Ps.file);
    ASSERT_TRUE(RunJob({clip, "/savfold=" + dir.path() + "/", "/n=1", "/StrPos=0:00:01:00", "/g", "/quit"},
                       dir.filePath("config")));
    const QStringList saved = QDir(dir.path()).entryList({"*.bmp"}, QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    const QImage image(dir.filePath(saved[0]));
    const auto reference = FfmpegFrames(clip, 24, 3, image.size());
    ASSERT_EQ(reference.size(), 3u);
    EXPECT_LT(MeanDifference(image, reference[1]), MeanDifference(image, reference[0]));
    EXPECT_LT(MeanDifference(image, reference[1]), MeanDifference(image, reference[2]));
}

// An MP4 whose H.264 stream lost its decoder set-up (the avcC box zeroed): no picture can ever
// come, so the one-grab job ends in a few seconds, not at the graph's time-outs, saves no image
// (a blank one would report a failed grab as done) and says so in its exit status.
TEST(CommandLineJob, AVideoStreamThatCannotDecodeEndsTheJobPromptly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray bytes = ReadBytes(TestMedia::Path(MediaFacts::H264Aac.file));
    const qsizetype box = bytes.indexOf("avcC");
    ASSERT_GT(box, 4);
    const int boxSize = qFromBigEndian<quint32>(bytes.constData() + box - 4);
    bytes.replace(box + 4, boxSize - 8, QByteArray(boxSize - 8, '\0'));
    const QString damaged = dir.filePath("no-setup.mp4");
    WriteBytes(damaged, bytes);

    QElapsedTimer timer;
    timer.start();
    const KestrinRun run =
        RunKestrin({"/o=" + damaged, "/savfold=" + dir.path() + "/", "/StrPos=0:00:01:00", "/g", "/quit"},
                   dir.filePath("config"), 60000);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_LT(timer.elapsed(), 8000);
    EXPECT_EQ(QDir(dir.path()).entryList({"*.jpg", "*.bmp"}, QDir::Files), QStringList());
}

// --verbose adds the detail of a job (the file opened with its decoder, each image saved, FFmpeg's
// own messages) to the log on standard error; without it none is written. It is the program's option, not a switch:
// the job runs the same either way.
TEST(CommandLineJob, VerboseLogsTheDetailOfTheJob)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const bool verbose : {false, true}) {
        const QString run = dir.filePath(verbose ? "verbose" : "quiet");
        ASSERT_TRUE(QDir().mkpath(run));
        // FFmpeg's native AV1 decoder, tried first, says a lot before it gives way.
        const QStringList job{"/o=" + TestMedia::Path("av1.mp4"), "/savfold=" + run + "/", "/g", "/quit"};
        const KestrinRun done =
            RunKestrin(verbose ? QStringList{"--verbose"} + job : job, run + "/config", 60000);
        EXPECT_TRUE(done.Clean());
        EXPECT_EQ(done.err.contains("kestrin.session: Opened"), verbose) << done.err.toStdString();
        EXPECT_EQ(done.err.contains("kestrin.session: Saved"), verbose) << done.err.toStdString();
        EXPECT_EQ(done.err.contains("kestrin.ffmpeg: [av1 @"), verbose) << done.err.toStdString();
        EXPECT_EQ(done.err.contains("hardware accelerated AV1"), verbose) << done.err.toStdString();
        EXPECT_EQ(QDir(run).entryList(QDir::Files).size(), 1) << run.toStdString();
    }
}

// A job runs without a window and makes no widget (one would stop the program, which has no widget
// application), yet it burns the inlay into its grabs as the window shows it: against the same
// grab without the inlay, the picture changes only inside one box about the inlay's anchor, where
// its yellow letters are, and everywhere else it is the same picture. With no place chosen for the
// preferences the job saves none and says so once.
TEST(CommandLineJob, BurnsTheInlayIntoItsGrabsWithoutAWindow)
{
    const QString clip = TestMedia::Path(MediaFacts::H264Aac.file);
    const struct Format {
        const char *name, *switchText, *extension;
        int tolerance; // per colour byte, outside the inlay
    } formats[] = {{"BMP", "/eb", "bmp", 0}, {"JPEG", "/ej", "jpg", 12}};
    for (const Format &f : formats) {
        SCOPED_TRACE(f.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const auto grab = [&](const QString &root, const QStringList &inlay) {
            const KestrinRun run =
                RunKestrin(QStringList{"/o=" + clip, "/savfold=" + dir.path() + "/", "/root=" + root, "/an",
                                       "/n=1", f.switchText, "/qual=95"} +
                               inlay + QStringList{"/StrPos=0:00:01:00", "/g", "/quit"},
                           dir.filePath("config-" + root), 60000);
            EXPECT_TRUE(run.Clean()) << run.err.toStdString();
            EXPECT_EQ(run.err.count("the preferences are not saved"), 1) << run.err.toStdString();
            return QImage(dir.filePath(QString("%1_001.%2").arg(root, f.extension)));
        };
        const QImage plain = grab("plain", {"-i"}).convertToFormat(QImage::Format_RGB32);
        const QImage inlaid = grab("inlay", {"/ipat1=KESTRIN", "/ipat2=", "/inpos=(5000,3000)", "+i"})
                                  .convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(plain.size(), QSize(640, 360));
        ASSERT_EQ(inlaid.size(), plain.size());

        QRect changed;
        int yellow = 0;
        for (int y = 0; y < plain.height(); ++y) {
            for (int x = 0; x < plain.width(); ++x) {
                const QColor a = plain.pixelColor(x, y), b = inlaid.pixelColor(x, y);
                const int difference = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                                 std::abs(a.blue() - b.blue())});
                if (difference > f.tolerance)
                    changed |= QRect(x, y, 1, 1);
                const auto isYellow = [](const QColor &c) {
                    return c.red() > 200 && c.green() > 200 && c.blue() < 90;
                };
                yellow += isYellow(b) && !isYellow(a); // the clip has a yellow bar of its own
            }
        }
        ASSERT_FALSE(changed.isEmpty()) << "the inlay is in the grab";
        EXPECT_GT(yellow, 100) << "its letters in the inlay font's yellow";
        // One line of text at (50 %, 30 %) of the picture: a box about the anchor, not the picture.
        EXPECT_LT(changed.width(), 320);
        EXPECT_LT(changed.height(), 80);
        EXPECT_TRUE(changed.contains(QPoint(320, changed.center().y())));
        EXPECT_GT(changed.top(), 90);
        EXPECT_LT(changed.bottom(), 180);
    }
}

// Jobs run side by side into one folder, as a batch under GNU parallel runs them, keep every
// image whatever the overwrite setting says: numbered names move on past the ones the others
// took, time-stamped names get a suffix.
TEST(CommandLineJob, ParallelJobsIntoOneFolderKeepEveryImage)
{
    const QString clip = TestMedia::Path(MediaFacts::H264Aac.file);
    const struct {
        const char *naming;
        const char *confirm;
    } cases[] = {{"/an", "/ci=False"}, {"/an", "/ci=True"}, {"/as", "/ci=False"}};
    constexpr int jobs = 20;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.naming) + " " + c.confirm);
        QTemporaryDir dir;
        const QString out = dir.filePath("out") + "/";
        ASSERT_TRUE(QDir().mkpath(out));
        // Each job is held as soon as it runs, and all go on together: every one starts before
        // any image is written, as jobs started at once do on a machine with cores to spare.
        std::vector<std::unique_ptr<QProcess>> running;
        for (int i = 0; i < jobs; ++i) {
            running.push_back(std::make_unique<QProcess>());
            ASSERT_TRUE(StartKestrin(*running.back(),
                                     {"/o=" + clip, "/savfold=" + out, c.naming, "/n=1", c.confirm, "/g", "/quit"},
                                     dir.filePath("config")));
            ::kill(pid_t(running.back()->processId()), SIGSTOP);
        }
        for (auto &process : running)
            ::kill(pid_t(process->processId()), SIGCONT);
        for (auto &process : running) {
            const KestrinRun run = FinishKestrin(*process, 120000);
            EXPECT_TRUE(run.Clean()) << run.err.toStdString();
        }
        const QStringList images = QDir(out).entryList(QDir::Files);
        EXPECT_EQ(images.size(), jobs) << images.join(' ').toStdString();
        for (const QString &name : images)
            EXPECT_EQ(QImage(out + name).size(), QSize(640, 360)) << name.toStdString();
    }
}

// Mistyped values keep images where they belong and readable, and say what was taken instead: an
// empty folder is the default one, a root is a name, the quality and the digits stay in range,
// a number or a position that is none is told, and so is an interval the intervalometer cannot use.
TEST(CommandLineJob, MistypedValuesAreToldAndTamed)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out") + "/";
    const QString pictures = dir.filePath("home/Pictures") + "/";
    ASSERT_TRUE(QDir().mkpath(out) && QDir().mkpath(pictures));
    const struct {
        QStringList given;
        QString saved; // the image the job writes
        const char *told;
    } cases[] = {
        {{"/savfold="}, pictures + "Kestrin_001.jpg", "an empty folder"},
        {{"/savfold=" + out, "/root=../x"}, out + ".._x_001.jpg", "a path, not a name"},
        {{"/savfold=" + out, "/qual=300"}, out + "Kestrin_001.jpg", "outside 1 to 100: 100 is taken"},
        {{"/savfold=" + out, "/dig=100000"}, out + "Kestrin_" + QString(31, '0') + "1.jpg", "outside 1 to 32"},
        {{"/savfold=" + out, "/n=1", "/n=abc"}, out + "Kestrin_-001.jpg", "\"abc\", which is not a whole number"},
        {{"/savfold=" + out, "/StrPos=garbage"}, out + "Kestrin_001.jpg", "which is not a position H:MM:SS:FF"},
        {{"/savfold=" + out, "/idelai=-5"}, out + "Kestrin_001.jpg", "\"-5\", a negative interval: no interval"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given.join(' ').toStdString());
        QProcessEnvironment environment = KestrinEnvironment(dir.filePath("config"));
        environment.insert("HOME", dir.filePath("home"));
        environment.remove("XDG_PICTURES_DIR");
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(KESTRIN_EXECUTABLE, QStringList{"/o=" + TestMedia::Path(MediaFacts::H264Aac.file), "/an",
                                                      "/n=1", "/ej"} +
                                              c.given + QStringList{"/g", "/quit"});
        ASSERT_TRUE(process.waitForStarted(5000));
        const KestrinRun run = FinishKestrin(process, 60000);
        EXPECT_TRUE(run.Clean()) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.told)) << run.err.toStdString();
        const QByteArray jpeg = ReadBytes(c.saved);
        EXPECT_FALSE(QImage::fromData(jpeg, "JPEG").isNull()) << c.saved.toStdString();
        if (c.given.contains("/qual=300")) {
            EXPECT_EQ(FirstLuminanceQuantiser(jpeg), 1) << "quality 100";
        }
        QFile::remove(c.saved);
    }
}

// Nobody listens to a job: it never opens the sound device, so it neither probes the sound card
// nor plays into it (SDL's disk driver would write what it was given).
TEST(CommandLineJob, AJobLeavesTheSoundDeviceAlone)
{
    QTemporaryDir dir;
    const QString heard = dir.filePath("heard.raw");
    QProcessEnvironment environment = KestrinEnvironment(dir.filePath("config"));
    environment.insert("SDL_AUDIODRIVER", "disk");
    environment.insert("SDL_DISKAUDIOFILE", heard);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(KESTRIN_EXECUTABLE, {"/o=" + TestMedia::Path(MediaFacts::H264Aac.file),
                                       "/savfold=" + dir.path() + "/", "/g", "/quit"});
    ASSERT_TRUE(process.waitForStarted(5000));
    const KestrinRun run = FinishKestrin(process, 60000);
    EXPECT_TRUE(run.Clean()) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(heard));
    EXPECT_EQ(QDir(dir.path()).entryList({"*.bmp"}, QDir::Files).size(), 1);
}
