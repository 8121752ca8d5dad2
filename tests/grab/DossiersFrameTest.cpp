// The image settings panel and the settings it edits always agree, whichever side changes.
#include "GrabWindow.h"

#include "grab/DossiersFrame.h"
#include "grab/ExtraireFrame.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

// Reading only: each control is compared with the settings the window loaded at start, including
// the quality label, which shows the slider's number as text.
TEST_F(GrabWindow, ImageSettingsPanelShowsTheLoadedSettings)
{
    const TDossiersFrame &panel = *form->SaveImagesFrame;
    EXPECT_EQ(panel.deDossierSave->text(), Pictures());
    EXPECT_EQ(panel.NomRacineEdit->text(), "Kestrin");
    EXPECT_TRUE(panel.rbUtiliserRacine->isChecked());
    EXPECT_FALSE(panel.cbLimiterLongueur->isChecked());
    EXPECT_EQ(panel.RacineLengthEdit->text(), "8");
    EXPECT_TRUE(panel.rbTimestamp->isChecked());
    EXPECT_EQ(panel.DigitsEdit->value(), 3);
    EXPECT_EQ(panel.seNextNum->value(), 1);
    EXPECT_TRUE(panel.rbBmp->isChecked());
    EXPECT_EQ(panel.TrackBar1->value(), 50);
    EXPECT_EQ(panel.labQuality->text(), "50");

    // Applying the command records panel 1 as the active one, shows this panel and hides the
    // extraction panel, so the stored choice and the visible panel agree.
    Command("naShowSaveImagesFrame").Apply();
    EXPECT_EQ(Number("iaPanneauActif").Value(), 1);
    EXPECT_TRUE(panel.isVisibleTo(form.get()));
    EXPECT_FALSE(form->ExtraireFrame->isVisibleTo(form.get()));
}

TEST_F(GrabWindow, ImageSettingsPanelControlsSetTheirSettings)
{
    TDossiersFrame &panel = *form->SaveImagesFrame;
    const QString other = folder + "other/";
    panel.deDossierSave->setText(other);
    // setText alone does not commit the folder; only editingFinished writes it, whereas the root
    // name below is written on every text change.
    emit panel.deDossierSave->editingFinished();
    EXPECT_EQ(Text("waDossierSave").Value(), other);
    panel.NomRacineEdit->setText("Dune");
    EXPECT_EQ(Text("waDefaultRacine").Value(), "Dune");
    panel.rbUtiliserNomVideo->click();
    EXPECT_EQ(Number("iaNomFichierImage").Value(), 1);
    panel.cbLimiterLongueur->click();
    EXPECT_TRUE(Flag("baLimiterLongueur").Value());
    // The length setting takes the trimmed number typed, and 0 for anything that is not a number
    // or is empty, while the field keeps the raw text, so writing the setting back must not
    // reformat it.
    for (const auto &[typed, length] : {std::pair{"4", 4}, {" 6 ", 6}, {"x4", 0}, {"", 0}}) {
        panel.RacineLengthEdit->setText(typed);
        EXPECT_EQ(Number("iaRacineLength").Value(), length) << typed;
        EXPECT_EQ(panel.RacineLengthEdit->text(), typed) << "what was typed stays";
    }
    // Length 4 is restored so the next path check is predictable: the video name
    // "holiday.2010.avi" cut to 4 letters gives "holi".
    panel.RacineLengthEdit->setText("4");
    panel.rbNumero->click();
    EXPECT_EQ(Number("iaImageAjouter").Value(), 1);
    panel.DigitsEdit->setValue(5);
    EXPECT_EQ(Number("iaDigits").Value(), 5);
    panel.seNextNum->setValue(42);
    EXPECT_EQ(Number("iaNextNum").Value(), 42);
    panel.rbJpeg->click();
    EXPECT_EQ(Number("iaImageExtension").Value(), 1);
    panel.TrackBar1->setValue(80);
    EXPECT_EQ(Number("iaJpegCompressionQuality").Value(), 80);
    EXPECT_EQ(panel.labQuality->text(), "80");
    // Traced: folder other, video name limited to "holi", number 42 padded to 5 digits gives
    // "_00042", and JPEG gives ".jpg".
    EXPECT_EQ(form->Session().NextImagePath(), other + "holi_00042.jpg");
    panel.rbPng->click();
    EXPECT_EQ(Number("iaImageExtension").Value(), 2);
    EXPECT_EQ(form->Session().NextImagePath(), other + "holi_00042.png");

    // The stubbed folder dialog answers with this path, which is stored with a trailing separator;
    // an empty answer acts as a cancel.
    dialogs->folderChoice = folder + "chosen";
    panel.deDossierSaveBrowse->click();
    EXPECT_EQ(Text("waDossierSave").Value(), folder + "chosen/") << "the chosen folder with its separator";
    EXPECT_EQ(panel.deDossierSave->text(), folder + "chosen/");
    dialogs->folderChoice.clear();
    panel.deDossierSaveBrowse->click();
    EXPECT_EQ(Text("waDossierSave").Value(), folder + "chosen/") << "a cancelled dialog changes nothing";
}

TEST_F(GrabWindow, ImageSettingsPanelFollowsSettingsChangedElsewhere)
{
    const TDossiersFrame &panel = *form->SaveImagesFrame;
    Text("waDossierSave").SetValue("/elsewhere/");
    EXPECT_EQ(panel.deDossierSave->text(), "/elsewhere/");
    Text("waDefaultRacine").SetValue("Mars");
    EXPECT_EQ(panel.NomRacineEdit->text(), "Mars");
    Number("iaNomFichierImage").SetValue(1);
    EXPECT_TRUE(panel.rbUtiliserNomVideo->isChecked());
    Flag("baLimiterLongueur").SetValue(true);
    EXPECT_TRUE(panel.cbLimiterLongueur->isChecked());
    Number("iaRacineLength").SetValue(12);
    EXPECT_EQ(panel.RacineLengthEdit->text(), "12");
    Command("naAjouterNumero").Apply();
    EXPECT_TRUE(panel.rbNumero->isChecked());
    // Value 5 has no radio button of its own, so both numbering buttons end up unchecked.
    Number("iaImageAjouter").SetValue(5);
    EXPECT_FALSE(panel.rbNumero->isChecked());
    EXPECT_FALSE(panel.rbTimestamp->isChecked());
    Number("iaDigits").SetValue(6);
    EXPECT_EQ(panel.DigitsEdit->value(), 6);
    Number("iaNextNum").SetValue(77);
    EXPECT_EQ(panel.seNextNum->value(), 77);
    // Here the value 5 checks the JPEG button, as 1 does; the extension commands then move the
    // check between buttons.
    Number("iaImageExtension").SetValue(5);
    EXPECT_TRUE(panel.rbJpeg->isChecked());
    Command("naPngExtension").Apply();
    EXPECT_TRUE(panel.rbPng->isChecked());
    EXPECT_FALSE(panel.rbJpeg->isChecked());
    Command("naBmpExtension").Apply();
    EXPECT_TRUE(panel.rbBmp->isChecked());
    EXPECT_FALSE(panel.rbPng->isChecked());
    Number("iaJpegCompressionQuality").SetValue(33);
    EXPECT_EQ(panel.TrackBar1->value(), 33);
    EXPECT_EQ(panel.labQuality->text(), "33");
    // Each SetValue above moved a control; the controls' change signals must not write a different
    // value back.
    EXPECT_EQ(Number("iaNextNum").Value(), 77) << "showing a value never writes it back changed";
    EXPECT_EQ(Number("iaDigits").Value(), 6);
}
