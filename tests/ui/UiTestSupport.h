#pragma once
// What the window tests share: a desktop that answers the dialogs from a
// script and records what it was shown, and a fixture that starts the
// program's objects in a temporary working folder with their own settings.
#include "ui/app/TApplicationObjects.h"
#include "ui/common/TDesktop.h"
#include "ui/app/TFrmMain.h"
#include "ui/device/TDeviceArea.h"

#include <QDir>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>

#include <ostream>

// Readable values in the failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QModelIndex& index, std::ostream* os) {
    *os << (index.isValid() ? '"' + index.data().toString().toStdString() + '"' : std::string("(none)"));
}

namespace trelvix::ui::test {

class TScriptedDesktop : public TDesktop {
public:
    // Answers, used in order; a dialog without an answer is cancelled.
    std::deque<QString> OpenAnswers;
    std::deque<TSaveChoice> SaveAnswers;
    std::deque<QString> KmzAnswers;
    std::deque<QString> PictureAnswers;
    std::deque<bool> ConfirmAnswers;  // OK (true) or Cancel
    // What was asked and shown.
    QStringList ProposedNames;
    QStringList Notices;  // "caption|text"
    QStringList Questions;  // "caption|text"
    QStringList Errors;
    QStringList Opened;
    // Whether the desktop has a program for the documents it is asked to open.
    bool HasHandler = true;

    QString OpenLogFile(QWidget*) override { return Take(OpenAnswers); }
    QString OpenMemoryImage(QWidget*) override { return Take(OpenAnswers); }
    std::deque<TKeepChoice> KeepAnswers;  // none left: Cancel
    std::deque<QString> NavAnswers;
    TKeepChoice AskKeepLog(QWidget*, const QString& caption, const QString& text) override {
        Questions << caption + "|" + text;
        if (KeepAnswers.empty()) return TKeepChoice::Cancel;
        const TKeepChoice c = KeepAnswers.front();
        KeepAnswers.pop_front();
        return c;
    }
    QString SaveNavFile(QWidget*, const QString& proposed) override {
        ProposedNames << proposed;
        return Take(NavAnswers);
    }
    std::optional<TSaveChoice> SaveExportFile(QWidget*, const QString& proposed) override {
        ProposedNames << proposed;
        if (SaveAnswers.empty()) return std::nullopt;
        TSaveChoice c = SaveAnswers.front();
        SaveAnswers.pop_front();
        return c;
    }
    QString SaveKmzFile(QWidget*, const QString& proposed) override {
        ProposedNames << proposed;
        return Take(KmzAnswers);
    }
    QString SavePictureFile(QWidget*, const QString& proposed) override {
        ProposedNames << proposed;
        return Take(PictureAnswers);
    }
    std::deque<QString> PhotoAnswers;  // the photo dialog's answers
    QString OpenPhotoFile(QWidget*) override { return Take(PhotoAnswers); }
    bool Confirm(QWidget*, const QString& caption, const QString& text) override {
        Questions << caption + "|" + text;
        if (ConfirmAnswers.empty()) return false;
        const bool ok = ConfirmAnswers.front();
        ConfirmAnswers.pop_front();
        return ok;
    }
    void Notice(QWidget*, const QString& caption, const QString& text) override { Notices << caption + "|" + text; }
    void Error(QWidget*, const QString& text) override { Errors << text; }
    bool OpenDocument(const QString& file) override {
        Opened << file;
        return HasHandler;
    }

private:
    static QString Take(std::deque<QString>& answers) {
        if (answers.empty()) return {};
        QString a = answers.front();
        answers.pop_front();
        return a;
    }
};

// The program's objects in a fresh working folder (the current directory
// while the test runs), with settings in a folder of their own.
class TWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Creates the objects; languageId stands for the system's language.
    void Start(uint16_t languageId = 1033, bool show = true);
    // Copies a fixture from tests/data/ui into the working folder.
    QString CopyFixture(const QString& name) const;
    // Opens a log through the Open file button.
    void OpenLog(const QString& file);
    // The tree node with this text (invalid when there is none).
    QModelIndex NodeIndex(const QString& text) const;
    // Selects the node with this text as a user's selection does; fails the
    // test when there is no such node.
    void Select(const QString& text);

    TFrmMain& Window() const { return *objects_->FrmMain; }
    // The window's device area: its library, ports and the parameters dialog.
    TDeviceArea& Device() const { return *objects_->DeviceArea(); }
    // The window's control with this object name, as the user finds it on the screen.
    template <class T = QWidget>
    T* Named(const char* name) const {
        T* found = Window().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    TdmVelmora& Dm() const { return *objects_->dmVelmora; }
    QString WorkPath(const QString& name) const { return work_.filePath(name); }

    QTemporaryDir work_;
    QTemporaryDir settings_;
    QString previousFolder_;
    std::unique_ptr<TApplicationObjects> objects_;
    TScriptedDesktop* desktop_ = nullptr;
};

// Opens the View menu from the menu bar and clicks the item, as a user picks it.
void PickFromViewMenu(TFrmMain& window, QAction* item);
// The same through the menu bar's menu of this object name.
void PickFromMenu(TFrmMain& window, const char* menu, QAction* item);

QString TestData(const QString& relative);
QByteArray ReadFile(const QString& path);

}  // namespace trelvix::ui::test
