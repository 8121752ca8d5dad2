#include "FileManagerRig.h"

#include "framework/BooleanAction.h"

#include <QFileInfo>

#include <stdexcept>

namespace
{

using State = TFichierMan::TFileState;

// The host's extension test gets the extension lower-cased (".mp4" for "Clip.Mp4") and the full
// name unchanged. A successful open clears Modified, names the file in waCurrentFileName, and
// shows recent entry 1 as "1 " plus the path, while entry 2 stays hidden.
TEST_F(FileManagerTest, OpeningAnExistingFileMakesItCurrentAndFirstInTheRecentList)
{
    auto fm = MakeMain();
    QStringList tested;
    fm->OnTestExtension = [&](const QString &ext, const QString &name) {
        tested << ext << name;
        return true;
    };
    const QString clip = Touch("Clip.Mp4");
    // Set before the open so the test shows that a successful open resets it.
    fm->Modified = true;

    EXPECT_TRUE(fm->OpenName(clip));

    EXPECT_EQ(tested, QStringList({".mp4", clip})) << "the extension is lower-cased, the name kept";
    EXPECT_EQ(log, QStringList({"open Clip.Mp4"}));
    EXPECT_EQ(fm->CurrentName(), clip);
    EXPECT_EQ(fm->State(), TFichierMan::fsExisting);
    EXPECT_EQ(Action<TWidestringAction>(*fm, "waCurrentFileName")->Value(), clip);
    EXPECT_FALSE(fm->Modified);
    EXPECT_EQ(Recent(*fm), Listed({"Clip.Mp4"}));
    EXPECT_TRUE(RecentEntry(*fm, 1)->isVisible());
    EXPECT_EQ(RecentEntry(*fm, 1)->Caption(), "1 " + clip);
    EXPECT_FALSE(RecentEntry(*fm, 2)->isVisible()) << "an empty entry names no file";
}

// One name that OpenName must refuse, with the reason kept in `what` for the trace.
struct RefusedCase {
    const char *what;
    QString name; // relative to the folder; "" stays empty
    bool vetoed;  // the host refuses every extension but ".mp4"
};

// OpenName refuses each bad name without calling the host or asking anything, and the old file
// stays current. Setting the same name on waOpenFile closes the current file anyway, then opens
// nothing, leaving no current file and an empty name.
TEST_F(FileManagerTest, RefusedNamesChangeNothingButThroughTheOpenCommandTheFileIsClosed)
{
    Touch("clip.wav");
    // A folder whose name ends in ".mp4" passes the extension test, so only the check for an
    // existing file can refuse it.
    QDir(dir.path()).mkdir("folder.mp4");
    const RefusedCase cases[] = {
        {"vetoed extension", "clip.wav", true},
        {"missing file", "missing.mp4", false},
        {"folder", "folder.mp4", false},
        {"no name", "", false},
    };
    const QString current = Touch("current.mp4");
    for (const RefusedCase &c : cases) {
        SCOPED_TRACE(c.what);
        // A new manager for each case, so each starts from the same current file and recent list.
        auto fm = MakeMain();
        fm->OnTestExtension = [](const QString &ext, const QString &) { return ext == ".mp4"; };
        fm->OpenName(current);
        // Drops the "open current.mp4" entry so the log holds only what the refused name caused.
        log.clear();
        // The "no name" case passes a null name, not a folder path built from an empty one.
        const QString name = c.name.isEmpty() ? QString() : PathOf(c.name);

        EXPECT_FALSE(fm->OpenName(name));
        EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();
        EXPECT_EQ(fm->CurrentName(), current);
        EXPECT_EQ(fm->State(), TFichierMan::fsExisting);
        EXPECT_EQ(Recent(*fm), Listed({"current.mp4"}));
        EXPECT_TRUE(dialogs->questions.isEmpty()) << "nothing is reported";

        Action<TWidestringAction>(*fm, "waOpenFile")->SetValue(name);
        EXPECT_EQ(log, QStringList({"close current.mp4"}));
        EXPECT_EQ(fm->State(), TFichierMan::fsNone);
        EXPECT_EQ(fm->CurrentName(), "");
    }
}

// Whether the host answers false or throws, OpenName returns false and the host is told of the
// error after the open. The file still becomes current, existing and first in the recent list.
TEST_F(FileManagerTest, AFailedLoadIsReportedYetTheFileBecomesCurrentAndRecent)
{
    const QString broken = Touch("broken.avi");
    for (bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "host throws" : "host answers false");
        auto fm = MakeMain();
        log.clear();
        fm->OnOpenFile = [&](const QString &name) {
            log << "open " + Paths::ExtractFileName(name);
            if (throws)
                throw std::runtime_error("unreadable");
            return false;
        };
        EXPECT_FALSE(fm->OpenName(broken));
        EXPECT_EQ(log, QStringList({"open broken.avi", "error broken.avi"}));
        EXPECT_EQ(fm->CurrentName(), broken);
        EXPECT_EQ(fm->State(), TFichierMan::fsExisting);
        EXPECT_EQ(Recent(*fm), Listed({"broken.avi"}));
    }
}

