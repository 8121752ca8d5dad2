#include "FileManagerRig.h"

#include "files/WideDirectoryEdit.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>

// The browse button opens the folder dialog on the shown folder when it exists; a choice is
// shown with its "/" and reported, a cancel reports the folder unchanged.
TEST_F(FileManagerTest, FolderFieldBrowsesAndReports)
{
    TWideDirectoryEdit field;
    field.DialogTitle = "Save the images in";
    QSignalSpy after(&field, &TWideDialogEdit::AfterDialog);
    QSignalSpy abort(&field, &TWideDialogEdit::AbortDialog);
    field.SetFolder("/no/such/folder/");
    dialogs->chosen = PathOf("chosen");
    field.Button()->click();
    ASSERT_EQ(dialogs->files.size(), 1);
    EXPECT_EQ(dialogs->files[0].title, "Save the images in");
    EXPECT_EQ(dialogs->files[0].where, "") << "a missing folder is not offered";
    EXPECT_EQ(field.Folder(), PathOf("chosen") + "/");
    EXPECT_EQ(field.Edit()->text(), PathOf("chosen") + "/");
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after[0][0].toString(), PathOf("chosen") + "/");

    field.SetFolder(dir.path() + "/");
    dialogs->chosen.clear();
    field.Button()->click();
    EXPECT_EQ(dialogs->files[1].where, dir.path() + "/");
    ASSERT_EQ(abort.size(), 1);
    EXPECT_EQ(abort[0][0].toString(), dir.path() + "/");
    EXPECT_EQ(field.Folder(), dir.path() + "/");
}

// The field takes what the button leaves, at every size and button width.
TEST(FolderField, LaysOutTheFieldAndTheButton)
{
    TWideDirectoryEdit field;
    field.show();
    for (const auto &[width, button] : {std::pair{200, 21}, {300, 40}}) {
        field.SetButtonWidth(button);
        field.resize(width, 21);
        EXPECT_EQ(field.Edit()->geometry(), QRect(0, 1, width - button - 4, 19));
        EXPECT_EQ(field.Button()->geometry(), QRect(width - button - 4, 1, button, 17));
    }
}
