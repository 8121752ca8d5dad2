/*
 * Checks the ImageName helpers that build snapshot file names. They cover padded numbers, the name
 * root taken from a setting or from the video's file name, time stamps, full paths and the
 * setting-to-format mapping. They also cover the default pictures folder, resolved through XDG
 * user-dirs, and the choice of what to show for a save folder. Touch creates empty files and
 * ScopedEnvironment swaps environment variables for the length of one test.
 */
#include "session/ImageName.h"
#include "support/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

void Touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnvironment
{
  public:
    // The earlier state is read before qputenv overwrites it.
    ScopedEnvironment(const char *name, const QByteArray &value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        // had_ tells an unset variable apart from one set to an empty value, which qgetenv alone
        // cannot do, so an unset variable is unset again.
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char *name_;
    bool had_;
    QByteArray old_;
};

} // namespace

// Zero or negative digits mean no padding, and a number longer than the digits keeps all of its
// digits.
TEST(ImageName, NumberTextIsPaddedToTheDigitsAndNeverCut)
{
    const struct {
        int number, digits;
        const char *text;
    } cases[] = {
        {0, 3, "000"}, {7, 3, "007"}, {100, 1, "100"}, {12345, 3, "12345"}, {999999, 16, "0000000000999999"},
        {5, 0, "5"},   {0, 0, "0"},   {42, -4, "42"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ImageName::NumberText(c.number, c.digits), c.text) << c.number << " with " << c.digits;
    EXPECT_EQ(ImageName::NumberText(1, 1'000'000'000).size(), 255)
        << "padding bounded by a file name's length";
}

// With setting 0 the fixed root passed in is used. With 1 the video name loses only its last
// extension, so "a.b.c.mpg" gives "a.b.c", and a dot in the folder name does not count. A limit
// cuts to length characters, "holiday." being 8, and a length of zero or less gives an empty root.
// The emoji takes two UTF-16 units, so length 1 gives nothing and length 2 gives the whole emoji.
TEST(ImageName, RootFromTheSettingsOrTheVideoName)
{
    const struct {
        int nomFichierImage;
        const char *videoPath;
        bool limit;
        int length;
        const char *root;
    } cases[] = {
        {0, "/v/holiday.avi", false, 8, "Kestrin"},
        {1, "/v/clip", false, 8, "clip"},
        {1, "/v/a.b.c.mpg", false, 8, "a.b.c"},
        {1, "/v/holiday.2010.avi", true, 8, "holiday."},
        {1, "/v/holiday.2010.avi", true, 0, ""},
        {1, "/v/holiday.2010.avi", true, -3, ""},
        {1, "/v/holiday.2010.avi", false, 0, "holiday.2010"},
        {1, "/v.d/clip", false, 8, "clip"},
        {1, "", false, 8, ""},
        {1, "/v/\U0001F985bird.mp4", true, 1, ""}, // never half a character
        {1, "/v/\U0001F985bird.mp4", true, 2, "\U0001F985"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            ImageName::Root(c.nomFichierImage, "Kestrin", QString::fromUtf8(c.videoPath), c.limit, c.length),
            QString::fromUtf8(c.root))
            << c.videoPath << " limit " << c.limit << " length " << c.length;
}

// The cases fit 10000000 units per second. 14800000 leaves 4800000 after one second, and 4800000 /
// 400000 = 12 frames. 9999990 = 30 × 333333, so frame 30 carries into the next second.
TEST(ImageName, TimeStampsUseDotsAndCarryIntoTheNextSecond)
{
    const struct {
        int64_t position, frameDuration;
        const char *text;
    } cases[] = {
        {0, 0, "0.00.00.00"},
        {14'800'000, 400'000, "0.00.01.12"},
        {9'999'990, 333'333, "0.00.01.00"}, // the thirtieth frame at 30 per second
        {29 * 333'333, 333'333, "0.00.00.29"},
        {36'000'000'000, 400'000, "1.00.00.00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ImageName::TimeStampText(c.position, c.frameDuration), c.text) << c.position;
}

TEST(ImageName, PathFromFolderRootSuffixAndExtension)
{
    using Format = SnapshotWriter::Format;
    EXPECT_EQ(ImageName::Compose("/pics", "Kestrin", "007", Format::Bmp), "/pics/Kestrin_007.bmp");
    EXPECT_EQ(ImageName::Compose("/pics/", "Kestrin", "0.00.01.12", Format::Jpeg), "/pics/Kestrin_0.00.01.12.jpg");
    EXPECT_EQ(ImageName::Compose("/pics", "K", "3", Format::Png), "/pics/K_3.png");
    // The separator is added only when the folder lacks one.
    EXPECT_EQ(ImageName::Compose("", "", "001", Format::Bmp), "/_001.bmp") << "an empty folder becomes the separator";
    // Earlier versions' settings read as they did: 0 BMP, any other value JPEG; 2 is new, PNG.
    const std::pair<int, Format> extensions[] = {
        {0, Format::Bmp}, {1, Format::Jpeg}, {2, Format::Png}, {3, Format::Jpeg}, {-1, Format::Jpeg}};
    for (const auto &[setting, format] : extensions)
        EXPECT_EQ(ImageName::FormatOf(setting), format) << setting;
}

TEST(ImageName, DefaultFolderIsTheFirstExistingOfPicturesDocumentsAndHome)
{
    // The temporary user-dirs.dirs names two folders that do not exist yet, and HOME and
    // XDG_CONFIG_HOME are pointed into the same temporary tree. The folders are then created one
    // at a time to show the order of fallback.
    QTemporaryDir home;
    const QString pictures = home.filePath("Bilder"), documents = home.filePath("Dokumente");
    QDir(home.path()).mkpath("config");
    QFile dirs(home.filePath("config/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write(
        QString("XDG_PICTURES_DIR=\"%1\"\nXDG_DOCUMENTS_DIR=\"%2\"\n").arg(pictures, documents).toUtf8());
    dirs.close();
    // The variables are set after the file is written and are restored in reverse order when the
    // test ends.
    ScopedEnvironment homeVariable("HOME", home.path().toUtf8());
    ScopedEnvironment config("XDG_CONFIG_HOME", home.filePath("config").toUtf8());

    EXPECT_EQ(ImageName::DefaultPicturesFolder(), home.path() + "/") << "neither folder exists";
    ASSERT_TRUE(QDir().mkpath(documents));
    EXPECT_EQ(ImageName::DefaultPicturesFolder(), documents + "/");
    ASSERT_TRUE(QDir().mkpath(pictures));
    EXPECT_EQ(ImageName::DefaultPicturesFolder(), pictures + "/");
}

TEST(ImageName, SaveFolderViewPrefersTheNextImageThenTheFirstOfItsRootThenTheFolder)
{
    using View = ImageName::SaveFolderView;
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    ASSERT_TRUE(QDir().mkpath(folder + "shots"));
    // The folder exists but holds no image of the root, so it is opened with a trailing slash; a
    // missing folder gives the default View.
    EXPECT_EQ(ImageName::FindSaveFolderView(folder + "shots/K_001.bmp", folder + "shots", "K"),
              (View{View::OpenFolder, folder + "shots/"}));
    EXPECT_EQ(ImageName::FindSaveFolderView(folder + "none/K_001.bmp", folder + "none", "K"), View{});

    Touch(folder + "shots/K_007.jpg");
    Touch(folder + "shots/K_003.bmp");
    Touch(folder + "shots/Kx_001.bmp");
    Touch(folder + "shots/[K]_001.bmp");
    // K_001.bmp does not exist, so the first existing file of root K is selected, K_003.bmp before
    // K_007.jpg. Kx_001.bmp and [K]_001.bmp do not match root K.
    EXPECT_EQ(ImageName::FindSaveFolderView(folder + "shots/K_001.bmp", folder + "shots", "K"),
              (View{View::SelectFile, folder + "shots/K_003.bmp"}));
    EXPECT_EQ(ImageName::FindSaveFolderView(folder + "shots/[K]_002.bmp", folder + "shots", "[K]"),
              (View{View::SelectFile, folder + "shots/[K]_001.bmp"}))
        << "the root is matched as text, not as a pattern";
    // When the next image's own file exists, that file is the one selected.
    EXPECT_EQ(ImageName::FindSaveFolderView(folder + "shots/K_007.jpg", folder + "shots", "K"),
              (View{View::SelectFile, folder + "shots/K_007.jpg"}));
}