// The second close finds no file and tells the host nothing, so the log holds a single close.
TEST_F(FileManagerTest, ClosingTellsTheHostTheNameOnceAndLeavesNoFile)
{
    auto fm = MakeMain();
    const QString clip = Touch("clip.mkv");
    fm->OpenName(clip);
    log.clear();

    Action<TNopeAction>(*fm, "naCloseFile")->Apply();
    Action<TNopeAction>(*fm, "naCloseFile")->Apply();

    EXPECT_EQ(log, QStringList({"close clip.mkv"}));
    EXPECT_EQ(fm->State(), TFichierMan::fsNone);
    EXPECT_EQ(fm->CurrentName(), "");
    EXPECT_EQ(Action<TWidestringAction>(*fm, "waCurrentFileName")->Value(), "");
    EXPECT_EQ(Recent(*fm), Listed({"clip.mkv"})) << "a closed file stays recent";
    EXPECT_TRUE(dialogs->questions.isEmpty()) << "an unmodified file is closed without a question";
}

// One close of a modified file, with the answers the stubs give and the host calls and save
// dialogs expected.
struct CloseCase {
    const char *what;
    bool newFile;    // a new script rather than an opened one
    QString answer;  // to the question "save the open file?"
    QString saveAs;  // the save dialog's choice, relative to the folder; "" cancels
    QStringList log; // what the host was asked to do
    int saveDialogs;
};

// The save question is asked once in every case. On Yes an opened file is saved under its own
// name, while a new file first needs a name from the save dialog. No, or a cancelled dialog,
// closes without saving; a new file then closes under its default name "script.txt". Each close
// ends with no file and Modified false.
TEST_F(FileManagerTest, AModifiedFileIsOfferedForSavingBeforeItCloses)
{
    const QString saveQuestion = "Do you want to save the open file ?\nIf not, all changes will be lost";
    const CloseCase cases[] = {
        {"opened, No", false, "No", "", {"close a.txt"}, 0},
        {"opened, Yes", false, "Yes", "", {"save a.txt", "close a.txt"}, 0},
        {"new, No", true, "No", "", {"close script.txt"}, 0},
        {"new, Yes, named", true, "Yes", "kept.txt", {"save kept.txt", "close kept.txt"}, 1},
        {"new, Yes, cancelled", true, "Yes", "", {"close script.txt"}, 1},
    };
    const QString opened = Touch("a.txt");
    for (const CloseCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without a kept.txt left behind by an earlier case.
        QFile::remove(PathOf("kept.txt"));
        dialogs->files.clear();
        dialogs->questions.clear();
        auto fm = MakeScript();
        // The initial folder decides where StartNew names the new script.
        Action<TWidestringAction>(*fm, "waInitialDir")->SetValue(dir.path());
        if (c.newFile)
            fm->StartNew();
        else
            fm->OpenName(opened);
        fm->Modified = true;
        log.clear();
        // The stub's only answer to the save question; the chosen name is null when the case
        // cancels the save dialog.
        dialogs->labels = QStringList{c.answer};
        dialogs->chosen = c.saveAs.isEmpty() ? QString() : PathOf(c.saveAs);

        fm->CloseCurrent();

        EXPECT_EQ(dialogs->questions, QStringList({saveQuestion}));
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(dialogs->files.size(), c.saveDialogs);
        EXPECT_EQ(fm->State(), TFichierMan::fsNone);
        EXPECT_FALSE(fm->Modified);
    }
}

