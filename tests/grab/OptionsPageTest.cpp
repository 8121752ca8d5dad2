// The settings page writes its settings through their actions and shows every change of them,
// whoever makes it (scripts, the command line, stored preferences).
#include "GrabWindow.h"

#include "framework/KSAppliMan.h"
#include "framework/OptionsFrame.h"
#include "framework/PrefsModeChoice.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

TEST_F(GrabWindow, TheSettingsPageWritesItsSettingsAndShowsTheirChanges)
{
    // OptionsFrame() returns the page as a generic frame; the cast is dereferenced unchecked, so
    // the test relies on that frame being a TOptionsFrame.
    auto &page = *qobject_cast<TOptionsFrame *>(form->am->OptionsFrame());
    const struct {
        QCheckBox *box;
        const char *setting;
    } flags[] = {{page.cbUsePrivateFilters, "baUsePrivateFilters"},
                 {page.cbRAZwhenOpenFile, "baRAZWhenOpenFile"},
                 {page.cbConfirmerImage, "baConfirmerImage"},
                 {page.cbSauverQuandClic, "baSauverQuandClic"}};
    // Each box is checked three ways: it starts in agreement with its setting, a click writes the
    // setting, and a change made straight to the setting moves the box back.
    for (const auto &f : flags) {
        TBooleanAction &setting = Flag(f.setting);
        EXPECT_EQ(f.box->isChecked(), setting.Value()) << f.setting;
        f.box->click();
        EXPECT_EQ(setting.Value(), f.box->isChecked()) << f.setting;
        setting.SetValue(!setting.Value());
        EXPECT_EQ(f.box->isChecked(), setting.Value()) << f.setting;
    }

    // Seek precision is a check action of the navigation manager rather than a boolean setting, so
    // it is read with Checked() and changed with Toggle().
    auto &precise = Get<TCheckAction>("caSeekPrecision", L::NavMan);
    EXPECT_EQ(page.cbNavPrecise->isChecked(), precise.Checked());
    page.cbNavPrecise->click();
    EXPECT_EQ(precise.Checked(), page.cbNavPrecise->isChecked());
    precise.Toggle();
    EXPECT_EQ(page.cbNavPrecise->isChecked(), precise.Checked());

    const struct {
        QSpinBox *box;
        const char *setting;
    } numbers[] = {{page.seSeekPrepos, "iaSeekPrepos"}, {page.sePictureCache, "iaPictureCache"}};
    for (const auto &n : numbers) {
        auto &setting = Get<TIntegerAction>(n.setting, L::NavMan);
        EXPECT_EQ(n.box->value(), setting.Value()) << n.setting;
        // 2500 and 300 have to fall inside both spin boxes' ranges, or QSpinBox would clamp them
        // and the comparisons would fail.
        n.box->setValue(2500);
        EXPECT_EQ(setting.Value(), 2500) << n.setting;
        setting.SetValue(300);
        EXPECT_EQ(n.box->value(), 300) << n.setting;
    }

    // The folder is stored with its final separator, as the decoders' names are appended to it.
    page.dePrivateFolder->setText("/opt/decoders");
    // setText() does not emit editingFinished, and the page writes the setting on that signal, so
    // the test emits it by hand.
    emit page.dePrivateFolder->editingFinished();
    EXPECT_EQ(Text("waPrivateFolder").Value(), "/opt/decoders/");
    Text("waPrivateFolder").SetValue("/usr/lib/kestrin/");
    EXPECT_EQ(page.dePrivateFolder->text(), "/usr/lib/kestrin/");

    // The fixture starts in portable mode; the first radio button found on the group is the one
    // that selects the registry.
    EXPECT_EQ(page.rgSavePrefs->Mode(), spPortable);
    page.rgSavePrefs->findChildren<QRadioButton *>().first()->click();
    EXPECT_EQ(form->gp.Mode(), spRegistre);
    form->gp.SetMode(spNone);
    EXPECT_EQ(page.rgSavePrefs->Mode(), spNone);
}

// Opening a video shows it: the settings or about page over the window goes.
TEST_F(GrabWindow, OpeningAVideoClosesTheSettingsPage)
{
    // Checking this action of the application manager shows the settings frame over the window.
    auto &settings = Get<TCheckAction>("caOptions", L::am);
    settings.SetChecked(true);
    ASSERT_FALSE(form->am->OptionsFrame()->isHidden());
    // The file does not exist; only the closing of the settings page is checked, so the result of
    // the open is ignored.
    form->ficmanOpenFile(folder + "missing.avi");
    EXPECT_FALSE(settings.Checked());
    EXPECT_TRUE(form->am->OptionsFrame()->isHidden());
}
