#pragma once
// Runs a script in a web page and waits for its answer, for the browser tests.
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace trelvix::ui {

inline QVariant Ask(QWebEnginePage* page, const QString& script) {
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000)) ADD_FAILURE() << "no answer to " << script.toStdString();
    return result;
}

}  // namespace trelvix::ui