// With no dialog service able to answer, the close goes ahead and the changes are not saved.
TEST_F(FileManagerTest, WithoutAnyoneToAnswerAModifiedFileIsClosedUnsaved)
{
    DialogService::Install(nullptr); // the offscreen platform's own service
    auto fm = MakeScript();
    fm->OpenName(Touch("a.txt"));
    fm->Modified = true;
    log.clear();
    fm->CloseCurrent();
    EXPECT_EQ(log, QStringList({"close a.txt"}));
}

struct NewCase {
    const char *what;
    QString initialFolder;
    QString newFileName;
    QString defaultExtension;
    QString expected;
};

// The new name is the initial folder, one "/", then NewFileName with its extension replaced or
// added. For example "/s" and "macro.pas" give "/s/macro.txt", and "/s.d" with "macro" gives
// "/s.d/macro.txt", so a dot in the folder is not taken for an extension. An empty folder gives
// "/script.txt", and a folder ending in "/" does not get it doubled.
TEST_F(FileManagerTest, ANewFileIsNamedInTheInitialFolderWithTheDefaultExtension)
{
    const NewCase cases[] = {
        {"usual", "/home/ann/scripts", "script.txt", ".txt", "/home/ann/scripts/script.txt"},
        {"folder with its slash", "/home/ann/scripts/", "script.txt", ".txt", "/home/ann/scripts/script.txt"},
        {"extension replaced", "/s", "macro.pas", ".txt", "/s/macro.txt"},
        {"extension added", "/s", "macro", ".txt", "/s/macro.txt"},
        {"dot in the folder only", "/s.d", "macro", ".txt", "/s.d/macro.txt"},
        {"no initial folder", "", "script.txt", ".txt", "/script.txt"},
    };
    for (const NewCase &c : cases) {
        SCOPED_TRACE(c.what);
        auto fm = Make(ActionCatalogue::List::ficman_script);
        fm->NewFileName = c.newFileName;
        fm->DefaultExtension = c.defaultExtension;
        Action<TWidestringAction>(*fm, "waInitialDir")->SetValue(c.initialFolder);
        // Set before the command to show that a new file starts unmodified; with no current file
        // the only host call is "new".
        fm->Modified = true;
        log.clear();
        Action<TNopeAction>(*fm, "naNewFile")->Apply();
        EXPECT_EQ(fm->CurrentName(), c.expected);
        EXPECT_EQ(fm->State(), TFichierMan::fsNew);
        EXPECT_EQ(log, QStringList({"new"}));
        EXPECT_FALSE(fm->Modified);
        EXPECT_EQ(Recent(*fm), Listed({})) << "a new file is not recent until saved";
    }
}

// The script manager's new file stays fsNew even though script.txt already exists on disk. The
// main manager's naNewFile only closes the current file and leaves state fsNone.
TEST_F(FileManagerTest, ANewFileOfAnExistingNameIsStillNewAndOnlyExistingFilesMeansNoNewFile)
{
    auto script = MakeScript();
    Action<TWidestringAction>(*script, "waInitialDir")->SetValue(dir.path());
    Touch("script.txt");
    script->StartNew();
    EXPECT_EQ(script->State(), TFichierMan::fsNew);

    auto main = MakeMain();
    main->OpenName(Touch("clip.mp4"));
    log.clear();
    Action<TNopeAction>(*main, "naNewFile")->Apply();
    EXPECT_EQ(log, QStringList({"close clip.mp4"}));
    EXPECT_EQ(main->State(), TFichierMan::fsNone);
}

// Setting waCurrentFileName only records the name and picks the state from the disk: fsExisting if
// the file is there, fsNew if not, fsNone if the name is empty. The host is not called and the
// recent list stays empty.
TEST_F(FileManagerTest, SettingTheCurrentNameLoadsNothing)
{
    auto fm = MakeScript();
    const QString existing = Touch("a.txt");
    auto *current = Action<TWidestringAction>(*fm, "waCurrentFileName");
    const std::pair<QString, State> cases[] = {
        {existing, TFichierMan::fsExisting},
        {PathOf("later.txt"), TFichierMan::fsNew},
        {"", TFichierMan::fsNone},
    };
    for (const auto &[name, state] : cases) {
        current->SetValue(name);
        EXPECT_EQ(fm->CurrentName(), name);
        EXPECT_EQ(fm->State(), state) << name.toStdString();
    }
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(Recent(*fm), Listed({}));
}

