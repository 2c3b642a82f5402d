/*
 * Tests the language file "<number>.lng" that is read from the working folder when its number
 * matches the one given at start. Its [Translations] section sets hints and captions by control
 * name, and its [Messages] section replaces interface texts; other sections and unknown controls
 * are ignored. An empty caption keeps the text, while check boxes and pictures take only hints.
 * LoadDialogLanguage applies the same rules to a single dialog and returns false when no file
 * matches the number.
 */
#include "tests/ui/UiTestSupport.h"

#include "ui/common/LanguageFile.h"
#include "ui/common/TImage.h"
#include "core/app/TInterfaceTexts.h"
#include "ui/track/TJourneyTreeModel.h"
#include "core/datamodule/TdmVelmora.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QToolButton>

namespace trelvix::ui::test {

namespace {

class LanguageFile : public TWindowTest {
protected:
    // Writes into the work folder, which must happen before Start because the file is read during
    // the start.
    void WriteLanguageFile(const QString& name, const QByteArray& content) {
        QFile f(WorkPath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
};

// Lines end in CR LF. The cases cover an empty value, captions on controls that take only hints,
// an unknown control and a key in a section that is not read.
const QByteArray file1033 =
    "[Translations]\r\n"
    "ButtonDownload.Hint=Get log\r\n"
    "ButtonOpenFile.Caption=Open\r\n"
    "LabelPhotoDatetime.Caption=Aufnahme:\r\n"
    "LabelTotalDistance.Caption=\r\n"           // empty: the text stays
    "CheckBoxEnableManualDownload.Caption=no\r\n"  // a check box reads its hint only
    "ImageTimeZone.Caption=no\r\n"             // a picture reads its hint only
    "ImageTimeZone.Hint=Zone\r\n"
    "ComboBoxSpeedOver.Hint=Faster than\r\n"
    "NoSuchControl.Hint=ignored\r\n"
    "[Messages]\r\n"
    "ModeSport=Run\r\n"
    "MessageForCompleted=\r\n"
    "[Other]\r\n"
    "ModeGeneral=ignored\r\n";

}  // namespace

TEST_F(LanguageFile, FileOfTheSystemLanguageReplacesTexts) {
    WriteLanguageFile("1033.lng", file1033);
    Start(1033);
    TFrmMain& w = Window();
    EXPECT_EQ(w.ButtonDownload->toolTip(), "Get log");
    EXPECT_EQ(w.ButtonOpenFile->text(), "Open");
    // A caption from the file also sets the button to show its text under the icon.
    EXPECT_EQ(w.ButtonOpenFile->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // The file gives no hint for this button, so its built-in hint stays.
    EXPECT_EQ(w.ButtonOpenFile->toolTip(), "Open file");
    EXPECT_EQ(w.findChild<QLabel*>("LabelPhotoDatetime")->text(), "Aufnahme:");  // over the "DateTime:" set before loading
    EXPECT_EQ(w.findChild<QLabel*>("LabelLongitude")->text(), "Longitude:");
    EXPECT_EQ(Named<QLabel>("LabelTotalDistance")->text(), "Total Distance:");
    EXPECT_EQ(w.CheckBoxEnableManualDownload->text(), "Enable Manual download");
    EXPECT_EQ(Named<TImage>("ImageTimeZone")->toolTip(), "Zone");
    EXPECT_TRUE(Named<TImage>("ImageTimeZone")->text().isEmpty());
    EXPECT_EQ(Named<QComboBox>("ComboBoxSpeedOver")->toolTip(), "Faster than");

    EXPECT_EQ(InterfaceTexts().Text(TMessage::ModeSport), "Run");
    EXPECT_EQ(InterfaceTexts().Text(TMessage::MessageForCompleted), "");  // present but empty: empty
    // ModeGeneral appears only under [Other], so the built-in text stays.
    EXPECT_EQ(InterfaceTexts().Text(TMessage::ModeGeneral), "General");
    // The data module's mode name 4 follows ModeSport from the file.
    EXPECT_EQ(*Dm().ModeNames.Name(4), "Run");

    // The tree names the sport nodes after the file.
    OpenLog(CopyFixture("journeys.nav"));
    const TJourneyTreeModel* tree = w.JourneyTreeModel();
    const QModelIndex all = tree->index(0, 0);
    QStringList modes;
    for (int i = 0; i < tree->rowCount(all); ++i) modes << tree->index(i, 0, all).data().toString();
    EXPECT_EQ(modes, QStringList({"General", "Run"}));
    EXPECT_TRUE(desktop_->Notices.isEmpty());  // an open is said in the status bar, no box
}

TEST_F(LanguageFile, FileOfAnotherLanguageIsNotUsed) {
    WriteLanguageFile("1033.lng", file1033);
    Start(2052);
    // No 2052.lng exists, so every text keeps its built-in value.
    EXPECT_EQ(Window().ButtonDownload->toolTip(), "Download");
    EXPECT_EQ(Named<QLabel>("LabelPhotoDatetime")->text(), "DateTime:");
    EXPECT_EQ(InterfaceTexts().Text(TMessage::ModeSport), "Sport");
    EXPECT_EQ(InterfaceTexts().Text(TMessage::MessageForLogDeletion), "Erase all points stored in the logger? Your log files on this computer are not touched.");
}

TEST_F(LanguageFile, LatinOneTextsShowTheirLetters) {
    // The file byte 0xFC is read as Latin-1 and shows as the matching character, written in UTF-8
    // on the expected side.
    WriteLanguageFile("1031.lng", "[Translations]\nButtonSaveFile.Hint=Datei sichern \xFC\x62\x65r\n");
    Start(1031);
    EXPECT_EQ(Window().ButtonSaveFile->toolTip(), QString::fromUtf8("Datei sichern \xC3\xBC\x62\x65r"));
}

TEST_F(LanguageFile, DialogReadsHintsOfItsBoxesAndPicturesOnly) {
    WriteLanguageFile("1033.lng", "[Translations]\nComboBoxUnit.Hint=Unit\nLabelUnit.Caption=no\n");
    QDialog dialog;
    auto* box = new QComboBox(&dialog);
    box->setObjectName("ComboBoxUnit");
    auto* label = new QLabel("Unit:", &dialog);
    label->setObjectName("LabelUnit");
    // The dialog reads the same file by number: the combo box takes its hint, and the label's
    // caption is ignored.
    EXPECT_TRUE(LoadDialogLanguage(&dialog, QDir::currentPath(), 1033));
    EXPECT_EQ(box->toolTip(), "Unit");
    EXPECT_EQ(label->text(), "Unit:");
    // No file exists for 1041, so the call returns false.
    EXPECT_FALSE(LoadDialogLanguage(&dialog, QDir::currentPath(), 1041));
}

}  // namespace trelvix::ui::test
