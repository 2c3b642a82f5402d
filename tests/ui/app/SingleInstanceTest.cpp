/*
 * Checks that a lock file in a folder lets only one copy of the program count as the first. A
 * second copy made with the same name and folder finds the lock taken and can ask the first copy
 * to come forward, which the first reports through ActivationRequested. Destroying the first copy
 * frees the lock. A folder that does not exist means the lock cannot be made. DefaultTitle turns
 * an executable path into a window title.
 */
#include "ui/app/TSingleInstance.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using trelvix::ui::TSingleInstance;

TEST(SingleInstance, SecondCopyFindsTheLockTakenAndActivatesTheFirst) {
    QTemporaryDir folder;
    TSingleInstance first("trelvix", folder.path());
    ASSERT_TRUE(first.IsFirstCopy());
    QSignalSpy activated(&first, &TSingleInstance::ActivationRequested);

    TSingleInstance second("trelvix", folder.path());
    EXPECT_FALSE(second.IsFirstCopy());
    EXPECT_TRUE(second.BringPreviousCopyForward());
    // wait runs the event loop for up to 5 seconds, so the request sent by the second copy can
    // reach the first copy within this thread.
    EXPECT_TRUE(activated.wait(5000));
    EXPECT_EQ(activated.count(), 1);
}

TEST(SingleInstance, LockIsFreedWhenTheFirstCopyEnds) {
    QTemporaryDir folder;
    {
        TSingleInstance first("trelvix", folder.path());
        ASSERT_TRUE(first.IsFirstCopy());
    }
    // The inner scope destroyed the first copy, so a new copy with the same name and folder takes
    // the lock again.
    TSingleInstance next("trelvix", folder.path());
    EXPECT_TRUE(next.IsFirstCopy());
}

TEST(SingleInstance, NoRunningCopyMeansNothingToActivate) {
    QTemporaryDir folder;
    TSingleInstance copy("trelvix", folder.path() + "/missing-folder");
    EXPECT_FALSE(copy.IsFirstCopy());  // the lock cannot even be created
    EXPECT_FALSE(copy.BringPreviousCopyForward(200));
}

TEST(SingleInstance, DefaultTitleFromTheExecutableName) {
    struct Case { const char* path; const char* title; };
    // Cases: an all-lowercase name stays as it is; otherwise the last extension is dropped and the
    // rest is lowercased with a capital first letter, so "TrelVix.bin" gives "Trelvix" and
    // "Tool.Name.exe" gives "Tool.name".
    for (const Case& c : {Case{"/usr/bin/trelvix", "trelvix"}, Case{"/opt/TRELVIX", "Trelvix"},
                          Case{"build/ui/TrelVix.bin", "Trelvix"}, Case{"Tool.Name.exe", "Tool.name"}})
        EXPECT_EQ(TSingleInstance::DefaultTitle(c.path).toStdString(), c.title) << c.path;
}