// The open dialog starts in the initial folder without the trailing "/" that was set, and its
// filter comes from the script's ".txt". A chosen file closes the current one, then opens. A
// cancelled dialog, or no dialog service at all, leaves the same file open.
TEST_F(FileManagerTest, TheOpenCommandAsksForAFileAndAHeadlessRunCancels)
{
    auto fm = MakeScript();
    Action<TWidestringAction>(*fm, "waInitialDir")->SetValue(dir.path() + "/");
    const QString first = Touch("first.txt");
    const QString second = Touch("second.txt");
    fm->OpenName(first);
    log.clear();
    auto *open = Action<TWidestringAction>(*fm, "waOpenFile");

    dialogs->chosen = second;
    open->DoExecute();
    ASSERT_EQ(dialogs->files.size(), 1);
    EXPECT_EQ(dialogs->files[0].kind, "open");
    EXPECT_EQ(dialogs->files[0].title, "Select the file to open");
    EXPECT_EQ(dialogs->files[0].where, dir.path());
    EXPECT_EQ(dialogs->files[0].filter, "Macro Files (*.txt);;All files (*)");
    EXPECT_EQ(log, QStringList({"close first.txt", "open second.txt"}));

    dialogs->chosen.clear();
    open->DoExecute();
    DialogService::Install(nullptr);
    open->DoExecute();
    EXPECT_EQ(log, QStringList({"close first.txt", "open second.txt"}))
        << "a cancelled dialog changes nothing";
    EXPECT_EQ(fm->CurrentName(), second);
}

struct SaveAsCase {
    const char *what;
    TConfirmType deleteExisting;
    bool targetExists;
    QString answer; // to the overwrite question
    bool asked;
    bool saved;
};

// ctAlways overwrites an existing target without asking, and ctNever refuses it. ctAskif asks only
// when the target exists and saves only on Yes. A free name is saved under every rule. The dialog
// proposes source_001.txt, the first free numbered name. A refused save keeps the old name,
// Modified and the recent list.
TEST_F(FileManagerTest, SavingUnderANewNameFollowsTheOverwriteRule)
{
    const SaveAsCase cases[] = {
        {"free name, ask", ctAskif, false, "", false, true},
        {"free name, never", ctNever, false, "", false, true},
        {"existing, always", ctAlways, true, "", false, true},
        {"existing, never", ctNever, true, "", false, false},
        {"existing, ask, Yes", ctAskif, true, "Yes", true, true},
        {"existing, ask, No", ctAskif, true, "No", true, false},
    };
    for (const SaveAsCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the target left by the previous case, so the free-name cases really find it
        // absent.
        QFile::remove(PathOf("target.txt"));
        const QString source = Touch("source.txt");
        const QString target = c.targetExists ? Touch("target.txt") : PathOf("target.txt");
        auto fm = MakeScript();
        fm->DeleteExisting = c.deleteExisting;
        fm->OpenName(source);
        fm->Modified = true;
        log.clear();
        dialogs->questions.clear();
        dialogs->files.clear();
        dialogs->chosen = target;
        dialogs->labels = QStringList{c.answer};

        Action<TWidestringAction>(*fm, "waSaveFileAs")->DoExecute();

        ASSERT_EQ(dialogs->files.size(), 1);
        EXPECT_EQ(dialogs->files[0].title, "Select the target file");
        EXPECT_EQ(dialogs->files[0].where, PathOf("source_001.txt")) << "the existing name is not proposed";
        EXPECT_EQ(dialogs->questions,
                  c.asked ? QStringList{"Do you want to overwrite the existing file:\n" + target + " ?"}
                          : QStringList());
        if (c.saved) {
            EXPECT_EQ(log, QStringList({"save target.txt"}));
            EXPECT_EQ(fm->CurrentName(), target);
            EXPECT_FALSE(fm->Modified);
            EXPECT_EQ(Recent(*fm), Listed({"target.txt"})) << "the new name replaces the old";
        } else {
            EXPECT_TRUE(log.isEmpty());
            EXPECT_EQ(fm->CurrentName(), source);
            EXPECT_TRUE(fm->Modified);
            EXPECT_EQ(Recent(*fm), Listed({"source.txt"}));
        }
    }
}

