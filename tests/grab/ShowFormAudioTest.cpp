/*
 * Checks the main window with sound: a sound-only file and a video with sound are opened through
 * the file manager, and the test checks the volume commands, the volume gauge, the information
 * labels and the position while playing. It also checks that the volume and mute are written to
 * the ini file when the window closes, and read back by a new window. Open builds a fresh window
 * before each open. VolumeCommandsEnabled reads the three volume commands together.
 */
#include "GrabWindow.h"

#include "framework/IniPreferencesMan.h"
#include "grab/TextGauge.h"
#include "media/NavMan.h"
#include "output/AudioMan.h"
#include "support/MediaFacts.h"
#include "support/ProcessEvents.h"
#include "support/TestMedia.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>

namespace
{

class ShowFormAudio : public GrabWindow
{
  protected:
    // Replaces any earlier window, so that each open starts from a fresh window and the stored
    // preferences.
    bool Open(const char *file)
    {
        form = OpenWindow();
        return form->ficmanOpenFile(TestMedia::Path(file));
    }
    // The three commands must switch together, and a mixed state fails the expectation; the result
    // is true only when all three are on.
    bool VolumeCommandsEnabled()
    {
        bool all = true, none = true;
        for (const char *name : {"caMute", "naIncVolume", "naDecVolume"}) {
            const bool on = form->ActionList(L::audman).FindByInternalId(name)->isEnabled();
            all = all && on;
            none = none && !on;
        }
        EXPECT_TRUE(all || none);
        return all;
    }
};

} // namespace

// A sound file alone opens, shows its format and decoder, plays on the graph's own clock, and the
// volume controls come with it; the grab commands stay off.
TEST_F(ShowFormAudio, SoundAloneOpensAndPlays)
{
    ASSERT_FALSE(VolumeCommandsEnabled());
    ASSERT_TRUE(Open(MediaFacts::ToneWav.file));
    EXPECT_TRUE(VolumeCommandsEnabled());
    EXPECT_FALSE(form->VolumeGauge->isHidden());
    EXPECT_FALSE(Command("naGrab").isEnabled());
    EXPECT_EQ(form->audman->Status(), asAudioOn);
    EXPECT_EQ(form->labDecoderAudio->text(), QStringLiteral("No audio decoder")) << "PCM needs none";
    EXPECT_EQ(form->labDecoderVideo->text(), QStringLiteral("No Video Decoder"));
    EXPECT_FALSE(form->PanelHaut->isHidden());
    // The 3 s tone is shown with hundredths of a second in the last field, as there are no frames
    // to count.
    EXPECT_EQ(form->DureeLab->text(), QStringLiteral("0:00:03:00")) << "hundredths of a second";

    QElapsedTimer played;
    played.start();
    Get<TCheckAction>("caPlay", L::NavMan).SetChecked(true);
    ProcessEventsFor(1200);
    EXPECT_EQ(form->labFormatAudio->text(), QStringLiteral("PCM 48000Hz 16bits  stereo"));
    // The sound device takes a quarter of a second ahead of what is heard.
    const int64_t position = form->NavMan->CurrentPosition();
    // Positions are in 100 ns units: 3,000,000 is 0.3 s. The upper bound is elapsed ms plus 400
    // ms, times 10,000; after 1200 ms that is 16,000,000, which leaves room for the device's lead.
    EXPECT_GT(position, 3'000'000) << "the position follows the sound";
    EXPECT_LT(position, (played.elapsed() + 400) * 10'000);
    // Ten characters, the length of a text such as "0:00:03:00".
    EXPECT_EQ(form->PositionEdit->text().size(), 10) << form->PositionEdit->text().toStdString();

    form->ficmanCloseFile(TestMedia::Path(MediaFacts::ToneWav.file));
    EXPECT_FALSE(VolumeCommandsEnabled());
    EXPECT_TRUE(form->VolumeGauge->isHidden());
    EXPECT_EQ(form->labFormatAudio->text(), QStringLiteral("No Audio"));
    EXPECT_EQ(form->audman->Status(), asNoAudio);
}

// The needle follows the volume setting and the volume keys, muted or not; the stored volume is
// the one set, also while muted.
TEST_F(ShowFormAudio, VolumeGaugeFollowsTheSettingAndIsStored)
{
    ASSERT_TRUE(Open(MediaFacts::H264Aac.file));
    EXPECT_TRUE(form->labDecoderAudio->text().startsWith("FFmpeg Audio Decoder (aac"))
        << form->labDecoderAudio->text().toStdString();
    auto &volume = Get<TIntegerAction>("iaVolume", L::audman);
    // The gauge shows the value divided by 100, so 5000 reads as 50%.
    EXPECT_EQ(volume.Value(), 5000);
    EXPECT_EQ(form->VolumeGauge->Text(), QStringLiteral("50%"));
    Get<TNopeAction>("naIncVolume", L::audman).Apply();
    // One press of the volume-up command adds 1000.
    EXPECT_EQ(form->VolumeGauge->Progress(), 6000);
    Get<TCheckAction>("caMute", L::audman).SetChecked(true);
    // Set while muted, the volume still moves the gauge and is the value stored.
    volume.SetValue(3000);
    EXPECT_EQ(form->VolumeGauge->Text(), QStringLiteral("30%"));
    int32_t attenuation = 0;
    ASSERT_EQ(form->NavMan->GraphBuilder->get_Volume(attenuation), S_OK);
    // While muted the graph gets the lowest attenuation, even though the setting stays 3000.
    EXPECT_EQ(attenuation, -10000);

    // Saving at closing must be on, so that destroying the window writes the ini file.
    ASSERT_TRUE(form->gp.SaveAtClosing());
    form.reset();
    const QStringList ini = TIniPreferencesMan::DecodeLines(Contents(folder + "Kestrin.ini"));
    EXPECT_TRUE(ini.contains("Volume=3000"));
    EXPECT_TRUE(ini.contains("Mute=True"));
    EXPECT_TRUE(ini.contains("[ShowForm\\AudioDecoders\\dc0]")) << ini.join('\n').toStdString();

    // A new window reads the stored volume and mute back and shows them on the gauge.
    form = OpenWindow();
    EXPECT_EQ(form->audman->GetVolume(), 3000);
    EXPECT_TRUE(form->audman->Muted());
    EXPECT_EQ(form->VolumeGauge->Progress(), 3000);
}
