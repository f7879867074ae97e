// A run honours what the options editor wrote: the editor's handlers write
// the options files of an audio and a subtitle companion, the merge loop puts
// the video through the real ffprobe and mkvmerge, and mkvmerge's
// identification of the output shows the values.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "engine/batch_loops.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "tests/engine/batch_fixture.h"
#include "trackoptions/option_boxes.h"
#include "trackoptions/options_editor.h"
#include "trackoptions/shared_state.h"

using namespace ostrevin;
using namespace ostrevin::test;
using namespace ostrevin::trackoptions;

namespace {

class EditorRun : public BatchFixture {
 protected:
  // Opens the editor of one kind, selects the row of media, gives the boxes
  // the values (an empty one stays grey) and applies, then closes.
  void edit(bool audio, const QString& media, const QStringList& values) {
    seams->modalHandlers.insert(S("frm_OptionsFiles"), [&] {
      OptionsFiles_Activate();
      forms::ListControl& list = *forms::windows().frm_OptionsFiles.lvw_Files;
      for (int i = 0; i < list.listCount(); ++i) list.setSelected(i, list.item(i) == media);
      lvw_Files_Click();
      ASSERT_EQ(trackopts().capturedCount, 1);
      const QVector<Value_Box> boxes = Value_Boxes();
      for (qsizetype i = 0; i < boxes.size(); ++i) {
        Box_GotFocus(boxes[i].box);
        Set_Box_Text(boxes[i].box, values[i]);
        Box_LostFocus(boxes[i].box);
      }
      btn_Apply_Click();
      btn_Close_Click();
    });
    ASSERT_TRUE(audio ? Edit_Audio_Options_Files() : Edit_Subtitle_Options_Files());
  }
};

TEST_F(EditorRun, TheRunTakesTheValuesTheEditorWrote) {
  makeVideo(videos + S("Film.mp4"), 2);
  QString error;
  ASSERT_TRUE(Media::audio(videos + S("Film.commentary.ac3"), 2, {}, {}, &error)) << error.toStdString();
  ASSERT_TRUE(Media::srt(videos + S("Film.notes.srt"), {S("one"), S("two")}));

  const QString title = S("Part 1 = Intro «commentaire» 日本語");
  edit(true, S("Film.commentary.ac3"), {title, S("French (fre)"), S("yes"), S("yes"), S("200")});
  edit(false, S("Film.notes.srt"), {S("Notes = signs"), S("German (ger)"), S("no"), S("yes"), QString()});
  EXPECT_EQ(readBytes(videos + S("Film.commentary.ac3.opt")),
            (S("Title=") + title + S("\r\nLanguage=French (fre)\r\nDefault=yes\r\nForced=yes\r\nDelay=200\r\n")).toUtf8());
  EXPECT_EQ(readBytes(videos + S("Film.notes.srt.opt")),
            QByteArray("Title=Notes = signs\r\nLanguage=German (ger)\r\nDefault=no\r\nForced=yes\r\n"));

  forms::StartformModel& w = forms::windows().Startform;
  w.chk_AddAudio->setValue(1);
  w.chk_UseAudioOpts->setValue(1);
  w.chk_AddSubs->setValue(1);
  w.chk_UseSubOpts->setValue(1);
  QStringList names = {S("Film.mp4")};
  ASSERT_TRUE(Run_Batch(names));

  const QJsonArray tracks = identify(target + S("Film.mkv")).value(S("tracks")).toArray();
  QJsonObject commentary, notes, ownAudio;  // the video's own audio is still there
  for (const QJsonValue& v : tracks) {
    const QJsonObject t = v.toObject();
    const QJsonObject p = t.value(S("properties")).toObject();
    if (t.value(S("codec")).toString() == S("AC-3")) commentary = p;
    if (t.value(S("type")).toString() == S("subtitles")) notes = p;
    if (t.value(S("type")).toString() == S("audio") && t.value(S("codec")).toString() != S("AC-3")) ownAudio = p;
  }
  ASSERT_FALSE(commentary.isEmpty()) << QJsonDocument(tracks).toJson().toStdString();
  EXPECT_EQ(commentary.value(S("track_name")).toString(), title);
  EXPECT_EQ(commentary.value(S("language")).toString(), S("fre"));
  EXPECT_TRUE(commentary.value(S("default_track")).toBool());
  EXPECT_TRUE(commentary.value(S("forced_track")).toBool());
  EXPECT_EQ(static_cast<qint64>(commentary.value(S("minimum_timestamp")).toDouble()), 200000000);

  ASSERT_FALSE(notes.isEmpty());
  EXPECT_EQ(notes.value(S("track_name")).toString(), S("Notes = signs"));
  EXPECT_EQ(notes.value(S("language")).toString(), S("ger"));
  EXPECT_FALSE(notes.value(S("default_track")).toBool());
  EXPECT_TRUE(notes.value(S("forced_track")).toBool());
  ASSERT_FALSE(ownAudio.isEmpty());
}

}  // namespace