// A save the host could not make (a full disk, a folder it may not write in) leaves the changes
// marked, so that closing still offers to save them, and the file keeps its name.
TEST_F(FileManagerTest, AFailedSaveKeepsTheChangesAndTheName)
{
    const QString source = Touch("source.txt");
    auto fm = MakeScript();
    fm->OpenName(source);
    fm->OnSaveFile = [](const QString &) { return false; };
    // A null target runs SaveCurrent and a path runs SaveCurrentAs, both against a saver that
    // always fails.
    for (const QString &target : {QString(), PathOf("target.txt")}) {
        SCOPED_TRACE(target.toStdString());
        fm->Modified = true;
        if (target.isEmpty())
            fm->SaveCurrent();
        else
            fm->SaveCurrentAs(target);
        EXPECT_TRUE(fm->Modified);
        EXPECT_EQ(fm->CurrentName(), source);
        EXPECT_EQ(fm->State(), TFichierMan::fsExisting);
        EXPECT_EQ(Recent(*fm), Listed({"source.txt"}));
    }
}

// The save dialog proposes the initial folder plus "script.txt". A name typed without an extension
// gets ".txt". The saved file goes to the front of the recent list ahead of the two older files,
// which keep their order.
TEST_F(FileManagerTest, SavingANewFileNamesItFirstAndKeepsTheOtherRecentFiles)
{
    auto fm = MakeScript();
    Action<TWidestringAction>(*fm, "waInitialDir")->SetValue(dir.path());
    fm->OpenName(Touch("older.txt"));
    fm->OpenName(Touch("old.txt"));
    fm->StartNew();
    log.clear();
    auto *save = Action<TNopeAction>(*fm, "naSaveFile");

    dialogs->chosen = PathOf("typed"); // no extension typed: the default one is added
    save->DoExecute();
    EXPECT_EQ(dialogs->files.size(), 1);
    EXPECT_EQ(dialogs->files.value(0).where, PathOf("script.txt"));
    EXPECT_EQ(log, QStringList({"save typed.txt"}));
    EXPECT_EQ(fm->State(), TFichierMan::fsExisting);
    EXPECT_EQ(Recent(*fm), Listed({"typed.txt", "old.txt", "older.txt"}));

    // Once the file exists, Save writes it under its own name with no dialog.
    save->DoExecute();
    EXPECT_EQ(dialogs->files.size(), 1) << "an existing file is saved under its own name";
    EXPECT_EQ(log, QStringList({"save typed.txt", "save typed.txt"}));
}

// With no saver, Save as shows no dialog. With a saver but no current file, Save as, Save and
// SaveCurrentAs all do nothing, so the log keeps only the main manager's open.
TEST_F(FileManagerTest, SaveCommandsNeedASaverAndACurrentFile)
{
    auto main = MakeMain();
    main->OnSaveFile = nullptr; // as in the main window
    main->OpenName(Touch("clip.mp4"));
    dialogs->chosen = PathOf("copy.mp4");
    Action<TWidestringAction>(*main, "waSaveFileAs")->DoExecute();
    EXPECT_TRUE(dialogs->files.isEmpty());

    auto script = MakeScript();
    Action<TWidestringAction>(*script, "waSaveFileAs")->DoExecute();
    Action<TNopeAction>(*script, "naSaveFile")->DoExecute();
    script->SaveCurrentAs(PathOf("direct.txt"));
    EXPECT_TRUE(dialogs->files.isEmpty());
    EXPECT_EQ(log, QStringList({"open clip.mp4"})) << "with no current file nothing is saved";
}

// The file names to create, the name to look up, and the free name expected.
struct FreeNameCase {
    QStringList existing;
    QString name;
    QString expected;
};

