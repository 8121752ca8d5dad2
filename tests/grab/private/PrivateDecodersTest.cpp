/*
 * Exercises installing a folder of private decoders through the grab window, one copied folder per
 * install. Each test builds a copy of the shipped private folder, possibly with files left out or
 * overwritten. It installs the copy by setting the "waPrivateFolder" text, then checks four
 * things: the dialog messages, the registry store under Software\TSY, the private factories looked
 * up by class id, and which decoders the graph uses when a test clip is opened. The fixture
 * helpers reach the window through the GrabWindow members form, registry, dialogs and folder.
 * Table-driven tests call StartCase at the top of each row, before anything else.
 */
#include "GrabWindow.h"

#include "files/FichierMan.h"
#include "media/NavMan.h"
#include "media/PrivateFactories.h"
#include "media/PrivateRegistrations.h"
#include "output/AudioMan.h"
#include "output/VideoMan.h"
#include "platform/graph/DecoderFilter.h"
#include "platform/graph/PrivateFilterClasses.h"
#include "platform/registry/RegistryPath.h"
#include "support/FfmpegFrames.h"
#include "support/MediaFacts.h"
#include "support/TestMedia.h"

#include <QLabel>

#include <algorithm>
#include <map>

namespace
{

// These texts are compared for equality with dialogs->messages, so they must match the shown
// message exactly. Each set (LAV or ffdshow) has its own message.
const char *const LavMessage = "Impossible to install the Private LAV Filters";
const char *const FfdshowMessage = "Impossible to install the Private ffdshow Filters";

// Adds folder building, installing and lookup helpers on top of GrabWindow. The copy counter gives
// every built folder its own name within one fixture.
class PrivateDecoders : public GrabWindow
{
  protected:
    // A copy of the private folder the build lays out, without the files of `left` and with the
    // files of `written` replaced.
    QString PrivateFolder(const QStringList &left = {}, const std::map<QString, QByteArray> &written = {})
    {
        // copies_ is incremented first, so the copies are named private1/, private2/ and so on.
        // The trailing slash matters because one test installs the same path with the slash
        // chopped off.
        const QString copy = folder + QString("private%1/").arg(++copies_);
        // The six names are paths relative to the folder. Each one is copied from
        // KESTRIN_PRIVATE_FOLDER unless it is listed in left.
        for (const char *file : {"LAV/LAVSplitter.so", "LAV/LAVVideo.so", "LAV/LAVAudio.so", "LAV/LBV.reg",
                                 "ffdshow/ffdshow.so", "ffdshow/TSY.reg"}) {
            const QString name = QString::fromLatin1(file);
            // The subfolder is created even for a left-out file, so a missing library or settings
            // file still leaves its LAV or ffdshow folder in place.
            EXPECT_TRUE(QDir().mkpath(QFileInfo(copy + name).path()));
            if (!left.contains(name))
                EXPECT_TRUE(QFile::copy(KESTRIN_PRIVATE_FOLDER + name, copy + name)) << file;
        }
        // Written entries are applied after the copies, so they replace a copied file of the same
        // name. A name is written even if it is also in left.
        for (const auto &[name, bytes] : written) {
            QFile::remove(copy + name);
            QFile file(copy + name);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        return copy;
    }
    // The tests read messages, store values and factories straight after this call.
    void Install(const QString &privateFolder) { Text("waPrivateFolder").SetValue(privateFolder); }
    // A value of the private settings, as the registry store holds it; nullptr when missing.
    const RegistryValue *Setting(const QString &key, const QString &name)
    {
        // For example, Setting("LAV\\Video", "Threads") looks up the node Software\TSY\LAV\Video
        // and then its Threads value. A missing node or a missing value both give nullptr.
        const RegistryNode *node = registry->Root().Find(RegistryPath::Split("Software\\TSY\\" + key));
        return node ? node->Value(name) : nullptr;
    }
    // The switching test uses this to see the key before closing the window and see it gone
    // afterwards.
    bool HasSettingsKey() { return registry->Root().Find({"Software", "TSY"}) != nullptr; }
    void Open(const QString &path)
    {
        // A failed ASSERT here only returns from this helper; the calling test goes on with its
        // next line.
        ASSERT_TRUE(form->ficman->OpenName(path));
        ASSERT_EQ(form->ficman->CurrentName(), path);
    }
    QImage Picture()
    {
        QImage picture;
        // If the grab fails, the failure is recorded and a null image is returned.
        EXPECT_TRUE(form->vidman->GrabCurrentImage(picture));
        return picture;
    }
    template <class F> F *GraphFilter(const QString &name)
    {
        // Gives nullptr when no graph filter has that name. Otherwise it gives whatever Query<F>
        // returns for that filter.
        FilterPtr filter = form->NavMan->GraphBuilder->FindFilterByName(name.toStdString());
        return filter ? filter->Query<F>() : nullptr;
    }

  private:
    // The number of folders built so far in this fixture.
    int copies_ = 0;
};

} // namespace

// Both settings files end up in the store (the second import does not wipe the first), the
// libraries give factories, and a second installation appends a new set that filter creation uses.
TEST_F(PrivateDecoders, InstallsTheSettingsAndLibrariesOfAFolderEachTimeItIsApplied)
{
    // The folder is installed with its trailing separator.
    const QString privateFolder = PrivateFolder();
    Install(privateFolder);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join('\n').toStdString();
    // Asserting first keeps the dereference on the next line from running on nullptr.
    ASSERT_NE(Setting("LAV\\Video", "Threads"), nullptr);
    EXPECT_EQ(Setting("LAV\\Video", "Threads")->ToDword(), 4u);
    ASSERT_NE(Setting("ffdshow\\Video", "Codecs"), nullptr);
    // The shipped ffdshow codec list leaves out h264. That is why the later settings test expects
    // LAV to take H.264 as shipped.
    EXPECT_FALSE(Setting("ffdshow\\Video", "Codecs")->ToString()->contains("h264"));

    // The first install's factories are kept by the string form of their class id, so the second
    // install can be compared with them object by object.
    std::map<std::string, PrivateFactory *> first;
    for (const Guid &classId : {CLSID_LAVSplitterSource, CLSID_LAVVideoDecoder, CLSID_LAVAudioDecoder,
                                CLSID_FfdshowVideoDecoder, CLSID_FfdshowAudioDecoder}) {
        SCOPED_TRACE(classId.ToString());
        // All five class ids must have a factory with a working inner factory after one install;
        // Failure() explains one that lacks it.
        PrivateFactory *factory = PrivateFactories().Find(classId);
        ASSERT_NE(factory, nullptr);
        EXPECT_TRUE(factory->HasFactory()) << factory->Failure();
        first[classId.ToString()] = factory;
    }
    // Without a trailing separator the same files are found.
    Install(privateFolder.chopped(1));
    EXPECT_TRUE(dialogs->messages.isEmpty());
    for (const auto &[classId, factory] : first) {
        // Converting the string key back to a Guid finds the factory registered by the second
        // install for the same class.
        PrivateFactory *second = PrivateFactories().Find(*Guid::FromString(classId));
        // A different pointer shows that the second install registered a new factory instead of
        // reusing the first.
        EXPECT_NE(second, factory) << classId;
        EXPECT_TRUE(second->HasFactory());
    }
    // Importing the same settings a second time leaves Threads at 4.
    EXPECT_EQ(Setting("LAV\\Video", "Threads")->ToDword(), 4u);
}

// A set whose folder lacks its settings file, or holds one that is not clean, shows its message
// and imports nothing of that file; the other set is still installed; the store keeps the rest.
TEST_F(PrivateDecoders, ASettingsFileMissingOrRefusedShowsItsMessageAndImportsNothing)
{
    // The import expects this header line followed by a blank line. With the header in place, the
    // refused files below fail on their content, not on a missing header.
    const QByteArray header = "Windows Registry Editor Version 5.00\r\n\r\n";
    // lavImported and ffdshowImported say whether that set's Video Threads value should exist
    // afterwards. The bad-value row expects false even though its Threads line is valid, so a
    // refused file leaves none of its values in the store.
    const struct {
        const char *name;
        QStringList left;
        std::map<QString, QByteArray> written;
        QStringList messages;
        bool lavImported, ffdshowImported;
    } cases[] = {
        {"no LAV settings", {"LAV/LBV.reg"}, {}, {LavMessage}, false, true},
        {"no ffdshow settings", {"ffdshow/TSY.reg"}, {}, {FfdshowMessage}, true, false},
        {"LAV settings with a bad value after a good key",
         {},
         {{"LAV/LBV.reg", header + "[HKEY_CURRENT_USER\\Software\\TSY\\LAV\\Video]\r\n\"Threads\"=dword:4\r\n"
                                   "\"Codecs\"=hex:zz\r\n"}},
         {LavMessage},
         false,
         true},
        {"LAV settings that are no .reg file",
         {},
         {{"LAV/LBV.reg", "\x7f"
                          "ELF garbage"}},
         {LavMessage},
         false,
         true},
        {"ffdshow settings writing outside their key",
         {},
         {{"ffdshow/TSY.reg",
           header + "[HKEY_CURRENT_USER\\Software\\TSY\\ffdshow\\Video]\r\n\"Threads\"=dword:1\r\n"
                    "[HKEY_CURRENT_USER\\Software\\Elsewhere]\r\n\"x\"=\"y\"\r\n"}},
         {FfdshowMessage},
         true,
         false},
        {"ffdshow settings of another hive",
         {},
         {{"ffdshow/TSY.reg",
           header + "[HKEY_LOCAL_MACHINE\\Software\\TSY\\ffdshow\\Video]\r\n\"Threads\"=dword:1\r\n"}},
         {FfdshowMessage},
         true,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StartCase();
        // A value outside Software\TSY is placed before installing. The last checks show that an
        // import, refused or not, leaves it at 7.
        registry->Root().FindOrCreate({"Software", "Kept"}).SetValue(RegistryValue::FromDword("v", 7));
        Install(PrivateFolder(c.left, c.written));
        EXPECT_EQ(dialogs->messages, c.messages);
        EXPECT_EQ(Setting("LAV\\Video", "Threads") != nullptr, c.lavImported);
        EXPECT_EQ(Setting("ffdshow\\Video", "Threads") != nullptr, c.ffdshowImported);
        // No row may create the Elsewhere key, including the row whose file tries to write it.
        EXPECT_EQ(registry->Root().Find({"Software", "Elsewhere"}), nullptr);
        ASSERT_NE(registry->Root().Find({"Software", "Kept"}), nullptr);
        EXPECT_EQ(registry->Root().Find({"Software", "Kept"})->Value("v")->ToDword(), 7u);
    }
}

// Libraries that are missing, do not load or lack the entry point give no factory; no message
// is shown, the record stays a candidate and the system's decoders play the video.
TEST_F(PrivateDecoders, UnusableLibrariesLeaveTheSystemDecodersWorking)
{
    // library says whether the file should load as a library at all. failure is a text that must
    // occur in Failure(), and it is only checked when no file was left out.
    const struct {
        const char *name;
        QStringList left;
        std::map<QString, QByteArray> written;
        Guid classId;
        bool library;
        const char *failure;
    } cases[] = {
        {"LAVVideo.so missing", {"LAV/LAVVideo.so"}, {}, CLSID_LAVVideoDecoder, false, ""},
        {"LAVVideo.so not a library",
         {},
         {{"LAV/LAVVideo.so", "not a library"}},
         CLSID_LAVVideoDecoder,
         false,
         "LAVVideo.so"},
        {"LAVVideo.so without the entry point",
         {},
         {{"LAV/LAVVideo.so", Contents(NO_ENTRY_LIBRARY)}},
         CLSID_LAVVideoDecoder,
         true,
         "no entry point DllGetClassObject"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StartCase();
        // Holds whatever factory earlier installs registered for this class, so the test can tell
        // whether this install registered a new one.
        const PrivateFactory *before = PrivateFactories().Find(c.classId);
        Install(PrivateFolder(c.left, c.written));
        EXPECT_TRUE(dialogs->messages.isEmpty());
        const PrivateFactory *factory = PrivateFactories().Find(c.classId);
        // When left is empty, the library file was present but unusable.
        if (c.left.isEmpty()) {
            ASSERT_NE(factory, before);
            // The two rows differ here: "not a library" has no library, while the row without an
            // entry point has a loaded library.
            EXPECT_EQ(factory->HasLibrary(), c.library);
            EXPECT_FALSE(factory->HasFactory());
            EXPECT_NE(factory->Failure().find(c.failure), std::string::npos) << factory->Failure();
        } else {
            EXPECT_EQ(factory, before) << "a missing LAV library is not registered";
        }
        // The LAV video record stays a decoder candidate even when its library gave no factory.
        const auto &candidates = form->vidman->DecoderCandidates();
        EXPECT_NE(std::find(candidates.begin(), candidates.end(), PrivateRecords().LavVideo),
                  candidates.end());

        Open(TestMedia::Path(MediaFacts::H264Aac.file));
        // A missing library is not registered: an earlier folder's, if any, still serves.
        const bool privateVideo = factory && factory->HasFactory();
        EXPECT_FALSE(form->labDecoderVideo->text().isEmpty());
        // The video label starts with "Private" only when a working private video factory exists.
        // The audio library is left intact in every row, so audio stays on the private LAV
        // decoder.
        EXPECT_EQ(form->labDecoderVideo->text().startsWith("Private"), privateVideo);
        EXPECT_EQ(form->labDecoderAudio->text(), "Private LAV Audio Decoder");
    }
}

// The settings decide which private decoder takes a stream and how many threads it uses.
TEST_F(PrivateDecoders, TheImportedSettingsSetUpThePrivateDecoders)
{
    // The last row writes only this header, so LAV imports no values and its decoder runs with one
    // thread.
    const QByteArray header = "Windows Registry Editor Version 5.00\r\n\r\n";
    const struct {
        const char *name;
        std::map<QString, QByteArray> written;
        // decoder is both the expected label text and the graph filter name. Note the lower-case
        // "decoder" in the ffdshow name; it must match exactly.
        const char *decoder;
        int threads;
    } cases[] = {
        {"as shipped: ffdshow leaves H.264 to LAV", {}, "Private LAV Video Decoder", 4},
        {"ffdshow takes H.264 with 3 threads",
         {{"ffdshow/TSY.reg",
           header + "[HKEY_CURRENT_USER\\Software\\TSY\\ffdshow\\Video]\r\n\"Threads\"=dword:3\r\n"
                    "\"Codecs\"=\"h264\"\r\n"}},
         "Private ffdshow Video decoder",
         3},
        {"LAV without settings: one thread", {{"LAV/LBV.reg", header}}, "Private LAV Video Decoder", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StartCase();
        Install(PrivateFolder({}, c.written));
        EXPECT_TRUE(dialogs->messages.isEmpty());
        Open(TestMedia::Path(MediaFacts::H264Aac.file));
        EXPECT_EQ(form->labDecoderVideo->text(), c.decoder);
        // The filter is found by its label text and queried as a DecoderFilter to read the thread
        // count the settings gave it.
        auto *decoder = GraphFilter<DecoderFilter>(c.decoder);
        ASSERT_NE(decoder, nullptr);
        EXPECT_EQ(decoder->ThreadCount(), c.threads);
    }
}

// Switching closes the video and opens it again with the other source and decoders; the picture
// on screen stays the same. Closing the window removes the settings key.
TEST_F(PrivateDecoders, SwitchingReopensTheVideoWithTheOtherDecoders)
{
    // The same steps run for an H.264 clip and a DV clip.
    for (const char *file : {MediaFacts::H264Aac.file, MediaFacts::DvPal.file}) {
        SCOPED_TRACE(file);
        StartCase();
        Install(PrivateFolder());
        const QString path = TestMedia::Path(file);
        Open(path);
        const QImage privatePicture = Picture();
        ASSERT_FALSE(privatePicture.isNull());
        EXPECT_TRUE(form->labDecoderVideo->text().startsWith("Private"));
        // With private filters installed, the LAV splitter is the source record.
        EXPECT_EQ(form->MediaFactory.SourceRec(), PrivateRecords().LavSplitter);

        // Turning the flag off, on and off again reopens the same file each time; the file name
        // checked below never changes.
        for (bool on : {false, true, false}) {
            SCOPED_TRACE(on);
            Flag("baUsePrivateFilters").SetValue(on);
            EXPECT_EQ(form->ficman->CurrentName(), path);
            EXPECT_EQ(form->labDecoderVideo->text().startsWith("Private"), on);
            EXPECT_EQ(form->labDecoderAudio->text().startsWith("Private"), on);
            EXPECT_EQ(form->MediaFactory.SourceRec() == PrivateRecords().LavSplitter, on);
            // When on, there are two decoder candidates; when off, there are none.
            EXPECT_EQ(form->vidman->DecoderCandidates().size(), on ? 2u : 0u);
            // The pictures come from different decoders, so they are compared by mean difference
            // below 1.0 rather than for equality.
            EXPECT_LT(MeanDifference(Picture(), privatePicture), 1.0);
        }

        EXPECT_TRUE(HasSettingsKey());
        form->close();
        EXPECT_FALSE(HasSettingsKey());
    }
}