// NextFreeName returns a free name unchanged. Otherwise it drops a trailing "_" and exactly three
// digits, then tries _001, _002 and so on. For example, with test_004 and test_001 present, "test"
// becomes test_001 (taken) and then test_002, which is free. "x_12" and "x_1a2" are kept whole, so
// the result is x_12_001; "data" has no extension and "i.v" is a folder, so neither loses a
// suffix. With _001 to _999 all taken, the next is v_1000.
TEST_F(FileManagerTest, TheSaveDialogProposesTheFirstFreeNumberedName)
{
    const FreeNameCase cases[] = {
        {{}, "a/name.ext", "a/name.ext"},
        {{"b/name.ext"}, "b/name.ext", "b/name_001.ext"},
        {{"c/name.ext", "c/name_001.ext"}, "c/name.ext", "c/name_002.ext"},
        {{"d/name_007.ext"}, "d/name_007.ext", "d/name_001.ext"},
        {{"e/test_004.txt", "e/test_001.txt"}, "e/test_004.txt", "e/test_002.txt"},
        {{"f/x_12.txt"}, "f/x_12.txt", "f/x_12_001.txt"},
        {{"g/x_1a2.txt"}, "g/x_1a2.txt", "g/x_1a2_001.txt"},
        {{"h/data"}, "h/data", "h/data_001"},
        {{"i.v/data"}, "i.v/data", "i.v/data_001"},
    };
    for (const FreeNameCase &c : cases) {
        for (const QString &name : c.existing)
            Touch(name);
        EXPECT_EQ(TFichierMan::NextFreeName(PathOf(c.name)), PathOf(c.expected)) << c.name.toStdString();
    }
    for (int n = 1; n <= 999; ++n)
        Touch(QStringLiteral("j/v_%1.txt").arg(n, 3, 10, QLatin1Char('0')));
    EXPECT_EQ(TFichierMan::NextFreeName(PathOf("j/v_500.txt")), PathOf("j/v_1000.txt"));
}

// Checks the caption and hint of 13 actions. Both ends of the recent commands share one hint, and
// the recent-name entry has none. The manager holds 30 actions and keeps 50 recent names.
TEST_F(FileManagerTest, CommandsCarryTheirCaptionsAndHints)
{
    auto fm = MakeMain();
    const std::tuple<const char *, const char *, const char *> texts[] = {
        {"naNewFile", "New...", "Open a new file"},
        {"waOpenFile", "Open...", "Open a file"},
        {"waCurrentFileName", "Current File", "File currently open"},
        {"baOpenLastFile", "Previous File", "Open the previous file at start"},
        {"waInitialDir", "Initial Folder",
         "If you change this folder, then files to open will be searched in it"},
        {"naPasteFile", "Paste", "Paste a file"},
        {"naSaveFile", "Save", "Save the current file"},
        {"waSaveFileAs", "Save as...", "Name and save the current file"},
        {"naCloseFile", "Close", "Close the selected file"},
        {"naParentFolder", "Parent folder", "Open the parent folder of the selected file"},
        {"naRecent1", "1", "Open the recent file"},
        {"naRecent10", "10", "Open the recent file"},
        {"waRecentFilename7", "Filename7", ""},
    };
    for (const auto &[name, caption, hint] : texts) {
        const TCustomAbstractAction *action = fm->FindByInternalId(name);
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->Caption(), caption) << name;
        EXPECT_EQ(action->Hint(), hint) << name;
    }
    EXPECT_EQ(fm->Actions().size(), 30);
    EXPECT_EQ(fm->RecentLength(), 50);
}

// The folder dialog opens at "" because no initial folder is set yet. The chosen folder becomes
// InitialFolder, and a cancelled dialog keeps the previous one.
TEST_F(FileManagerTest, TheInitialFolderCommandAsksForAFolder)
{
    auto fm = MakeScript();
    auto *initialDir = Action<TWidestringAction>(*fm, "waInitialDir");
    dialogs->chosen = PathOf("scripts");
    initialDir->DoExecute();
    ASSERT_EQ(dialogs->files.size(), 1);
    EXPECT_EQ(dialogs->files[0].title, "Select a folder");
    EXPECT_EQ(dialogs->files[0].where, "");
    EXPECT_EQ(fm->InitialFolder(), PathOf("scripts"));
    dialogs->chosen.clear();
    initialDir->DoExecute();
    EXPECT_EQ(fm->InitialFolder(), PathOf("scripts")) << "cancelled: unchanged";
}

} // namespace
